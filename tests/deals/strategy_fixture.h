/*
 * Gives the deal-strategy tests a world they control: fakes replace the hands table, the remote
 * values, the stage progress and the framework preferences, and StrategyTest installs them before
 * a test body runs. The fixture keeps its own shared pointers to the hands, config, table and
 * stage objects, so a test can change their public fields at any time and read the recorded
 * queries afterwards. The random seed and the wall clock are fixed, so runs repeat. Teardown
 * detaches the settings store before it destroys it.
 */
#pragma once
// Shared set-up of the deal-strategy tests: preferences in memory or in a temporary folder, a
// recording hands table, configurable remote values and stage progress.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/deal/hand_record.h"
#include "engine/core/process_state.h"
#include "core/deal/hands_query.h"
#include "core/deal/strategy/game_strategy_manager.h"
#include "core/deal/strategy/next_deal_selector.h"
#include "core/deal/strategy/stage_deal_strategy_manager.h"
#include "core/player/player_data_hooks_impl.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_random.h"
#include "core/services/core_services.h"
#include "engine/platform/settings.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/time/kp_clock.h"

namespace sol::testing {

// The arguments of one QueryHands call; the excluded list is copied, so it outlives the caller's.
// The unnamed fourth argument is not kept.
struct Query {
    int32_t min, max;
    std::vector<int32_t> excluded;
};

// Answers every query with a new hand of difficulty `min` (ids count up from 1000), unless the
// difficulty is listed as missing; records every query.
class RecordingHands : public IHandsSource {
public:
    std::vector<HandRecord> QueryHands(int32_t min, int32_t max, const std::vector<int32_t>& excluded,
                                       int32_t) override {
        // Recorded before the check for missing difficulties, so a query that finds nothing still
        // shows up in the list.
        queries.push_back(Query{min, max, excluded});
        // The presence of the key decides, not its bool: missing[5] = false also makes difficulty
        // 5 come back empty.
        if (missing.count(min)) return {};
        // max and excluded do not influence the answer. A first query for 3 to 5 returns
        // difficulty 3 with id 1000, and the next hand gets 1001. The cards are those of the
        // built-in hand, so tests tell hands apart by id.
        return {HandRecord(nextId++, min, HandRecord::BuiltInHand().CardIds())};
    }
    std::vector<Query> queries;
    std::map<int32_t, bool> missing;
    int32_t nextId = 1000;
};

// A key absent from the maps gives the caller's default, so an untouched FakeConfig acts like a
// configuration without remote values.
class FakeConfig : public IConfigValues {
public:
    int GetInt(std::string_view key, int d) const override {
        auto it = ints.find(std::string(key));
        return it == ints.end() ? d : it->second;
    }
    // Strings have no map here: the default comes back whatever the key.
    std::string GetString(std::string_view, std::string_view d) const override { return std::string(d); }
    std::vector<int> GetIntList(std::string_view key, const std::vector<int>& d) const override {
        auto it = intLists.find(std::string(key));
        return it == intLists.end() ? d : it->second;
    }
    std::vector<std::string> GetStringList(std::string_view key,
                                           const std::vector<std::string>& d) const override {
        auto it = stringLists.find(std::string(key));
        return it == stringLists.end() ? d : it->second;
    }
    std::map<std::string, int> ints;
    std::map<std::string, std::vector<int>> intLists;
    std::map<std::string, std::vector<std::string>> stringLists;
};

// Returns plain fields that a test sets by hand. Nothing links them, so a test that moves the
// ordinal must also set the first and last flags to match.
class FakeStageProgress : public IStageProgress {
public:
    int32_t CurrentChapterIndex() const override { return chapter; }
    int32_t GetRoundOrdinalInChapter() const override { return ordinal; }
    bool IsLastRoundOfSection() const override { return lastOfSection; }
    bool IsFirstRoundOfSection() const override { return firstOfSection; }
    bool IsAllFinished() const override { return allFinished; }
    std::optional<StageSavedDeal> SavedDealOfCurrentPosition() const override { return saved; }

