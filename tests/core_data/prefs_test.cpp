/*
 * Checks the typed preference accessors together with the raw keys and text they store. Many cases
 * write through one side and read through the other, so a change to a key name or list format
 * fails here even if getter and setter still agree. The shared table object supplies the game mode
 * and the stage-replay flag that decide which last-game key is used.
 */
#include "core/prefs/game_prefs_store.h"
#include "core_data_test_support.h"

namespace sol::test {
namespace {

using Prefs = GamePrefsStore;

class PrefsTest : public CoreDataTest {};

TEST_F(PrefsTest, FreshInstallDefaults) {
    EXPECT_TRUE(Prefs::IsDrawOne());
    EXPECT_FALSE(Prefs::IsVegas());
    EXPECT_TRUE(Prefs::IsRandomBackgroundOn());
    EXPECT_FALSE(Prefs::IsLeftHandStatus());
    EXPECT_TRUE(Prefs::IsSoundOn());
    EXPECT_EQ(Prefs::GetCardFrontTheme(), 1);
    EXPECT_EQ(Prefs::GetCardBackTheme(), 1001);
    EXPECT_TRUE(Prefs::GetBackgroundStatus(13001));
    // Covers the four draw and scoring combinations, as each has its own set of traditional keys.
    for (bool drawOne : {true, false}) {
        for (bool vegas : {true, false}) {
            EXPECT_EQ(Prefs::GetGameAmount({drawOne, vegas, GameModeType::traditional}), 0);
            // One below the largest int32. For records where smaller is better, this start value
            // lets a first real result win the comparison.
            EXPECT_EQ(Prefs::GetFastestTime({drawOne, vegas, GameModeType::traditional}), 2147483646);
            EXPECT_EQ(Prefs::GetShortestStep({drawOne, vegas, GameModeType::traditional}), 2147483646);
        }
    }
    EXPECT_EQ(Prefs::GetLastGameState(), GameEndState::NEVER);
    EXPECT_EQ(Prefs::GetLastMode(), "UnSelected");
    EXPECT_EQ(Prefs::GetLastExperiment(), 100);
    EXPECT_EQ(Prefs::GetInitLevel(), "default_level");
    EXPECT_EQ(Prefs::GetGuaranteeStatus(), 1);
    EXPECT_FLOAT_EQ(Prefs::GetRandomModeFixedHandPercent(), 1.0f);
    EXPECT_EQ(Prefs::GetCardGameDatas(), "no");
    // Ten characters are the length of a dashed year-month-day date, so a date is returned even
    // before a game was played.
    EXPECT_EQ(Prefs::GetLastPlayTime().size(), 10u);
}

TEST_F(PrefsTest, StatisticKeysAndMigration) {
    // The key joins the draw count, the scoring kind and the statistic name; GameAmount also gets
    // a "Total" prefix. Stage mode ignores the first two parts and uses a single key.
    EXPECT_EQ(Prefs::StatisticKey("GameAmount", {true, true, GameModeType::traditional}),
              "TotalDrawOneVegasGameAmount");
    EXPECT_EQ(Prefs::StatisticKey("ShortestStep", {false, false, GameModeType::traditional}),
              "DrawThreeClassicShortestStep");
    EXPECT_EQ(Prefs::StatisticKey("HighestScore", {false, true, GameModeType::stage}),
              "StageModeHighestScore");

    // The older key has no "Classic" part. Reading even the Vegas score moves its 900 to the
    // Classic key and deletes the old one, while the Vegas value stays 40.
    Prefs::SetInt("DrawOneHighestScore", 900);
    Prefs::SetInt("DrawOneVegasHighestScore", 40);
    EXPECT_EQ(Prefs::GetHighestScore({true, true, GameModeType::traditional}), 40);
    EXPECT_FALSE(Prefs::HasKey("DrawOneHighestScore"));
    EXPECT_EQ(Prefs::GetInt("DrawOneClassicHighestScore", 0), 900);

    // Written and read with opposite draw and scoring flags, to show that stage statistics are
    // shared between them.
    Prefs::SetWinAmount({true, false, GameModeType::stage}, 3);
    EXPECT_EQ(Prefs::GetWinAmount({false, true, GameModeType::stage}), 3);
}

TEST_F(PrefsTest, LastGameStatePerModeAndStageReplay) {
    Prefs::SetLastGameState(GameEndState::START);
    EXPECT_EQ(Prefs::GetInt("PlayerLastGameState_traditional", 0), 2);
    table->mode = GameModeType::stage;
    // While an older stage is replayed, setting the state stores nothing, so the progress of the
    // newest stage is not overwritten.
    table->playingNewest = false;
    Prefs::SetLastGameState(GameEndState::END);
    EXPECT_FALSE(Prefs::HasKey("PlayerLastGameState_stage"));
    // An old single key met while replaying an older stage is dropped.
    Prefs::SetInt("PlayerLastGameState", 4);
    EXPECT_EQ(Prefs::GetLastGameState(), GameEndState::NEVER);
    EXPECT_FALSE(Prefs::HasKey("PlayerLastGameState"));
    table->playingNewest = true;
    // On the newest stage the old single key is honoured instead: 3 is read as FAIL.
    Prefs::SetInt("PlayerLastGameState", 3);
    EXPECT_EQ(Prefs::GetLastGameState(), GameEndState::FAIL);
    // A number outside the known states reads as NEVER rather than becoming an undefined enum
    // value.
    Prefs::SetInt("PlayerLastGameState_stage", 77);
    EXPECT_EQ(Prefs::GetLastGameState(), GameEndState::NEVER);
}

TEST_F(PrefsTest, Lists) {
    struct Case {
        const char* stored;
        // nullopt means no usable list. One bad or empty piece rejects the whole text, as does a
        // number too large for int32; the readable pieces are not returned alone.
        std::optional<std::vector<int32_t>> read;
    } cases[] = {
        {"", std::nullopt},      {"7", std::vector<int32_t>{7}}, {"1|2|3", std::vector<int32_t>{1, 2, 3}},
        {"1|x|3", std::nullopt}, {"1||3", std::nullopt},         {"99999999999", std::nullopt}};
    for (const auto& c : cases) {
        Prefs::SetString("LastHandsIds", c.stored);
        EXPECT_EQ(Prefs::GetLastHandsIds(), c.read) << c.stored;
    }
    Prefs::SetLastHandsIds({7});
    EXPECT_EQ(Prefs::GetString("LastHandsIds"), "7");
    // Storing an empty list keeps the key with empty text, whereas clearing removes the key.
    // Readers get nullopt after the former too.
    Prefs::SetLastHandsIds({});
    EXPECT_EQ(Prefs::GetString("LastHandsIds"), "");
    EXPECT_FALSE(Prefs::GetLastHandsIds().has_value());
    Prefs::ClearLastHandsIds();
    EXPECT_FALSE(Prefs::HasKey("LastHandsIds"));

    Prefs::SetRandomModeLast5RoundResult(std::vector<int32_t>{1, 0});
    Prefs::SetRandomModeRoundModes(std::vector<int32_t>{2, 1, 1, 2});
    // Passing nullopt means different things to these two setters: the first overwrites its list
    // with empty text, the second leaves the stored one untouched.
    Prefs::SetRandomModeLast5RoundResult(std::nullopt);
    Prefs::SetRandomModeRoundModes(std::nullopt);
    EXPECT_EQ(Prefs::GetString("RandomModeLast5RoundResult"), "");
    EXPECT_EQ(Prefs::GetString("RandomModeRoundModes"), "2|1|1|2");
}

TEST_F(PrefsTest, LoginTimesAndWinAnimations) {
    // The text is the compact date, an underscore and a count. A matching date raises 3 to 4;
    // another date restarts the count at 1.
    Prefs::SetString("TodayLoginTimes", Prefs::LocalDateCompact() + "_3");
    Prefs::IncTodayLoginTimes();
    EXPECT_EQ(Prefs::GetString("TodayLoginTimes"), Prefs::LocalDateCompact() + "_4");
    Prefs::SetString("TodayLoginTimes", "19991231_3");
    Prefs::IncTodayLoginTimes();
    EXPECT_EQ(Prefs::GetString("TodayLoginTimes"), Prefs::LocalDateCompact() + "_1");

    // Plays count up to 2 and stay there, which leaves 3 free to mean skipped.
    const int expected[] = {1, 2, 2};
    for (int e : expected) {
        Prefs::MarkFlyAnimPlayed(5);
        EXPECT_EQ(Prefs::GetLastFlyAnimPlayStatus(5), e);
    }
    Prefs::MarkFlyAnimSkipped(5);
    EXPECT_EQ(Prefs::GetLastFlyAnimPlayStatus(5), 3);
    EXPECT_FALSE(Prefs::IsPageShowed("theme"));
    Prefs::SetPageShowed("theme", true);
    EXPECT_TRUE(Prefs::IsPageShowed("theme"));
}

}  // namespace
}  // namespace sol::test

