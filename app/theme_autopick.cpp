/*
 * Runs a small state machine from the frame loop: each update either counts down a pause or runs
 * the handler of the current step. A handler that finds its screen not ready returns without
 * moving on, so it is tried again on the next update. Screens and buttons are looked up by name,
 * and taps go straight to the button's click handler. The main page and the table found on the way
 * are kept for later steps, which is why the steps depend on their order.
 */
#include "app/theme_autopick.h"

#include <cstdio>
#include <cstdlib>

#include "effects/anim_manager.h"
#include "effects/impact_manager.h"
#include "effects/particle_manager.h"
#include "engine/scene/pointer_events.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "foundation/log/kp_log.h"
#include "resources/game_theme_manager.h"
#include "table/bg_animator_controller.h"
#include "table/game_area_controller.h"
#include "table/modes/game_mode_switch.h"
#include "table/modes/main_area_controller.h"
#include "ui/ui_view_manager.h"
#include "ui/views/ui_theme_views.h"

namespace sol {
namespace {

engine::Node* CanvasChild(const char* name) {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
    return canvas ? canvas->Find(name) : nullptr;
}

// Accepts null, so a lookup can be passed in directly. The result is false when the node is
// missing, has no button or the button isn't interactable; no hit test is made, so whatever is
// drawn over the button doesn't matter here.
bool Tap(engine::Node* n) {
    auto* b = n ? n->GetComponent<engine::Button>() : nullptr;
    if (!b || !b->IsInteractable()) return false;
    engine::PointerEventData e;
    b->OnPointerClick(e);
    return true;
}

// A view that is unknown or in any state but Opened counts as not open.
bool IsOpen(const char* view) {
    auto state = UIViewManager::Instance().GetViewState(view);
    return state && *state == UIViewState::Opened;
}

class ThemeAutopickDriver : public engine::Component {
public:
    std::vector<int> picks;
    std::function<void(const std::string&)> shot;
    std::function<void()> quit;

    // A pause of n skips exactly n updates: after Next(10) the next handler runs on the eleventh.
    void Update() override {
        if (wait_ > 0) {
            --wait_;
            return;
        }
        switch (step_) {
            case 0:
                OpenSettings();
                break;
            case 1:
                OpenThemes();
                break;
            case 2:
                Pick();
                break;
            case 3:
                Leave();
                break;
            case 4:
                EnterTable();
                break;
            case 5:
                Report();
                break;
            // Report leaves step_ at 6, so any updates that still come before the program ends do
            // nothing.
            default:
                break;
        }
    }

private:
    void Shot(const char* name) {
        if (shot) shot(name);
    }
    void Next(int frames) {
        ++step_;
        wait_ = frames;
    }

    void OpenSettings() {
        engine::Node* main = CanvasChild("MainArea");
        auto* page = main ? main->GetComponent<MainAreaController>() : nullptr;
        // The click must wait until the page has refreshed, is active and the "Launcher" node is
        // gone from the scene.
        if (!page || !page->refreshed() || !main->activeInHierarchy() ||
            engine::Scene::Instance().Find("Launcher"))
            return;
        // Whatever view lies on top is closed before the settings are opened. A view not yet in
        // the Opened state is left for a later update, and the return in both cases repeats the
        // check until no view is left.
        if (UIBaseView* notice = UIViewManager::Instance().TopView()) {
            if (UIViewManager::Instance().GetViewState(notice->GetName()) == UIViewState::Opened)
                notice->Close();
            return;
        }
        // The queue check is optional: when no function is set, the queue counts as empty.
        if (auto& idle = MainAreaController::Services().isPopupQueueEmpty; idle && !idle()) return;
        page_ = page;
        page->OnSettingsClick();
        Next(10);
    }

    void OpenThemes() {
        UIBaseView* settings = UIViewManager::Instance().GetView("UISettingView");
        if (!settings || !IsOpen("UISettingView")) return;
        Shot("settings");
        engine::Node* content = settings->node()->Find("ScrollView/Viewport/Content");
        // The second button is tried when the first is missing or can't be pressed.
        if (!Tap(content ? content->Find("themeButton") : nullptr))
            Tap(content ? content->Find("themeButton2") : nullptr);
        Next(5);
    }

    // Finds the theme screen in either layout, or null when neither is there. It is looked up anew
    // on each call because the screen can close between updates.
    UIThemeBaseView* ThemeView() const {
        auto* v = dynamic_cast<UIThemeBaseView*>(UIViewManager::Instance().GetView("UIThemeView"));
        if (!v) v = dynamic_cast<UIThemeBaseView*>(UIViewManager::Instance().GetView("UINewThemeView"));
        return v;
    }

    // kind indexes kLists and must be 0 to 2, which Pick ensures by comparing it with tab_ first.
    // Only an active tile that can be pressed matches.
    CardIndividualTheme* Tile(UIThemeBaseView& view, int kind, int resId) const {
        static const char* kLists[] = {"FrontScrollView", "BackScrollView", "BoardScrollView"};
        engine::Node* content = view.node()->Find(std::string(kLists[kind]) + "/Viewport/Content");
        if (!content) return nullptr;
        for (const auto& child : content->children()) {
            auto* t = child->GetComponent<CardIndividualTheme>();
            if (t && child->activeSelf() && t->resId == resId && t->couldPress) return t;
        }
        return nullptr;
    }

