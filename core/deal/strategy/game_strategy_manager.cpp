/*
 * Chooses the next free-play hand from the player's results and keeps the adaptive state between
 * games. One selection loads the counters from the preferences, counts the finished game, moves
 * the phase, level and experience on, builds the strategy for the resulting mode, stores
 * everything and then asks that strategy for a hand. The order matters, because a result belongs
 * to the mode its game was played in, while the new hand belongs to the mode that follows.
 * DealStrategyState holds an in-memory copy of mode, level, experience and guarantee direction,
 * which also feeds the log values.
 */
#include "core/deal/strategy/game_strategy_manager.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/deal/hands_query.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

namespace Keys = DealStrategyConfigKeys;
constexpr int kDomain = KPErrorDomain::KPErrorDomain_CorePlay;

// Win ranges of the placement phase, from the lowest grade to the highest. Grading compares the
// upper bounds 2, 5, 8 and 10 with the number of wins.
const std::vector<std::string>& DefaultGrading() {
    static const std::vector<std::string> v{"0-2", "3-5", "6-8", "9-10"};
    return v;
}
// Starting experience by level, entry 0 for VeryEasy to entry 4 for VeryHard; it is the default
// for both moving up and moving down.
const std::vector<int>& DefaultExpStart() {
    static const std::vector<int> v{100, 100, 100, 100, 100};
    return v;
}
// Experience at which a level is left upwards, in level order. The last entry is a cap instead,
// since nothing lies above VeryHard.
const std::vector<int>& DefaultExpMaximum() {
    static const std::vector<int> v{160, 200, 240, 300, 150};
    return v;
}
// Experience change by share of games won in a phase, in steps of a fifth: no wins gives -50,
// three of five gives 0, five of five gives 20.
const std::vector<int>& DefaultExpChange() {
    static const std::vector<int> v{-50, -30, -15, 0, 10, 20};
    return v;
}

// A remote list shorter than its readers index falls back to the default, with a log line.
std::vector<int> IntList(const char* key, const std::vector<int>& fallback, size_t minSize) {
    std::vector<int> v = CoreServices::Config().GetIntList(key, fallback);
    // The fallback is not measured itself, so a default handed in here needs at least minSize
    // entries.
    if (v.size() < minSize) {
        KPLog::LogFatal(kDomain, "{0} has {1} entries, {2} needed; the default is used", std::string(key),
                        v.size(), minSize);
        return fallback;
    }
    return v;
}

// Days since 0000-03-01 of a "yyyy-MM-dd" date; none when the text is not such a date.
std::optional<int64_t> DayNumber(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto y = ParseInt32(text.substr(0, 4));
    auto m = ParseInt32(text.substr(5, 2));
    auto d = ParseInt32(text.substr(8, 2));
    if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > 31) return std::nullopt;
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end. That makes 2024-02-29 day 739250 and 2024-03-01 day 739251.
    int64_t year = *y - (*m <= 2 ? 1 : 0);
    // Rounds down for a negative year as well: January of year 0 becomes year -1, which is era -1
    // and year 399 within it.
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yoe = year - era * 400;
    int64_t mp = (*m + 9) % 12;
    // The fraction gives the days before the month, counted from March: 0 for March, 31 for April,
    // 61 for May.
    int64_t doy = (153 * mp + 2) / 5 + *d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

const char* ExpChangeKey(PlayerDifficulty level) {
    switch (level) {
        case PlayerDifficulty::VeryEasy:
            return Keys::strategy_exp_veryeasy;
        case PlayerDifficulty::Easy:
            return Keys::strategy_exp_easy;
        case PlayerDifficulty::Normal:
            return Keys::strategy_exp_normal;
        case PlayerDifficulty::Hard:
            return Keys::strategy_exp_hard;
        default:
            return Keys::strategy_exp_veryhard;
    }
}