namespace sol::test {
namespace {

TEST_F(PrefsTest, ListsThatStoringNoneLeavesAlone) {
    Prefs::SetLast5RoundRandomFlyAnimations(std::vector<int32_t>{3, 4});
    Prefs::SetLast5RoundRandomFlyAnimations(std::nullopt);
    // These animation lists are joined with underscores, unlike the bar-separated hand lists, and
    // nullopt leaves them as they were.
    EXPECT_EQ(Prefs::GetString("Last5RoundRandomFlyAnimations"), "3_4");
    EXPECT_EQ(Prefs::GetLast5RoundRandomFlyAnimations(), (std::vector<int32_t>{3, 4}));
    Prefs::SetString("FlyAnimsByOrderRandom", "3_x");
    EXPECT_FALSE(Prefs::GetFlyAnimsByOrderRandom().has_value());
    EXPECT_EQ(Prefs::GetLoginGiveAnimationTotalCount(), -1);
    // Both arguments become part of the key, so each pair has a counter of its own, starting from
    // zero when absent.
    Prefs::IncSignInOnedayCheckTimes(2, 5);
    Prefs::IncSignInOnedayCheckTimes(2, 5);
    EXPECT_EQ(Prefs::GetInt("SignInOnedayCheckTimes_2_5", 0), 2);
    // Entries contain dashes themselves, yet two come back, so the list separator must stay
    // distinct from a dash.
    Prefs::SetSignRewardEveryDay({"2026-12-24-1", "2026-12-25-2"});
    EXPECT_EQ(Prefs::GetSignRewardEveryDay()->size(), 2u);
}

}  // namespace
}  // namespace sol::test
