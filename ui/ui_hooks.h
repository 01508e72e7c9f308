#pragma once
// What the views call in later modules (event log, start-up popup sequence, table controller,
// click sound), registered as a service (foundation/services.h). Each later module sets its hook
// at start-up; unset hooks do nothing.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/services.h"

namespace engine {
class Node;
}

namespace sol {

// The arguments of an event, in the order the operation takes them.
using EventParams = std::vector<std::pair<std::string, std::string>>;

struct UIHooks {
    using Default = UIHooks;  // every hook unset
    // An event of the game's event catalogue by its operation name, e.g. "NewGuidanceOkClicked".
    std::function<void(const std::string& event)> logEvent;
    // The same with the operation's arguments; when set it takes every event.
    std::function<void(const std::string& event, const EventParams& params)> logEventArgs;
    // StartupPopupSequencer.ShowNextPopup.
    std::function<void()> showNextStartupPopup;
    // GameAreaController.OnRecordBreakEnd of the table.
    std::function<void()> recordBreakEnd;
    // ImpactManager.NormalBtnClicked.
    std::function<void()> normalButtonClicked;

    // The settings screen's reach into the table and the modes.
    // GameModeState.PlayMode as its number (0 main page, 1 challenge table, 2 free-play table).
    std::function<int()> playMode;
    // HandModeManager.ToggleHandMode: flips, stores and lays the table out again.
    std::function<void()> toggleHandMode;
    std::function<bool()> isLeftHandMode;
    // ImpactManager.OnMusicSwitchChanged: the stored sound switch is in force from now on.
    std::function<void()> musicSwitchChanged;
    // The running game ends by a mode change and a new one is dealt; false when no table exists.
    std::function<bool()> dealAfterRuleChange;
    // BackKeyHandler.ShowQuitConfirm with the source Setting.
    std::function<void()> showQuitConfirm;
    // The themes' entry (loading window, then the theme view of the chosen layout).
    std::function<void()> openThemeEntry;

    // The theme preview's effects. ImpactManager.StopShownBackgroundParticle and
    // StopBackgroundAnim: the preview covers the table, whose animated board would show through.
    std::function<void()> stopPreviewEffects;
    // ImpactManager.OnThemePreview on the top layer, under the preview's own object.
    std::function<void(int impactId, engine::Node* parent)> showThemePreview;
    // The preview is gone: its effect goes with it and the table's board effect shows again.
    std::function<void()> endThemePreview;

    static UIHooks& Get() { return Services::Get<UIHooks>(); }
    static void Reset() { engine::ProcessState::Reset<UIHooks>(); }
    void Log(const std::string& event, const EventParams& params = {}) const {
        if (logEventArgs) {
            logEventArgs(event, params);
        } else if (logEvent) {
            logEvent(event);
        }
    }
    void ShowNextStartupPopup() const {
        if (showNextStartupPopup) showNextStartupPopup();
    }
    int PlayMode() const { return playMode ? playMode() : 0; }
};

}  // namespace sol
