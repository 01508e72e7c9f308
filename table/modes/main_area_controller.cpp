/*
 * Makes the main page and wires it up. BuildMainArea takes the page from its template if that is
 * whole, and otherwise builds a plain one with the same child names, by which Refresh binds the
 * buttons. Each click handler first asks CanTap, then reports the entry, and then hands over to
 * the mode switch or the settings screen. With an animator, its events drive the rest of the
 * opening; without one, Refresh asks for the first popup itself.
 */
#include "table/modes/main_area_controller.h"

#include "engine/anim/animator.h"
#include "engine/assets/builtin_resources.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/log/kp_log.h"
#include "foundation/services.h"
#include "table/modes/game_mode_switch.h"
#include "table/modes/stage_data_manager.h"
#include "ui/ui_view_manager.h"

namespace sol {

MainAreaServices& MainAreaController::Services() { return sol::Services::Get<MainAreaServices>(); }

void MainAreaController::ResetServicesForTests() { engine::ProcessState::Reset<MainAreaServices>(); }

namespace {

// y is the offset from the parent's centre, as both anchors sit there. A button is 190 high, so
// the callers' step of 260 leaves gaps of 70.
void AddButton(engine::Node* parent, const char* name, const char* caption, float y, engine::Color color) {
    using namespace engine;
    Node* b = Node::Create(name, parent);
    b->rect().anchorMin = {0.5f, 0.5f};
    b->rect().anchorMax = {0.5f, 0.5f};
    b->rect().sizeDelta = {760, 190};
    b->rect().anchoredPosition = {0, y};
    b->AddComponent<Image>()->color = color;
    b->AddComponent<Button>();
    Node* label = Node::Create("Text", b);
    label->rect().Stretch();
    auto* text = label->AddComponent<Text>();
    text->text = caption;
    text->settings.fontSize = 72;
    text->settings.bold = true;
    text->settings.alignH = TextAlignH::Center;
    text->settings.alignV = TextAlignV::Middle;
    // The label covers the whole button; not being a raycast target, it leaves the hit to the
    // button's own Image.
    text->raycastTarget = false;
}

}  // namespace

engine::Node* MainAreaController::BuildMainArea(engine::Node* canvas) {
    using namespace engine;
    if (Node* area = FromTemplate(canvas)) return area;
    Node* area = Node::Create("MainArea", canvas);
    area->rect().Stretch();
    Node* bg = Node::Create("Bg", area);
    bg->rect().Stretch();
    bg->AddComponent<Image>()->color = Color::FromRGBA8(22, 110, 52);

    Node* title = Node::Create("Title", area);
    title->rect().anchorMin = {0, 1};
    title->rect().anchorMax = {1, 1};
    title->rect().pivot = {0.5f, 1};
    // With the anchors stretched across the width, -80 means 80 less than the parent, 40 on each
    // side. The pivot is at the top, so -220 puts the title from 220 to 480 below the parent's top
    // edge.
    title->rect().sizeDelta = {-80, 260};
    title->rect().anchoredPosition = {0, -220};
    auto* text = title->AddComponent<Text>();
    text->text = "Solitaire <size=64><color=#ffe08a>纸牌</color></size>";
    text->settings.fontSize = 110;
    text->settings.bold = true;
    text->settings.alignH = TextAlignH::Center;
    text->settings.alignV = TextAlignV::Middle;
    text->raycastTarget = false;

    // Canvas space is y up: the first button sits highest.
    AddButton(area, "Button1", "Challenge", 300, Color::FromRGBA8(214, 120, 40));
    AddButton(area, "Button2", "Free Play", 40, Color::FromRGBA8(40, 120, 200));
    AddButton(area, "Button3", "Stage Map", -220, Color::FromRGBA8(120, 80, 170));
    AddButton(area, "Button4", "Settings", -480, Color::FromRGBA8(90, 90, 90));
    area->AddComponent<MainAreaController>();
    return area;
}

engine::Node* MainAreaController::FromTemplate(engine::Node* canvas) {
    auto asset = engine::assets::As<engine::assets::JsonAsset>(
        engine::assets::BuiltinResources::Load(kTemplate, engine::assets::AssetType::Prefab));
    // Ends up as the reason in the log: it stays "missing" when nothing was loaded, FromJson gets
    // it to fill on failure, and an incomplete page sets it below.
    std::string why = "missing";
    if (asset) {
        if (auto prefab = engine::prefab::Prefab::FromJson(asset->document, &why)) {
            engine::Node* area = prefab->Instantiate(canvas, UIViewManager::Instance().prefabContext());
            const char* needed[] = {"Bg", "Button1", "Button2", "Button3", "Button4"};
            // Starts false for a null area, and the && then keeps Find from being called on it.
            bool complete = area != nullptr;
            for (const char* name : needed) complete = complete && area->Find(name);
            if (complete) {
                // The mode switch finds the page by this name, whatever the template's root is
                // called.
                area->SetName("MainArea");
                area->AddComponent<MainAreaController>();
                return area;
            }
            why = "a child is missing";
            if (area) {
                // Out of the way at once: the plain page takes the name.
                area->SetName("MainAreaDropped");
                area->SetActive(false);
                engine::Destroy(area);
            }
        }
    }
    // The page is the way into every mode: without its template it is built plainly, unanimated.
    KPLog::LogFatal(KPErrorDomain::KPErrorDomain_UI,
                    std::string(kTemplate) + " not used (" + why + "); the page is built without it");
    return nullptr;
}

engine::Routine MainAreaController::Refresh() {
    struct Binding {
        const char* name;
        void (MainAreaController::*handler)();
    };
    const Binding bindings[] = {{"Button1", &MainAreaController::OnChallengeClick},
                                {"Button2", &MainAreaController::OnFreedomClick},
                                {"Button3", &MainAreaController::OnChallengeIconClick},
                                {"Button4", &MainAreaController::OnSettingsClick}};
    for (const auto& b : bindings) {
        engine::Node* child = node()->Find(b.name);
        auto* button = child ? child->GetComponent<engine::Button>() : nullptr;
        // The handler pointer is copied, because b refers to an array that lives only as long as
        // this routine.
        if (button) button->AddListener([this, h = b.handler] { (this->*h)(); });
    }
    RefreshBg();
    co_await engine::NextFrame{};
    refreshed_ = true;
    if (auto* animator = node()->GetComponent<engine::Animator>()) {
        // The handlers hold a Ref and test it at each event, so an event that arrives after the
        // page is gone does nothing.
        engine::Ref<MainAreaController> self(this);
        animator->SetEventHandler("TriggerEventOnEnterAnimFinish", [self] {
            if (auto* page = self.get()) page->TriggerEventOnEnterAnimFinish();
        });
        animator->SetEventHandler("TriggerEventOnInAnimFinish", [self] {
            if (auto* page = self.get()) page->TriggerEventOnInAnimFinish();
        });
        // Set last, so both handlers are in place before the animation starts.
        animator->SetTrigger("Init");
    } else {
        // Without clips nothing would call the page's events: the start-up popups start at once.
        TriggerEventOnInAnimFinish();
    }
    co_await engine::NextFrame{};
}

void MainAreaController::RefreshBg() {
    engine::Node* bg = node()->Find("Bg");
    auto* image = bg ? bg->GetComponent<engine::Image>() : nullptr;
    // With no slot set, "Bg" keeps the look it has.
    if (image && Services().levelModeBoard) Services().levelModeBoard(image);
}

void MainAreaController::Trigger(const char* name) {
    // A plain page has no animator, so Show and Hide change nothing there.
    if (auto* animator = node()->GetComponent<engine::Animator>()) animator->SetTrigger(name);
}

void MainAreaController::TriggerEventOnInAnimFinish() {
    if (Services().showNextPopup) Services().showNextPopup();
}

bool MainAreaController::CanTap() const {
    // Without the slot there is no queue to wait for, so taps count.
    return !Services().isPopupQueueEmpty || Services().isPopupQueueEmpty();
}

void MainAreaController::Event(MainAreaEntry entry) {
    if (Services().onClickMainPageButton) Services().onClickMainPageButton(entry);
}

void MainAreaController::OnChallengeClick() {
    if (!CanTap()) return;
    Event(MainAreaEntry::challenge);
    // Comes before the switch, because the position source reports the current position, which may
    // still be an older section.
    StageDataManager::Instance().SelectNewestPosition();
    if (auto* s = GameModeSwitch::Get()) s->SwitchMainToGame(GameModeType::stage);
}

void MainAreaController::OnFreedomClick() {
    if (!CanTap()) return;
    Event(MainAreaEntry::freedom);
    // The stage position is left as it is: in free play the position source answers FreePlay
    // without reading it.
    if (auto* s = GameModeSwitch::Get()) s->SwitchMainToGame(GameModeType::traditional);
}

void MainAreaController::OnChallengeIconClick() {
    if (!CanTap()) return;
    Event(MainAreaEntry::challenge_icon);
    // The map opens without touching the stored game mode or the play mode.
    if (auto* s = GameModeSwitch::Get()) s->SwitchFromMainToStageView();
}

void MainAreaController::OnSettingsClick() {
    if (!CanTap()) return;
    Event(MainAreaEntry::settings);
    UIViewManager::Instance().Open(kSettingView);
}

}  // namespace sol
