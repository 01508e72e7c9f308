/*
 * Connects the settings screen, the end-of-game screens and the questionnaire to the table, the
 * hand mode and the sound. Install fills the shared hooks with small functions, then sets up the
 * hand mode and applies the stored sound switch. The hooks that need the table look it up when
 * they are called, so they can be installed before one exists and do not hold on to an old one.
 */
#include "app/settings_wiring.h"

#include "core/game/game_session_data.h"
#include "core/prefs/game_prefs_store.h"
#include "effects/impact_manager.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "foundation/log/kp_log.h"
#include "table/game_area_controller.h"
#include "table/hand_mode_manager.h"
#include "table/modes/game_mode_prefs.h"
#include "table/table_layout.h"
#include "ui/game_end_services.h"
#include "ui/investigation_controller.h"
#include "ui/views/ui_theme_views.h"

namespace sol {
namespace {

// The end-of-game screens' questionnaire slot, answered by the questionnaire itself.
class InvestigationQuestionnaire : public IQuestionnaire {
public:
    // The adapter keeps no state of its own: its calls go straight to the one
    // InvestigationController.
    bool CheckInvestigationState() override {
        return InvestigationController::Instance().CheckInvestigationState();
    }
    void OpenInvestigationView(OpenFromPage origin, NewGameMode kind, std::function<void()> done) override {
        InvestigationController::Instance().OpenInvestigationView(origin, kind, std::move(done));
    }
    void NoteWinningAmount() override { InvestigationController::Instance().NoteWinningAmount(); }
};

}  // namespace

GameAreaController* SettingsWiring::Table() {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
    engine::Node* area = canvas ? canvas->Find("GameArea") : nullptr;
    auto* table = area ? area->GetComponent<GameAreaController>() : nullptr;
    // A GameArea whose first card does not exist yet counts as no table, so callers never get one
    // that has not been built.
    return table && table->Card(0) ? table : nullptr;
}

void SettingsWiring::ApplySound() {
    // One stored switch drives both volumes, so sound effects and music are turned on or off
    // together.
    const float volume = GamePrefsStore::IsSoundOn() ? 1.f : 0.f;
    auto& audio = engine::audio::AudioSystem::Instance();
    audio.SetSoundVolume(volume);
    audio.SetMusicVolume(volume);
}

void SettingsWiring::Install() {
    auto& hooks = UIHooks::Get();
    hooks.playMode = [] { return static_cast<int>(GameModeState::Instance().PlayMode); };
    hooks.isLeftHandMode = [] { return HandModeManager::IsLeftHandMode(); };
    hooks.toggleHandMode = [] {
        // The table's parts listen to the hand mode and re-arrange themselves.
        HandModeManager::ToggleHandMode();
        // Stored after the toggle, so what is saved is the mode now in force. Reading it before
        // would save the old one.
        GamePrefsStore::SetLeftHandStatus(HandModeManager::IsLeftHandMode());
    };
    hooks.musicSwitchChanged = [] {
        // The volumes are set from the stored switch before the impact manager hears of the
        // change, so it finds them up to date.
        ApplySound();
        ImpactManager::Instance().OnMusicSwitchChanged();
    };
    hooks.openThemeEntry = [] { StartThemeEntry(OpenFromPage::Setting); };
    hooks.dealAfterRuleChange = [] {
        GameAreaController* table = Table();
        // False tells the caller that there was no table and so nothing was dealt, as when the
        // rules are changed from the main page before any game.
        if (!table) return false;
        // Set before the new deal starts, while the table's data still belong to the round being
        // ended.
        table->Data().SetRoundEndType(RoundEndType::change_mode);
        table->StartNewGame(NewGameMode::Deal, false);
        // The new deal replaces the saved one now: a kill before the next periodic save must not
        // bring back the game of the old rules.
        table->TimingSaveGame();
        return true;
    };
    GameEndServices::SetQuestionnaire(std::make_shared<InvestigationQuestionnaire>());
    InvestigationController::Instance().startNewGame = [](NewGameMode mode) {
        // With no table the request is dropped without a word.
        if (GameAreaController* table = Table()) table->StartNewGame(mode, false);
    };
    HandModeManager::Init();
    // The stored switch has to take effect at start-up too; otherwise a player who turned the
    // sound off would hear it until the next change.
    ApplySound();
}

}  // namespace sol
