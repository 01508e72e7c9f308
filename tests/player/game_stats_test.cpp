/*
 * Records finished games through GameStatsRecorder and reads back both places a result goes: the
 * counters and bests in the preferences, and the rounds table. In free play a game's draw count
 * and scoring mode pick one of four sets of keys, while the table service's current mode decides
 * between free play and the shared challenge set. The fixture supplies the clock behind the today
 * counters and end dates. Its store is new for each test, so unset keys show their defaults.
 */
#include <gtest/gtest.h>

#include "core/deal/hand_record.h"
#include "core/player/game_stats_recorder.h"
#include "core/prefs/game_prefs_store.h"
#include "player_fixture.h"

namespace sol {
namespace {

using Stats = GameStatsRecorder;
using Prefs = GamePrefsStore;
constexpr auto kFree = GameModeType::traditional;

class GameStatsTest : public testing::PlayerDbTest {
protected:
    HandRecord hand{42, 3, {}};
};

TEST_F(GameStatsTest, WinUpdatesCountsBestsTodayAndOneRound) {
    // Draw three under classic scoring lands on the variant {false, false}. The numbers that
    // follow are score 620, time 185, 97 steps and 0 undos, and each is read back below.
    Stats::RecordGameResult(hand, 3, GameResult::Success, 620, 185, 97, 0, ScoringMode::classic);
    EXPECT_EQ(Prefs::GetGameAmount({false, false, kFree}), 1);
    EXPECT_EQ(Prefs::GetWinAmount({false, false, kFree}), 1);
    EXPECT_EQ(Prefs::GetWinTimesWithoutUndo({false, false, kFree}), 1);
    EXPECT_EQ(Prefs::GetHighestScore({false, false, kFree}), 620);
    EXPECT_EQ(Prefs::GetFastestTime({false, false, kFree}), 185);
    EXPECT_EQ(Prefs::GetShortestStep({false, false, kFree}), 97);
    // The draw-one variant has to stay untouched by a draw-three game.
    EXPECT_EQ(Prefs::GetGameAmount({true, false, kFree}), 0);
    EXPECT_EQ(Prefs::GetTodayRoundAmount(), 1);
    EXPECT_EQ(Prefs::GetTodayWinAmount(), 1);
    auto rounds = Rounds();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].result, 1);
    EXPECT_EQ(rounds[0].handId, 42);
    EXPECT_EQ(rounds[0].difficult, 3);
    EXPECT_EQ(rounds[0].playMode, 3);
    EXPECT_EQ(rounds[0].endTime, "2026-12-24");

    // A slower, longer win with an undo keeps the bests and the no-undo count.
    Stats::RecordGameResult(hand, 3, GameResult::Success, 500, 300, 120, 2, ScoringMode::classic);
    EXPECT_EQ(Prefs::GetWinAmount({false, false, kFree}), 2);
    EXPECT_EQ(Prefs::GetWinTimesWithoutUndo({false, false, kFree}), 1);
    // The score keeps its maximum, time and steps their minimum: 500 is below 620, 300 above 185
    // and 120 above 97, so none of them moves.
    EXPECT_EQ(Prefs::GetHighestScore({false, false, kFree}), 620);
    EXPECT_EQ(Prefs::GetFastestTime({false, false, kFree}), 185);
    EXPECT_EQ(Prefs::GetShortestStep({false, false, kFree}), 97);
}