// Levels 1 to 5 can be turned into table indexes by subtracting 1; other values have to be kept
// away from those tables.
bool IsNamedLevel(PlayerDifficulty level) {
    return static_cast<int>(level) >= 1 && static_cast<int>(level) <= 5;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

void DealStrategyState::Load() {
    if (loaded) return;
    loaded = true;
    // An expired or missing placement overrides the stored mode, level and experience, so the
    // player is graded afresh. The guarantee direction is read in both cases.
    if (GameStrategyManager::IsPlacementExpired()) {
        mode = StrategyMode::Placement;
        level = PlayerDifficulty::UnSelected;
        experience = 0;
    } else {
        mode = ParseStrategyMode(GamePrefsStore::GetLastMode());
        level = ParsePlayerDifficulty(GamePrefsStore::GetLastLevel());
        experience = GamePrefsStore::GetLastExperiment();
    }
    guaranteeWinMode = GamePrefsStore::GetGuaranteeStatus() == 1;
}

void DealStrategyState::Save(StrategyMode m, PlayerDifficulty l, int32_t e, bool winMode) {
    mode = m;
    level = l;
    experience = e;
    guaranteeWinMode = winMode;
    // Marks the state as loaded so that a later getter does not replace these values with the
    // preferences.
    loaded = true;
}

StrategyMode DealStrategyState::GetMode() {
    Load();
    return mode;
}

PlayerDifficulty DealStrategyState::GetLevel() {
    Load();
    return level;
}

bool DealStrategyState::GetGuaranteeWinMode() {
    Load();
    return guaranteeWinMode;
}

int32_t DealStrategyState::GetExperiment() {
    Load();
    return experience;
}

int32_t DealStrategyState::GetDifficultyForLog() {
    Load();
    return IsNamedLevel(level) ? static_cast<int32_t>(level) : 0;
}

DealStrategyType DealStrategyState::GetRoundTypeForLog() {
    Load();
    switch (mode) {
        case StrategyMode::Placement:
            return DealStrategyType::granding;
        case StrategyMode::Normal:
            return DealStrategyType::package;
        case StrategyMode::Guarantee:
            return guaranteeWinMode ? DealStrategyType::win_gurantee : DealStrategyType::lose_gurantee;
        default:
            return DealStrategyType::default_mode;
    }
}

// ---------------------------------------------------------------------------------------------------

bool GameStrategyManager::IsPlacementExpired() {
    // Without a placement on record there is no need for a date, so a new player does not reach
    // the damaged-date log line.
    if (GamePrefsStore::GetPlayedPlacementMode() == 0) return true;
    const std::string last = GamePrefsStore::GetLastPlayTime();
    auto lastDay = DayNumber(last);
    auto today = DayNumber(GamePrefsStore::LocalDateDashed());
    if (!lastDay || !today) {
        // A damaged date must not throw the player back into placement.
        KPLog::LogFatal(kDomain, "LastPlayTime is not a yyyy-MM-dd date: {0}", last);
        return false;
    }
    const int invalidDays = CoreServices::Config().GetInt(Keys::strategy_grading_invalidtime, 30);
    // With the default of 30, a last game on June 1 expires on July 1 and not yet on June 30. A
    // clock set back gives a negative difference, which does not expire.
    return *today - *lastDay >= invalidDays;
}

// The finished game is counted under the old mode before that mode may change, and the strategy is
// made afterwards for the new one. State and preferences are both written before the hand is
// requested, so they already describe the coming game.
HandRecord GameStrategyManager::SelectHand(bool lastWon) {
    BeginSelection();
    CountGame(lastWon);
    CalculateNewMode();
    MakeStrategy();
    DealStrategyState::Instance().Save(mode, level, experience, guaranteeWinMode);
    NoteCurrentData(lastWon ? 1 : 0);
    return strategy->RequestNewHand();
}

HandRecord GameStrategyManager::SelectFirstHand() {
    BeginSelection();
    MakeStrategy();
    DealStrategyState::Instance().Save(mode, level, experience, guaranteeWinMode);
    // -1 stands for "no result" in the log line, where 1 is a win and 0 a loss.
    NoteCurrentData(-1);
    return strategy->RequestNewHand();
}

void GameStrategyManager::BeginSelection() {
    DealStrategyState& state = DealStrategyState::Instance();
    state.Load();
    // The mode has to be set before InitOthers, which derives the phase length from it.
    mode = state.GetMode();
    if (IsPlacementExpired()) {
        // Hands remembered from phases before the break no longer count as recently dealt once
        // placement has expired.
        GamePrefsStore::ClearLastHandsIds();
        GamePrefsStore::ClearLastGuaranteeHandsIds();
    }
    InitOthers();
}

// Reloads the working counters from the preferences, so leftovers in this singleton do not carry
// over from the previous selection. The phase length is derived from configuration again, which
// means a changed remote list can alter a phase already under way.
void GameStrategyManager::InitOthers() {
    phaseWins = GamePrefsStore::GetTotalScore();
    lossStreak = GamePrefsStore::GetContinuouslyLost();
    winStreak = GamePrefsStore::GetWinningStreak();
    phaseIndex = GamePrefsStore::GetHandsIndex();
    guaranteeWins = GamePrefsStore::GetGuaranteeWin();
    guaranteeLosses = GamePrefsStore::GetGuaranteeLost();
    guaranteeIndex = GamePrefsStore::GetGuaranteeIndex();
    DealStrategyState& state = DealStrategyState::Instance();
    level = state.GetLevel();
    experience = state.GetExperiment();
    guaranteeWinMode = state.GetGuaranteeWinMode();
    switch (mode) {
        case StrategyMode::Guarantee:
            // The two guarantee directions have separate lengths, each one game by default.
            phaseLength = CoreServices::Config().GetInt(
                guaranteeWinMode ? Keys::strategy_gur_winmode : Keys::strategy_gur_losemode, 1);
            break;
        case StrategyMode::Normal:
            // The range list of VeryEasy sets the phase length for all levels: one game per range.
            phaseLength =
                static_cast<int32_t>(NormalStrategy::RangesForLevel(PlayerDifficulty::VeryEasy).size());
            break;
        case StrategyMode::Placement:
            phaseLength = static_cast<int32_t>(
                CoreServices::Config()
                    .GetIntList(Keys::strategy_first10_card, PlacementStrategy::DefaultDifficulties())
                    .size());
            break;
        default:
            KPLog::LogFatal(kDomain, "error, InitOthers(), wrong currentMode");
            break;
    }
}

// A guarantee game moves just the guarantee counters. The normal phase and both streaks stand
// still meanwhile, so the interrupted phase can resume where it stopped.
void GameStrategyManager::CountGame(bool won) {
    const bool guarantee = mode == StrategyMode::Guarantee;
    if (guarantee) {
        ++guaranteeIndex;
    } else {
        ++phaseIndex;
    }
    if (won) {
        if (guarantee) {
            ++guaranteeWins;
        } else {
            ++phaseWins;
            ++winStreak;
            lossStreak = 0;
        }
    } else {
        if (guarantee) {
            ++guaranteeLosses;
        } else {
            winStreak = 0;
            ++lossStreak;
        }
    }
}

void GameStrategyManager::CalculateNewMode() {
    switch (mode) {
        case StrategyMode::Placement:
            CalculatePlacement();
            break;
        case StrategyMode::Normal:
            CalculateNormal();
            break;
        case StrategyMode::Guarantee:
            CalculateGuarantee();
            break;
        default:
            KPLog::LogFatal(kDomain,
                            "error, CalculateNewMode(), wrong mode: " + std::string(StrategyModeName(mode)));
            break;
    }
}

void GameStrategyManager::CalculatePlacement() {
    // The index has already been raised for the finished game, so it equals the number of games
    // played: with a length of 10, the tenth result is the first to get past this line.
    if (phaseIndex < phaseLength) return;
    phaseIndex = 0;
    GamePrefsStore::ClearLastHandsIds();
    // Runs after the index reset because it may lower the index to -1 and switch to Guarantee. In
    // that case the mode is left alone below, and the player is still graded, so a level is ready
    // when the guarantee ends.
    CheckGuarantee();
    if (mode == StrategyMode::Placement) mode = StrategyMode::Normal;
    GradePlacement();
}

void GameStrategyManager::GradePlacement() {
    std::vector<std::string> grading =
        CoreServices::Config().GetStringList(Keys::strategy_grading, DefaultGrading());
    std::vector<int> upstart =
        CoreServices::Config().GetIntList(Keys::strategy_exp_upstart, DefaultExpStart());
    // Four ranges are read below, and the experience list is indexed by the same number. Both
    // lists are replaced together so that they keep matching.
    if (grading.size() < 4 || upstart.size() < grading.size()) {
        KPLog::LogFatal(
            kDomain, "strategy_grading 或 strategy_exp_upstart 读取错误: " + std::to_string(grading.size()) +
                         " ranges, " + std::to_string(upstart.size()) + " experience values");
        grading = DefaultGrading();
        upstart = DefaultExpStart();
    }
    // Placement can start a player at Hard at most; VeryHard is reached through normal phases.
    static const PlayerDifficulty kGrades[] = {PlayerDifficulty::VeryEasy, PlayerDifficulty::Easy,
                                               PlayerDifficulty::Normal, PlayerDifficulty::Hard};
    int32_t gradingIndex = -1;
    for (int32_t i = 0; i < 4; ++i) {
        // The first range whose upper bound reaches the wins decides; lower bounds are not looked
        // at. With the defaults, 4 wins fail against 2 and pass against 5, giving index 1: Easy
        // with 100 experience.
        if (HandsQuery::ParseRangeBound(grading[static_cast<size_t>(i)], false) >= phaseWins) {
            gradingIndex = i;
            break;
        }
    }
    if (gradingIndex < 0) {
        KPLog::LogFatal(kDomain, "GameStrategy Config Error.");
        gradingIndex = 0;
    } else {
        level = kGrades[gradingIndex];
        experience = upstart[static_cast<size_t>(gradingIndex)];
    }
    if (gradingListener_) gradingListener_(gradingIndex);
    GamePrefsStore::SetInitLevel(PlayerDifficultyName(level));
    // Cleared last, since the wins are what the grade was computed from. The first normal phase
    // then starts from 0.
    phaseWins = 0;
}

void GameStrategyManager::CalculateNormal() {
    if (phaseIndex >= phaseLength) {
        phaseIndex = 0;
        GamePrefsStore::ClearLastHandsIds();
        // The wins of the finished phase are needed here, so they are cleared on the next line and
        // not earlier.
        RefreshLevelAndExperiment();
        phaseWins = 0;
    }
    // Checked after each normal game, not just at the end of a phase, so a streak can interrupt a
    // phase halfway. It follows the phase reset because it adjusts the index that the reset has
    // settled.
    CheckGuarantee();
}

void GameStrategyManager::CalculateGuarantee() {
    if (guaranteeIndex < phaseLength) return;
    guaranteeIndex = 0;
    GamePrefsStore::ClearLastGuaranteeHandsIds();
    // Counts the results that break the streak: losses after a winning run, wins after a losing
    // run. One is enough to go back to Normal; with none, the counters start again and another
    // guarantee phase of the same direction follows.
    const int32_t c = guaranteeWinMode ? guaranteeLosses : guaranteeWins;
    guaranteeWins = 0;
    guaranteeLosses = 0;
    if (c >= 1) {
        mode = StrategyMode::Normal;
        // Takes back the decrement made in CheckGuarantee. A phase interrupted at index 3 was
        // stored as 2 and resumes at 3; one interrupted right after a reset goes from 0 to -1 and
        // back to 0.
        ++phaseIndex;
        level = ParsePlayerDifficulty(GamePrefsStore::GetLastLevel());
    }
}

void GameStrategyManager::CheckGuarantee() {
    // By default ten wins in a row lead to the win direction and five losses to the other. The
    // streak that triggered is cleared, otherwise it would trigger again after the first normal
    // game that continues it.
    if (winStreak >= CoreServices::Config().GetInt(Keys::strategy_gur_contiwin, 10)) {
        guaranteeWinMode = true;
        winStreak = 0;
    } else if (lossStreak >= CoreServices::Config().GetInt(Keys::strategy_gur_contilose, 5)) {
        guaranteeWinMode = false;
        lossStreak = 0;
    } else {
        return;
    }
    // Paired with the increment in CalculateGuarantee on the way back to Normal; changing one
    // without the other shifts the length of the interrupted phase.
    --phaseIndex;
    guaranteeWins = 0;
    guaranteeLosses = 0;
    mode = StrategyMode::Guarantee;
    guaranteeIndex = 0;
}

// Turns the wins of a finished phase into an experience change, then moves the level by at most
// one step. Falling below 1 leads down, reaching the level's maximum leads up, and the experience
// restarts from the configured value of the new level.
void GameStrategyManager::RefreshLevelAndExperiment() {
    if (!IsNamedLevel(level))
        KPLog::LogFatal(kDomain, "error, RefreshLevelAndExperiment() wrong current Level");
    const std::vector<int> change = IntList(ExpChangeKey(level), DefaultExpChange(), 6);

    int32_t percent = -1;
    if (phaseLength > 0) {
        // Single precision, truncated: a phase that does not split into fifths matches no entry.
        const float share = static_cast<float>(phaseWins) / static_cast<float>(phaseLength);
        const float scaled = share * 100.0f;
        percent = static_cast<int32_t>(scaled);
    }
    if (percent >= 0 && percent <= 100 && percent % 20 == 0) {
        // Four wins of five give 80 percent, entry 4 and by default 10 points. The range test also
        // keeps out the -1 that stands for a phase without length.
        experience += change[static_cast<size_t>(percent / 20)];
    } else {
        KPLog::LogFatal(kDomain, "error, wrong win percentage");
    }

    // The experience change above still applies to an unnamed level, but the tables below cannot
    // be indexed by it.
    if (!IsNamedLevel(level)) {
        KPLog::LogFatal(kDomain, "error, wrong currentLevel");
        return;
    }
    const int idx = static_cast<int>(level) - 1;  // 0 VeryEasy .. 4 VeryHard
    if (experience < 1) {
        // Four entries suffice: the highest index read is 3, when VeryHard drops to Hard.
        const std::vector<int> down = IntList(Keys::strategy_exp_downstart, DefaultExpStart(), 4);
        if (level == PlayerDifficulty::VeryEasy) {
            experience = 0;
        } else {
            // Level numbers start at 1 and idx at 0, so idx is itself the number of the level
            // below. Normal (idx 2) with 40 experience and a change of -50 falls to -10 and
            // becomes Easy with entry 1, by default 100.
            level = static_cast<PlayerDifficulty>(idx);  // one level lower
            experience = down[static_cast<size_t>(idx - 1)];
        }
        return;
    }
    const std::vector<int> maximum = IntList(Keys::strategy_exp_maximum, DefaultExpMaximum(), 5);
    const std::vector<int> upstart = IntList(Keys::strategy_exp_upstart, DefaultExpStart(), 5);
    if (level == PlayerDifficulty::VeryHard) {
        // At the top level the surplus is cut off, by default at 150, so a long good run does not
        // build up a reserve against later losses.
        experience = std::min(experience, maximum[4]);
    } else if (experience >= maximum[static_cast<size_t>(idx)]) {
        // Adding 2 combines the step up with the offset between idx and level numbers. VeryEasy
        // (idx 0) going from 150 to 160 reaches the default maximum and becomes Easy with entry 1,
        // by default 100.
        level = static_cast<PlayerDifficulty>(idx + 2);  // one level higher
        experience = upstart[static_cast<size_t>(idx + 1)];
    }
}

// Builds a fresh strategy object for each selection and releases the previous one. An unexpected
// mode still gets a placement strategy, because the callers use the pointer without a check.
void GameStrategyManager::MakeStrategy() {
    switch (mode) {
        case StrategyMode::Guarantee:
            strategy = std::make_unique<GuaranteeStrategy>();
            break;
        case StrategyMode::Normal:
            strategy = std::make_unique<NormalStrategy>();
            break;
        case StrategyMode::Placement:
            strategy = std::make_unique<PlacementStrategy>();
            break;
        default:
            KPLog::LogFatal(kDomain, "unexpected Mode");
            strategy = std::make_unique<PlacementStrategy>();
            break;
    }
}

void GameStrategyManager::NoteCurrentData(int32_t last) {
    const std::string modeName(StrategyModeName(mode));
    const std::string levelName(PlayerDifficultyName(level));
    KPLog::Log("NoteCurrentData(), lastScore: " + std::to_string(last) +
               ", total score: " + std::to_string(phaseWins) + ", current Mode: " + modeName +
               ", current level: " + levelName + ", current experiment: " + std::to_string(experience) +
               ", 连赢： " + std::to_string(winStreak) + ", 连输： " + std::to_string(lossStreak) +
               ", currentIndex: " + std::to_string(phaseIndex) + ", handOrder: " +
               GamePrefsStore::GetHandOrder() + ", guaranteeIndex: " + std::to_string(guaranteeIndex) +
               " guaranteeStatus: " + (guaranteeWinMode ? "True" : "False") +
               ", gua lose: " + std::to_string(guaranteeLosses) +
               ", gua win: " + std::to_string(guaranteeWins) + ", 游戏总局数： " +
               std::to_string(GamePrefsStore::GetGameAmount({true, false, GameModeType::traditional})));
    // This flag and today's date are what IsPlacementExpired reads. Writing them on each selection
    // restarts the count of idle days, so the player stays out of a new placement while playing
    // regularly.
    GamePrefsStore::SetPlayedPlacementMode(1);
    GamePrefsStore::SetLastPlayTime(GamePrefsStore::LocalDateDashed());
    // A mode without a name leaves the stored one in place, so an empty text does not overwrite
    // the last usable mode.
    if (!modeName.empty()) GamePrefsStore::SetLastMode(modeName);
    GamePrefsStore::SetHandsIndex(phaseIndex);
    GamePrefsStore::SetTotalScore(phaseWins);
    GamePrefsStore::SetWinningStreak(winStreak);
    GamePrefsStore::SetContinuouslyLost(lossStreak);
    GamePrefsStore::SetLastLevel(levelName);
    GamePrefsStore::SetLastExperiment(experience);
    GamePrefsStore::SetGuaranteeStatus(guaranteeWinMode ? 1 : 0);
    GamePrefsStore::SetGuaranteeLost(guaranteeLosses);
    GamePrefsStore::SetGuaranteeWin(guaranteeWins);
    GamePrefsStore::SetGuaranteeIndex(guaranteeIndex);
}

}  // namespace sol
