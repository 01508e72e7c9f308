#pragma once
// A temporary data folder with a fresh user database, a manual clock and the reward tables of
// the test's own rows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "config/rows/config_rows.h"
#include "core/player/sqlite_connection_cache.h"
#include "core/player/user_data_db.h"
#include "core/services/config_values.h"
#include "core/services/core_services.h"
#include "rewards/reward_tables.h"
#include "tests/player/player_fixture.h"

namespace sol::testing {

// Remote values the test sets; everything else answers the caller's default.
class FakeConfigValues : public IConfigValues {
 public:
  std::map<std::string, std::string, std::less<>> values;
  int GetInt(std::string_view key, int d) const override {
    auto it = values.find(key);
    if (it == values.end()) return d;
    try {
      return std::stoi(it->second);
    } catch (...) {
      return d;
    }
  }
  std::string GetString(std::string_view key, std::string_view d) const override {
    auto it = values.find(key);
    return it == values.end() ? std::string(d) : it->second;
  }
  std::vector<int> GetIntList(std::string_view key, const std::vector<int>& d) const override {
    auto it = values.find(key);
    if (it == values.end()) return d;
    std::vector<int> out;
    for (int v : RewardTables::ParseIds(it->second)) out.push_back(v);
    return out;
  }
  std::vector<std::string> GetStringList(std::string_view, const std::vector<std::string>& d) const override {
    return d;
  }
};

class RewardsTest : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    log = CaptureLog::Install();
    config = std::make_shared<FakeConfigValues>();
    CoreServices::SetConfig(config);
    UserDataDB::SetImageTypeSource([this](int id) -> std::optional<int> {
      for (const auto& r : images)
        if (r.id == id) return r.type;
      return std::nullopt;
    });
    RewardTables::SetSourcesForTests({[this] { return activities; }, [this] { return drops; },
                                      [this] { return items; }, [this] { return images; },
                                      [this] { return themeUnlock; }});
    ASSERT_TRUE(UserDataDB::Instance().Init("1.0.0"));
  }
  void TearDown() override {
    UserDataDB::SetImageTypeSource(nullptr);
    UserDataDB::ResetForTests();
    SqliteConnectionCache::ResetForTests();
    KPLog::ResetForTests();
    PlayerDataTest::TearDown();
  }

  // A total-win activity granting image `resId` through drop `dropId` and item `itemId`.
  void AddTotalWin(int id, int wins, int resId, int imageType, int sw = 1) {
    const int dropId = 200000 + id % 1000;
    const int itemId = 70000 + id % 1000;
    activities.push_back(ActivityModel{id, 3, sw, wins, 0, 0, std::to_string(dropId), 1});
    drops.push_back(DropModel{dropId, std::to_string(itemId) + "|1|10000", "", "", ""});
    items.push_back(ItemModel{itemId, 2, 2, -1, -1, std::to_string(resId)});
    images.push_back(BackgroundConfigModel{resId, 0, "bg", imageType, 0, "", 0, 0, 0, "", 0});
  }
  int UnlockStatus(int resId) {
    auto u = UserDataDB::Instance().GetUnlock(resId);
    return u ? u->Status : -1;
  }

  std::shared_ptr<CaptureLog> log;
  std::shared_ptr<FakeConfigValues> config;
  std::vector<ActivityModel> activities;
  std::vector<DropModel> drops;
  std::vector<ItemModel> items;
  std::vector<BackgroundConfigModel> images;
  bool themeUnlock = true;
};

}  // namespace sol::testing