    void Pick() {
        // The newer layout previews a tap on its own screen: "Set" applies it and closes both.
        if (UIBaseView* show = UIViewManager::Instance().GetView("UIThemeShowView");
            show && IsOpen("UIThemeShowView")) {
            Shot("theme_preview");
            Tap(show->node()->Find("SetButton"));
            // The step stays the same, so after the pause Pick runs again and finds either the
            // preview still open or the theme screen's new state.
            wait_ = 30;
            return;
        }
        UIThemeBaseView* view = ThemeView();
        // A missing screen has two meanings. With tab_ at 0 it hasn't appeared yet and is waited
        // for; with tab_ above 0 it was already used and has since closed, so the visit is over.
        if (!view && tab_ > 0) {
            Next(5);
            return;
        }
        if (!view || !view->listsReady()) return;
        static const char* kTabs[] = {"FrontsButton", "BacksButton", "BoardsButton"};
        static const char* kShots[] = {"theme_fronts", "theme_backs", "theme_boards"};
        // Each tab in turn: shown, pictured, and its picks tapped.
        if (tab_ < 3) {
            // A tab takes two passes: the first taps it and pauses, the second takes the picture
            // and taps the picks.
            if (!tabShown_) {
                Tap(view->node()->Find(kTabs[tab_]));
                tabShown_ = true;
                wait_ = 40;  // thumbnails and previews arrive
                return;
            }
            Shot(kShots[tab_]);
            for (int id : picks) {
                // The thousands of an id give its tab: 11001 / 1000 - 11 = 0 is a front, 12003
                // gives 1 for a back and 13002 gives 2 for a board. Ids outside 11000 to 13999
                // match no tab and are passed over.
                const int kind = id / 1000 - 11;
                if (kind != tab_) continue;
                if (CardIndividualTheme* t = Tile(*view, kind, id)) {
                    Tap(t->node());
                    // Once the preview is open, the tab's remaining picks are dropped, since tab_
                    // moves on below and they aren't visited again.
                    if (UIViewManager::Instance().GetView("UIThemeShowView")) break;
                } else {
                    KPLog::LogWarning("theme autopick: no tile for " + std::to_string(id));
                }
            }
            ++tab_;
            tabShown_ = false;
            wait_ = 20;
            return;
        }
        Shot("theme_picked");
        Tap(view->node()->Find("TopBar/BackButton"));
        Next(5);
    }

    // Unwinds one screen at a time: waits for the theme screen to go, closes the settings, and
    // starts the game only when the settings view is no longer found.
    void Leave() {
        if (ThemeView()) return;
        if (UIBaseView* settings = UIViewManager::Instance().GetView("UISettingView")) {
            if (IsOpen("UISettingView")) settings->Close();
            return;
        }
        page_->OnFreedomClick();
        Next(30);
    }

    void EnterTable() {
        engine::Node* area = CanvasChild("GameArea");
        auto* table = area && area->activeInHierarchy() ? area->GetComponent<GameAreaController>() : nullptr;
        // The first card's presence shows that the table has its cards; a running mode switch must
        // also end before the pause starts.
        if (!table || !table->Card(0)) return;
        if (GameModeSwitch* s = GameModeSwitch::Get(); s && s->isSwitching()) return;
        table_ = table;
        Next(180);  // the deal and the first video frames
    }

    // Parts that can't be found are printed as 0, so the line keeps its shape.
    void Report() {
        GameThemeManager* m = GameThemeManager::Instance();
        auto* bg =
            table_ && table_->GetBg() ? table_->GetBg()->GetComponent<BgAnimatorController>() : nullptr;
        auto board = m ? m->GetCurrentBackground() : nullptr;
        std::printf("themes: front %d back %d board %d video %d effect %d\n",
                    m && m->pokerFront ? m->pokerFront->id : 0, m ? m->backThemeResId : 0,
                    board ? board->id : 0, bg && bg->videoShowing() ? 1 : 0, BoardEffectOnTable());
        std::fflush(stdout);
        Shot("table");
        // Moved on before quit is called, so the line is printed once even if quit returns and
        // updates go on.
        ++step_;
        if (quit) quit();
    }

    // The resource of the effect drawn on the table's background effect layer, 0 for none.
    int BoardEffectOnTable() const {
        engine::Node* layer = table_ ? table_->node()->Find("Bg/ParticleBgLayer") : nullptr;
        ImpactManager& impacts = ImpactManager::Instance();
        for (engine::Node* effect :
             {impacts.Particles() ? impacts.Particles()->BackgroundInstance() : nullptr,
              impacts.Anims() ? impacts.Anims()->Instance() : nullptr})
            if (layer && effect && effect->IsChildOf(layer)) return std::atoi(effect->name().c_str());
        return 0;
    }

    int step_ = 0;
    int wait_ = 0;
    // 0 to 2 for fronts, backs and boards, in the order of the name arrays; 3 once all tabs are
    // done.
    int tab_ = 0;
    bool tabShown_ = false;
    // Set by OpenSettings and used by Leave, which can't run before it.
    MainAreaController* page_ = nullptr;
    GameAreaController* table_ = nullptr;
};

}  // namespace

// Returns at once; the work happens in later updates. The node has no parent and is kept across
// scene loads, so the driver outlives a change of scene.
void ThemeAutopick::Start(std::vector<int> picks, std::function<void(const std::string&)> shot,
                          std::function<void()> quit) {
    engine::Node* node = engine::Node::Create("ThemeAutopick", nullptr);
    engine::Scene::Instance().DontDestroyOnLoad(node);
    auto* driver = node->AddComponent<ThemeAutopickDriver>();
    driver->picks = std::move(picks);
    driver->shot = std::move(shot);
    driver->quit = std::move(quit);
}

}  // namespace sol
