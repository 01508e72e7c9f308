#pragma once
// The configuration rows and the theme-unlock switch the rewards read, from the configuration
// database. Tests set their own
// rows here (each source stays until reset) instead of building a database.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "config/rows/config_rows.h"

namespace sol {

class RewardTables {
 public:
  struct Sources {
    std::function<std::vector<ActivityModel>()> activities;
    std::function<std::vector<DropModel>()> drops;
    std::function<std::vector<ItemModel>()> items;
    std::function<std::vector<BackgroundConfigModel>()> images;
    // GameThemeManager.ThemeUnlockSwitch ("background_newplayer_unlock_switch").
    std::function<bool()> themeUnlockSwitch;
  };

  static std::vector<ActivityModel> Activities();
  static std::optional<DropModel> Drop(int id);
  static std::optional<ItemModel> Item(int id);
  static std::optional<BackgroundConfigModel> Image(int id);
  static bool ThemeUnlockSwitch();

  // Every piece of a "|"-separated text that reads as a whole decimal int, in order; pieces that
  // do not read are left out.
  static std::vector<int> ParseIds(std::string_view text, char separator = '|');
  // The first piece of the text as an int, none when it does not read.
  static std::optional<int> FirstId(std::string_view text, char separator = '|');

  // A source left empty reads the configuration database.
  static void SetSourcesForTests(Sources sources);
  static void ResetForTests();
};

}  // namespace sol
