#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "engine/platform/settings.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation_fixture.h"

using sol::KPPreferences;

namespace {

class KPPreferencesTest : public soltest::FoundationTest {};

TEST_F(KPPreferencesTest, ValuesSurviveARestartInTheirFile) {
    EXPECT_EQ(KPPreferences::GetInt("count", 7), 7);
    EXPECT_FALSE(KPPreferences::HasKey("count"));
    KPPreferences::SetInt("count", 3);
    KPPreferences::SetString("name", "纸牌 solitaire");
    KPPreferences::SetFloat("ratio", 0.25f);
    KPPreferences::SetFloat("whole", 2.0f);
    EXPECT_EQ(KPPreferences::GetInt("count", 0), 3);
    // Written by the background batch; a flush writes it at once.
    ASSERT_TRUE(engine::platform::StoreWriter::Instance().FlushAll());
    EXPECT_TRUE(std::filesystem::exists(dir_ / "kp_default_prefs"));

    Restart();
    EXPECT_EQ(KPPreferences::GetInt("count", 0), 3);
    EXPECT_EQ(KPPreferences::GetString("name", ""), "纸牌 solitaire");
    EXPECT_FLOAT_EQ(KPPreferences::GetFloat("ratio", 0), 0.25f);
    EXPECT_FLOAT_EQ(KPPreferences::GetFloat("whole", 0), 2.0f);
    // A getter of another type than the stored one gives its default.
    EXPECT_EQ(KPPreferences::GetString("count", "d"), "d");
    EXPECT_EQ(KPPreferences::GetInt("whole", -1), -1);

    KPPreferences::DeleteKey("count");
    EXPECT_FALSE(KPPreferences::HasKey("count"));
    Restart();
    EXPECT_FALSE(KPPreferences::HasKey("count"));
    EXPECT_TRUE(KPPreferences::HasKey("name"));
    KPPreferences::DeleteAll();
    EXPECT_FALSE(KPPreferences::HasKey("name"));
    Restart();
    EXPECT_FALSE(KPPreferences::HasKey("ratio"));
}

TEST_F(KPPreferencesTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    std::ofstream(dir_ / "kp_default_prefs") << "{\"count\": 3, trunc";
    EXPECT_EQ(KPPreferences::GetInt("count", -1), -1);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "kp_default_prefs.corrupt"));
    KPPreferences::SetInt("count", 4);
    Restart();
    EXPECT_EQ(KPPreferences::GetInt("count", -1), 4);
}

TEST_F(KPPreferencesTest, MigrateCopiesOnlyKeysTheEngineHoldsWithTheirTypes) {
    auto& settings = engine::Settings::Instance();
    settings.SetString("pref_key_uuid", "abc");
    settings.SetInt("kpf_cold_launch_count", 5);
    settings.SetFloat("SampleRatio", 0.5f);
    settings.SetString("AbtestCode", "not an int");
    KPPreferences::MigratePrefsData({"pref_key_uuid", "pref_key_country"},
                                    {"kpf_cold_launch_count", "AbtestCode", "UserSegment"}, {"SampleRatio"});
    // The engine's settings are left as they were.
    EXPECT_EQ(settings.GetInt("kpf_cold_launch_count", 0), 5);
    EXPECT_EQ(settings.GetString("pref_key_uuid", ""), "abc");
    Restart();
    EXPECT_EQ(KPPreferences::GetString("pref_key_uuid", ""), "abc");
    EXPECT_EQ(KPPreferences::GetInt("kpf_cold_launch_count", 0), 5);
    EXPECT_FLOAT_EQ(KPPreferences::GetFloat("SampleRatio", 0), 0.5f);
    EXPECT_FALSE(KPPreferences::HasKey("pref_key_country"));
    EXPECT_FALSE(KPPreferences::HasKey("AbtestCode"));
    EXPECT_FALSE(KPPreferences::HasKey("UserSegment"));
}

TEST_F(KPPreferencesTest, WritesFromSeveralThreadsAllLand) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 10; ++i) KPPreferences::SetInt("k" + std::to_string(t) + "_" + std::to_string(i), i);
        });
    }
    for (auto& th : threads) th.join();
    Restart();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 10; ++i) EXPECT_EQ(KPPreferences::GetInt("k" + std::to_string(t) + "_" + std::to_string(i), -1), i);
    }
}

TEST_F(KPPreferencesTest, EngineSettingsStoreSavesAtOnce) {
    KPPreferences::SetPlatformApiForTests(std::make_shared<sol::KPEditorPreferences>());
    KPPreferences::SetInt("n", 9);
    engine::Settings::ResetForTests();  // reread from its file: the value was saved
    EXPECT_EQ(KPPreferences::GetInt("n", 0), 9);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "kp_default_prefs"));
}

}  // namespace
