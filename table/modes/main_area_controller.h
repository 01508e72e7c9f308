#pragma once
// The main page: the challenge mode at the newest stage position, free play, the stage map and
// the settings screen. The mode switch shows and hides its "MainArea" node.
#include <functional>
#include <string>

#include "engine/routines/routine.h"
#include "engine/scene/component.h"
#include "ui/ui_define.h"

namespace engine {
class Node;
class Image;
}  // namespace engine

namespace sol {

// What the page needs of modules that are not here yet.
struct MainAreaServices {
    using Default = MainAreaServices;  // every slot unset
    // StartupPopupSequencer.IsQueueEmpty; taps do nothing while popups are queued.
    std::function<bool()> isPopupQueueEmpty;
    std::function<void()> showNextPopup;
    // SolitaireLogImpl.OnClickMainPageButton.
    std::function<void(MainAreaEntry)> onClickMainPageButton;
    // The level-mode board of the themes for "Bg".
    std::function<void(engine::Image* bg)> levelModeBoard;
};

class MainAreaController : public engine::Component {
public:
    static constexpr const char* kSettingView = "UISettingView";
    static constexpr const char* kTemplate = "ui/MainArea.prefab";

    static MainAreaServices& Services();
    static void ResetServicesForTests();
    // The page's objects ("Bg", a title, "Button1" to "Button4") under the canvas, with this
    // controller: from its template with the page's animator, else built plainly.
    static engine::Node* BuildMainArea(engine::Node* canvas);
    // The template's page, or null (logged) when it is missing, broken or lacks a child.
    static engine::Node* FromTemplate(engine::Node* canvas);

    engine::Routine Refresh();
    void RefreshBg();
    void Show() { Trigger("Show"); }
    void Hide() { Trigger("Hide"); }
    void TriggerEventOnEnterAnimFinish() { Trigger("Enter"); }
    void TriggerEventOnInAnimFinish();

    void OnChallengeClick();
    void OnFreedomClick();
    void OnChallengeIconClick();
    void OnSettingsClick();

    bool refreshed() const { return refreshed_; }

private:
    bool CanTap() const;
    void Trigger(const char* name);
    void Event(MainAreaEntry entry);
    bool refreshed_ = false;
};

}  // namespace sol
