/*
 * Answers the card core's questions about the player by passing each one on to whatever holds the
 * data: the per-game counters, the stored settings, the statistics recorder, the level manager or
 * the app information. The class has no fields, and the one thing here that can change is the
 * replaceable new-user test. The core reaches these answers through the object that Register
 * installs.
 */
#include "core/player/player_data_hooks_impl.h"

#include <memory>

#include "core/deal/hand_record.h"
#include "core/player/game_stats_recorder.h"
#include "core/player/player_level_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "foundation/app_info/kpf_app_info.h"

namespace sol {

namespace {
std::function<bool()>& NewUserSource() {
    static std::function<bool()> source;
    return source;
}
}  // namespace

void PlayerDataHooks::CountHint(bool isAuto) {
    SolitaireGameTableInfo& info = SolitaireGameTableInfo::Instance();
    if (isAuto) {
        info.AddAutoHintCount();
    } else {
        info.AddHintCount();
    }
}

int32_t PlayerDataHooks::UndoCount() const { return SolitaireGameTableInfo::Instance().UndoCount; }

void PlayerDataHooks::RecordResult(const GameResultInfo& info) {
    // A result that carries no hand is recorded with this empty, default-built record, so the
    // recorder gets a record either way.
    static const HandRecord none;
    GameStatsRecorder::RecordGameResult(info.hand ? *info.hand : none, static_cast<int>(info.drawMode),
                                        info.result, info.score, info.gameTime, info.moveCount,
                                        info.undoCount, info.scoringMode);
}

void PlayerDataHooks::OnFreePlayWin() { PlayerLevelManager::Instance().GrantLevelDrop(); }

bool PlayerDataHooks::IsNewUser() const {
    // A source set through SetNewUserSource wins and is asked anew on every call; setting an empty
    // function brings back the app information's own test.
    return NewUserSource() ? NewUserSource()() : KPFAppInfo::IsNewUser();
}

DrawMode PlayerDataHooks::PreferredDrawMode() const {
    return GamePrefsStore::IsDrawOne() ? DrawMode::draw_1 : DrawMode::draw_3;
}

ScoringMode PlayerDataHooks::PreferredScoringMode() const {
    return GamePrefsStore::IsVegas() ? ScoringMode::vegas : ScoringMode::classic;
}

int32_t PlayerDataHooks::HighestScore(const GameVariant& variant) const {
    return GamePrefsStore::GetHighestScore(variant);
}

GameEndState PlayerDataHooks::LastGameState() const { return GamePrefsStore::GetLastGameState(); }

bool PlayerDataHooks::IsRandomModeFixedHandPercentBelowOne() const {
    return GamePrefsStore::IsRandomModeFixedHandPercentBelowOne();
}

void PlayerDataHooks::Register() { CoreServices::SetPlayerData(std::make_shared<PlayerDataHooks>()); }

void PlayerDataHooks::SetNewUserSource(std::function<bool()> source) { NewUserSource() = std::move(source); }

}  // namespace sol
