/*
 * Turns the player's replay counts into a difficulty and fetches one stored hand for it. On the
 * newest stage SelectHand branches on the persisted state, which moves from NewPlayer through
 * FixGrade to DoFeedback and can then swing between DoFeedback and Guarantees. UpdateStrategy
 * counts replays between deals, and in DoFeedback the next SelectHand reads those counts before
 * zeroing them. State, counters and difficulties live in KPPreferences, while the per-round
 * choices are loaded once into memory and written back after a change.
 */
#include "core/deal/strategy/stage_deal_strategy_manager.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/deal/hands_query.h"
#include "core/services/core_services.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/services.h"

namespace sol {
namespace {

// These strings name stored data, so they must keep their exact spelling; under a changed key the
// value would read as absent and progress would restart from the defaults.
constexpr const char* kChoicesKey = "Stage_Mode_New_State_Datas";
constexpr const char* kStateKey = "Stage_Card_Strategy_State";
constexpr const char* kCurrentDifficultyKey = "State_Mode_Current_Difficuty";
constexpr const char* kLastRoundDifficultyKey = "State_Mode_Last_Round_Difficuty";
constexpr const char* kCurrentReplayKey = "State_Mode_Current_Replay_Count";
constexpr const char* kLastReplayKey = "State_Mode_Last_Replay_Count";
constexpr int kDomain = KPErrorDomain::KPErrorDomain_CorePlay;

int32_t Clamp(int32_t d) { return std::clamp(d, 1, 10); }

void SetDifficulty(const char* key, int32_t d) { KPPreferences::SetInt(key, Clamp(d)); }

}  // namespace

void StageDealStrategyManager::SetStageProgress(std::shared_ptr<IStageProgress> progress) {
    Services::Register(std::move(progress));
}

IStageProgress& StageDealStrategyManager::Progress() { return Services::Get<IStageProgress>(); }

StageDealStrategyKind StageDealStrategyManager::GetState() const {
    const int v = KPPreferences::GetInt(kStateKey, 0);
    // The bounds have to follow StageDealStrategyKind if it grows. A value outside them reads as
    // NewPlayer but stays stored.
    if (v < 0 || v > 3) {
        KPLog::LogFatal(kDomain, "Stage_Card_Strategy_State out of range: {0}", v);
        return StageDealStrategyKind::NewPlayer;
    }
    return static_cast<StageDealStrategyKind>(v);
}

void StageDealStrategyManager::SetState(StageDealStrategyKind kind) {
    KPPreferences::SetInt(kStateKey, static_cast<int>(kind));
}

int32_t StageDealStrategyManager::DefaultPlay() {
    if (defaultPlayCache < 0) defaultPlayCache = CoreServices::Config().GetInt("default_play", 2);
    return defaultPlayCache;
}

void StageDealStrategyManager::EnsureChoices() {
    if (choicesLoaded) return;
    choicesLoaded = true;
    choices.clear();
    const std::string text = KPPreferences::GetString(kChoicesKey, "");
    if (!text.empty()) {
        try {
            const auto json = nlohmann::json::parse(text);
            if (!json.is_array()) throw std::runtime_error("not a JSON array");
            // Entries collect in a local list because at() and get() throw on a missing or
            // mistyped member; a bad third entry then leaves no first two behind in choices.
            std::vector<DealStrategyChoice> parsed;
            for (const auto& item : json) {
                DealStrategyChoice c;
                c.difficulty = item.at("difficulty").get<int32_t>();
                c.playCount = item.at("playCount").get<int32_t>();
                parsed.push_back(c);
            }
            choices = std::move(parsed);
            return;
        } catch (const std::exception& e) {
            KPLog::LogFatal(kDomain,
                            "Stage_Mode_New_State_Datas does not parse, starting from the defaults: {0} {1}",
                            text, std::string(e.what()));
        }
    }
    if (firstDifficulties.empty())
        firstDifficulties = CoreServices::Config().GetIntList("Chellage_first6_card", {0, 2, 1, 4, 5, 3});
    for (int32_t d : firstDifficulties) choices.push_back(DealStrategyChoice{d, 0});
}

void StageDealStrategyManager::SaveChoices() {
    nlohmann::json array = nlohmann::json::array();
    for (const DealStrategyChoice& c : choices)
        array.push_back({{"difficulty", c.difficulty}, {"playCount", c.playCount}});
    KPPreferences::SetString(kChoicesKey, array.dump());
}

DealStrategyChoice* StageDealStrategyManager::CurrentChoice() {
    const int32_t ordinal = Progress().GetRoundOrdinalInChapter();
    // With six entries, ordinal 6 or a negative one gives null, which callers must handle. The
    // pointer holds only until choices is refilled.
    if (ordinal < 0 || static_cast<size_t>(ordinal) >= choices.size()) return nullptr;
    return &choices[static_cast<size_t>(ordinal)];
}

void StageDealStrategyManager::UpdateStrategy() {
    if (GetState() == StageDealStrategyKind::NewPlayer) {
        EnsureChoices();
        if (DealStrategyChoice* c = CurrentChoice()) {
            c->playCount += 1;
            SaveChoices();
        }
        return;
    }
    // The last round of a section counts apart, because FeedbackDifficulty judges the start of the
    // next section by it.
    const char* key = Progress().IsLastRoundOfSection() ? kLastReplayKey : kCurrentReplayKey;
    KPPreferences::SetInt(key, KPPreferences::GetInt(key, -1) + 1);
}

int32_t StageDealStrategyManager::GetStrategyValueForSave() {
    if (GetState() == StageDealStrategyKind::NewPlayer) {
        EnsureChoices();
        const DealStrategyChoice* c = CurrentChoice();
        return c ? c->playCount : 0;
    }
    return KPPreferences::GetInt(Progress().IsLastRoundOfSection() ? kLastReplayKey : kCurrentReplayKey, -1);
}

std::optional<HandRecord> StageDealStrategyManager::SelectHand(NewGameMode way) {
    IStageProgress& progress = Progress();
    int32_t difficulty = 1;
    if (!CoreServices::Table().IsPlayingNewest()) {
        // An older stage deals its saved deal again.
        const std::optional<StageSavedDeal> saved = progress.SavedDealOfCurrentPosition();
        if (way == NewGameMode::Deal && saved) {
            if (saved->hand) return saved->hand;
            difficulty = 1;
        } else if (way == NewGameMode::Replace && saved) {
            difficulty = saved->difficulty;
        }
    } else if (GetState() != StageDealStrategyKind::NewPlayer) {
        // The grade serves one deal, then feedback takes over; the state is read again below
        // because of this change.
        if (GetState() == StageDealStrategyKind::FixGrade) SetState(StageDealStrategyKind::DoFeedback);
        if (GetState() != StageDealStrategyKind::Guarantees) {
            // The replacement counts as a replay and must be added before FeedbackDifficulty reads
            // the counter: in a middle round with target 2, a count of 2 becomes 3 and the
            // difficulty drops by one.
            if (way == NewGameMode::Replace) UpdateStrategy();
            difficulty = FeedbackDifficulty();
        } else if (way == NewGameMode::Deal) {
            // The easy deal is over, so play returns to the difficulty stored when Guarantees was
            // entered. A Replace in this state keeps both the state and difficulty 1.
            difficulty = KPPreferences::GetInt(kCurrentDifficultyKey, 1);
            SetState(StageDealStrategyKind::DoFeedback);
        }
        KPPreferences::SetInt(kCurrentReplayKey, 0);
        KPPreferences::SetInt(kLastReplayKey, 0);
    } else if (progress.CurrentChapterIndex() == 0) {
        EnsureChoices();
        DealStrategyChoice* c = CurrentChoice();
        if (way == NewGameMode::Replace && c && c->playCount >= 1 && c->playCount >= DefaultPlay()) {
            // Easing never makes a round harder (a round of difficulty 0 stays at 0).
            c->difficulty = std::min(c->difficulty, Clamp(c->difficulty - 1));
            // Restarting from 0 asks for a full set of replays before the next step down: with
            // target 2, difficulty 5 needs two plays to reach 4 and two more to reach 3.
            c->playCount = 0;
            SaveChoices();
        }
        difficulty = c ? c->difficulty : 1;
    } else {
        SetState(StageDealStrategyKind::FixGrade);
        difficulty = ChooseGrade();
    }
    // 0 passes through because the default first-chapter difficulties include it; a negative value
    // becomes 1.
    const int32_t d = difficulty > 10 ? 10 : (difficulty < 0 ? 1 : difficulty);
    auto hands = HandsQuery::QueryHands(d, d, {}, 1);
    if (hands.empty()) return std::nullopt;
    return std::move(hands.front());
}

int32_t StageDealStrategyManager::ChooseGrade() {
    EnsureChoices();
    if (choices.empty()) {
        SetDifficulty(kCurrentDifficultyKey, 1);
        return 1;
    }
    const int32_t p = DefaultPlay();
    int32_t best = -1;
    // With target 2 and play counts 0, 1 and 3 the distances are 2, 1 and 1, and the tie goes to
    // the entry played once.
    for (size_t i = 0; i < choices.size(); ++i) {
        if (best < 0) {
            best = static_cast<int32_t>(i);
            continue;
        }
        const DealStrategyChoice& a = choices[i];
        const DealStrategyChoice& b = choices[static_cast<size_t>(best)];
        const int32_t da = std::abs(a.playCount - p), db = std::abs(b.playCount - p);
        // Nearest to the target play count, then fewest plays, then highest difficulty (the last of
        // equals, hence >=).
        if (da < db || (da == db && (a.playCount < b.playCount ||
                                     (a.playCount == b.playCount && a.difficulty >= b.difficulty))))
            best = static_cast<int32_t>(i);
    }
    const int32_t d = choices[static_cast<size_t>(best)].difficulty;
    SetDifficulty(kCurrentDifficultyKey, d);
    return d;
}

int32_t StageDealStrategyManager::FeedbackDifficulty() {
    IStageProgress& progress = Progress();
    const int32_t p = DefaultPlay();
    if (progress.IsLastRoundOfSection()) {
        int32_t d = KPPreferences::GetInt(kCurrentDifficultyKey, 1);
        // Only the last-round key takes the easier value: a current difficulty of 5 deals this
        // round at 4 and still stands at 5 afterwards.
        if (!progress.IsAllFinished()) {
            d = Clamp(d - 1);
            SetDifficulty(kLastRoundDifficultyKey, d);
        }
        return d;
    }
    const int32_t lastReplays = KPPreferences::GetInt(kLastReplayKey, -1);
    // With target 2, five or more replays of the last round start the new section two below that
    // round's difficulty, say 4 to 2.
    if (progress.IsFirstRoundOfSection() && lastReplays >= 0 && lastReplays - p > 2) {
        const int32_t d = Clamp(KPPreferences::GetInt(kLastRoundDifficultyKey, 1) - 2);
        SetDifficulty(kCurrentDifficultyKey, d);
        return d;
    }
    int32_t d = KPPreferences::GetInt(kCurrentDifficultyKey, 1);
    const int32_t r = KPPreferences::GetInt(kCurrentReplayKey, -1);
    // With target 2, no replay raises the difficulty by one, 1 or 2 keep it, 3 or 4 lower it by
    // one, and 5 or more bring the guarantee. A counter of -1 changes nothing.
    if (r >= 0) {
        if (r - p < 1) {
            if (r == 0) d += 1;
        } else if (r - p > 2) {
            SetState(StageDealStrategyKind::Guarantees);
            // Stores the difficulty to resume after the guarantee, 6 becoming 4, while this deal
            // itself gets 1.
            SetDifficulty(kCurrentDifficultyKey, d - 2);
            return 1;
        } else {
            d -= 1;
        }
    }
    d = Clamp(d);
    SetDifficulty(kCurrentDifficultyKey, d);
    return d;
}

}  // namespace sol