TEST_F(GameStatsTest, LossesAndGiveUps) {
    // Each case starts from a best of -30. A vegas score of -12 is higher and replaces it even
    // without a win, while under classic scoring 900 is ignored because the game was not won. Only
    // Fail counts as a game without moves; GiveUp does not.
    struct Case {
        const char* name;
        GameResult result;
        ScoringMode scoring;
        int score;
        int bestAfter;
        int noMoveToday;
    } cases[] = {
        {"vegas loss beats a lower best", GameResult::Fail, ScoringMode::vegas, -12, -12, 1},
        {"vegas give-up beats a lower best", GameResult::GiveUp, ScoringMode::vegas, -12, -12, 0},
        {"classic loss never sets a best", GameResult::Fail, ScoringMode::classic, 900, -30, 1},
        {"classic give-up", GameResult::GiveUp, ScoringMode::classic, 900, -30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool vegas = c.scoring == ScoringMode::vegas;
        // Two cases share each variant, so the keys are put back first; otherwise the second vegas
        // case would start from the -12 left by the first.
        Prefs::SetHighestScore({true, vegas, kFree}, -30);
        Prefs::SetGameAmount({true, vegas, kFree}, 0);
        Prefs::SetWinAmount({true, vegas, kFree}, 0);
        Prefs::SetTodayNoMoreMoveAmount(0);
        // Rounds are not cleared between cases, so the check is for one more row than before.
        const size_t roundsBefore = Rounds().size();
        Stats::RecordGameResult(hand, 1, c.result, c.score, 100, 50, 0, c.scoring);
        EXPECT_EQ(Prefs::GetHighestScore({true, vegas, kFree}), c.bestAfter);
        EXPECT_EQ(Prefs::GetGameAmount({true, vegas, kFree}), 1);
        EXPECT_EQ(Prefs::GetWinAmount({true, vegas, kFree}), 0);
        EXPECT_EQ(Prefs::GetTodayNoMoreMoveAmount(), c.noMoveToday);
        // Time is a best for wins only, so these games leave it at the marker for no value.
        EXPECT_EQ(Prefs::GetFastestTime({true, vegas, kFree}), Stats::NoneYet);
        ASSERT_EQ(Rounds().size(), roundsBefore + 1);
        EXPECT_EQ(Rounds().back().result, static_cast<int>(c.result));
    }
}

TEST_F(GameStatsTest, TodayCountersStartAgainOnTheNextUtcDay) {
    Stats::RecordGameResult(hand, 1, GameResult::Success, 1, 1, 1, 0, ScoringMode::classic);
    Stats::RecordGameResult(hand, 1, GameResult::Fail, 1, 1, 1, 0, ScoringMode::classic);
    EXPECT_EQ(Prefs::GetTodayRoundAmount(), 2);
    // The clock starts at 12:00 UTC, so twelve hours and one second lead to 00:00:01 on the 25th.
    clock->Advance(12 * 3'600'000LL + 1000);  // past UTC midnight
    Stats::RecordGameResult(hand, 1, GameResult::Fail, 1, 1, 1, 0, ScoringMode::classic);
    // The count falls from 2 to 1: the first game of the new day starts it over and is itself
    // counted.
    EXPECT_EQ(Prefs::GetTodayRoundAmount(), 1);
    EXPECT_EQ(Prefs::GetTodayNoMoreMoveAmount(), 1);
    EXPECT_EQ(Rounds().back().endTime, "2026-12-25");
}

TEST_F(GameStatsTest, ChallengeModeSharesOneSetOfKeys) {
    // The mode comes from the table service and not from an argument, so it is set before
    // recording.
    table->mode = GameModeType::stage;
    Stats::RecordGameResult(hand, 1, GameResult::Success, 100, 90, 80, 0, ScoringMode::classic);
    Stats::RecordGameResult(hand, 3, GameResult::Success, 200, 95, 70, 0, ScoringMode::vegas);
    EXPECT_EQ(Settings().GetInt("StageModeGameAmount"), 2);
    EXPECT_EQ(Settings().GetInt("StageModeWinAmount"), 2);
    // The bests are mixed from both games although draw count and scoring differ: score 200 and 70
    // steps from the second, time 90 from the first.
    EXPECT_EQ(Settings().GetInt("StageModeHighestScore"), 200);
    EXPECT_EQ(Settings().GetInt("StageModeFastestTime"), 90);
    EXPECT_EQ(Settings().GetInt("StageModeShortestStep"), 70);
    EXPECT_EQ(Prefs::GetGameAmount({true, false, kFree}), 0);
    Stats::ResetStatistics(GameModeType::stage);
    // The default of -1 tells a stored 0 from a key that is missing.
    EXPECT_EQ(Settings().GetInt("StageModeGameAmount", -1), 0);
    EXPECT_EQ(Settings().GetInt("StageModeFastestTime"), Stats::NoneYet);
}

// The free-play screen resets its own rows whatever mode the last game was played in.
TEST_F(GameStatsTest, ResetKeepsTheOtherModesRows) {
    table->mode = GameModeType::traditional;
    Stats::RecordGameResult(hand, 1, GameResult::Success, 100, 90, 80, 0, ScoringMode::classic);
    Stats::RecordGameResult(hand, 3, GameResult::Fail, 10, 95, 70, 0, ScoringMode::vegas);
    table->mode = GameModeType::stage;
    Stats::RecordGameResult(hand, 1, GameResult::Success, 300, 60, 50, 0, ScoringMode::classic);
    // The table is still in challenge mode here, so the argument alone has to decide which rows
    // are cleared.
    Stats::ResetStatistics(GameModeType::traditional);
    // Covers all four variants, including the two that were never played.
    for (bool drawOne : {true, false})
        for (bool vegas : {true, false}) {
            const GameVariant v{drawOne, vegas, kFree};
            EXPECT_EQ(Prefs::GetGameAmount(v), 0);
            EXPECT_EQ(Prefs::GetWinAmount(v), 0);
            EXPECT_EQ(Prefs::GetHighestScore(v), 0);
            EXPECT_EQ(Prefs::GetFastestTime(v), Stats::NoneYet);
        }
    EXPECT_EQ(Settings().GetInt("StageModeGameAmount"), 1);
    EXPECT_EQ(Settings().GetInt("StageModeHighestScore"), 300);
}

TEST_F(GameStatsTest, FormattingHelpers) {
    // Percentages are whole numbers, and no games gives 0% without dividing by zero. The 29 of 100
    // case matters because 0.29 * 100 is slightly below 29 in double, so plain truncation would
    // show 28.
    struct Case {
        int wins, games;
        const char* text;
    } cases[] = {
        {1, 3, "1(33%)"}, {0, 0, "0(0%)"}, {29, 100, "29(29%)"}, {12, 30, "12(40%)"}, {7, 7, "7(100%)"}};
    for (const Case& c : cases) {
        Prefs::SetWinAmount({true, false, kFree}, c.wins);
        EXPECT_EQ(Stats::FormatWinsWithPercent({true, false, kFree}, c.games), c.text);
    }
    // No time is stored yet, and the marker for that must not show up as a duration.
    EXPECT_EQ(Stats::FormatFastestTime({true, false, kFree}), "00:00");
    // 3909 seconds are 1 * 3600 + 5 * 60 + 9.
    Prefs::SetFastestTime({true, false, kFree}, 3909);
    EXPECT_EQ(Stats::FormatFastestTime({true, false, kFree}), "01:05:09");

    // The loop above left 7 wins stored but no games, so this also covers a division by zero
    // games.
    EXPECT_FLOAT_EQ(Stats::TotalWinRate(), 0.0f);
    Prefs::SetGameAmount({true, false, kFree}, 3);
    Prefs::SetWinAmount({true, false, kFree}, 1);
    Prefs::SetGameAmount({false, true, kFree}, 1);
    Prefs::SetWinAmount({false, true, kFree}, 1);
    // Wins and games are summed before dividing: (1 + 1) / (3 + 1) = 0.5. Averaging the two
    // variants' rates would give about 0.67.
    EXPECT_FLOAT_EQ(Stats::TotalWinRate(), 0.5f);
}

// The first count goes up without any set-up, so the switch is on by default; once it is off, the
// number stays where it was.
TEST_F(GameStatsTest, RandomBackgroundCountFollowsTheSwitch) {
    GameEndCounter::CountGameForRandomBackground();
    EXPECT_EQ(Prefs::GetBackgroundChangeGameNum(), 1);
    Prefs::SetRandomBackgroundOn(false);
    GameEndCounter::CountGameForRandomBackground();
    EXPECT_EQ(Prefs::GetBackgroundChangeGameNum(), 1);
}

}  // namespace
}  // namespace sol
