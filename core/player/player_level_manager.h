#pragma once
// The player's level and experience (a copy of the player row taken at Init and Reload), how far
// the player is toward the next level, where a level-up is shown after a free-play win, and the
// level's drop. The level rule stops at a level the table has no need for (no row, or a need of 0
// or less): that is the top level, and its progress reads full.
#include <functional>
#include <optional>
#include <string>

#include "config/rows/user_rows.h"
#include "core/game_define.h"
#include "core/services/ui_service.h"
#include "foundation/singleton.h"

namespace sol {

class PlayerLevelManager : public Singleton<PlayerLevelManager> {
public:
    static constexpr const char* WinningPage = "UIWinningPage";
    static constexpr const char* UpgradeView = "UIUpgradeView";

    PlayerLevelManager() = default;

    void Init();
    void Reload();
    int Level() const { return level; }
    int Exp() const { return exp; }
    ShowPlace GetShowPlace() const { return showPlace; }

    // Experience that completes `level`; -1 (logged) when the level table has no row for it.
    int GetLevelExp(int forLevel) const;
    float LevelProgress() const;
    bool IsShownInWinning() const { return showPlace == ShowPlace::InWinning; }
    // Opens the view that shows a won game and returns its name.
    // Opens the win page or the level-up view; onFailed runs when neither can be shown.
    std::string OpenWinView(IUIService::OpenFailed onFailed = {});
    void GrantLevelDrop();

    // Adds experience to the stored player row under the level rule; returns the levels gained.
    int GainExperience(int experience);
    // Adds levels to the stored player row.
    void GainLevels(int levels);
    // The level rule on a row: while the experience reaches the current level's need, take the
    // need off and go up one level. Returns the levels gained.
    static int ApplyExperience(PlayerModel& row, int experience, const std::function<int(int)>& levelExp);

    // The experience need of a level (the level table); the drop of a level (the rewards module).
    static void SetLevelExpSource(std::function<std::optional<int>(int level)> source);
    static void SetLevelDropHandler(std::function<void(int level)> handler);

    int lastExpGain = 0;
    int lastLevelGain = 0;

private:
    ShowPlace showPlace = ShowPlace::no;
    int level = 1;
    int exp = 0;
};

class InitialItemsGranter {
public:
    static constexpr const char* GrantedKey = "PlayerInitRewards";
    static constexpr int DefaultCardFront = 11001;
    static constexpr int DefaultCardBack = 12001;
    static constexpr int DefaultBoard = 13001;

    struct InitRow {
        int id = 0;
        int num = 0;
    };

    // Gives each listed starting item once, and makes the default card front, back and board
    // owned.
    static void GrantInitialItems();

    // Rows of the starting-items table; the item grant of the rewards module.
    static void SetInitRowsSource(std::function<std::vector<InitRow>()> source);
    static void SetAddItemHandler(std::function<void(int id, int count)> handler);
    // One grant: the rewards module's when it registered one, else the player's stacks, or for
    // an executable theme item the resource its effect names becomes owned.
    static void GrantItem(int id, int count);
};

}  // namespace sol