    int32_t chapter = 0;
    int32_t ordinal = 0;
    bool lastOfSection = false;
    bool firstOfSection = false;
    bool allFinished = false;
    std::optional<StageSavedDeal> saved;
};

// The framework preferences in memory (the desktop store writes its file on every change).
class MemoryPreferences : public KPPreferencesPlatformApi {
public:
    void SetString(const std::string& k, const std::string& v) override { strings[k] = v; }
    std::string GetString(const std::string& k, const std::string& d) override {
        auto it = strings.find(k);
        return it == strings.end() ? d : it->second;
    }
    void SetInt(const std::string& k, int v) override { ints[k] = v; }
    int GetInt(const std::string& k, int d) override {
        auto it = ints.find(k);
        return it == ints.end() ? d : it->second;
    }
    void SetFloat(const std::string& k, float v) override { floats[k] = v; }
    float GetFloat(const std::string& k, float d) override {
        auto it = floats.find(k);
        return it == floats.end() ? d : it->second;
    }
    // The three types have separate maps, so one name can hold a string, an int and a float at
    // once. One of them is enough here, which is why DeleteKey has to erase from all three.
    bool HasKey(const std::string& k) override {
        return strings.count(k) || ints.count(k) || floats.count(k);
    }
    void DeleteKey(const std::string& k) override {
        strings.erase(k);
        ints.erase(k);
        floats.erase(k);
    }
    void DeleteAll() override {
        strings.clear();
        ints.clear();
        floats.clear();
    }
    void MigratePrefsData(const std::vector<std::string>&, const std::vector<std::string>&,
                          const std::vector<std::string>&) override {}
    std::map<std::string, std::string> strings;
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
};

class StrategyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first: run later, it could undo the installations that follow.
        engine::ProcessState::ResetAll();
        // Process id plus test name keeps test processes that run side by side apart. A folder
        // left by an earlier process with the same id is removed before use.
        dir_ = std::filesystem::temp_directory_path() /
               ("sol_deals_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        settings_ = std::make_unique<engine::Settings>(dir_ / "settings.json");
        GamePrefsStore::SetStoreForTests(settings_.get());
        // A new store for each test, so no preference carries over from the one before.
        KPPreferences::SetPlatformApiForTests(std::make_shared<MemoryPreferences>());
        hands = std::make_shared<RecordingHands>();
        config = std::make_shared<FakeConfig>();
        table = std::make_shared<BasicTableService>();
        stage = std::make_shared<FakeStageProgress>();
        CoreServices::SetHands(hands);
        CoreServices::SetConfig(config);
        CoreServices::SetTable(table);
        PlayerDataHooks::Register();
        StageDealStrategyManager::SetStageProgress(stage);
        CoreRandom::Seed(7);
        // 2026-06-15 12:00 UTC: the same local date in every time zone within 11 hours.
        KPClock::SetWallSourceForTests([] { return std::chrono::system_clock::from_time_t(1781524800); });
    }
    void TearDown() override {
        engine::ProcessState::ResetAll();
        KPClock::ResetForTests();
        // The prefs store was given a raw pointer, so it is cleared before settings_ is destroyed.
        // The folder that holds settings.json goes last.
        GamePrefsStore::SetStoreForTests(nullptr);
        settings_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Leaves the preferences, the settings file, the services and the clock in place, so a test
    // can check that saved state is picked up again.
    static void ResetSingletons() {
        GameStrategyManager::ResetForTests();
        DealStrategyState::ResetForTests();
        NextDealSelector::ResetForTests();
        StageDealStrategyManager::ResetForTests();
    }
    // A new run of the game: the in-memory state is read from the preferences again.
    static void Restart() { ResetSingletons(); }

    // Needs at least one recorded query, because back() on an empty vector is undefined. The
    // reference may dangle after the next query, when the vector grows.
    const Query& LastQuery() const { return hands->queries.back(); }

    std::shared_ptr<RecordingHands> hands;
    std::shared_ptr<FakeConfig> config;
    std::shared_ptr<BasicTableService> table;
    std::shared_ptr<FakeStageProgress> stage;

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Settings> settings_;
};

}  // namespace sol::testing
