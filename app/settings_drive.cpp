/*
 * Turns a plan such as "free:A+,B" into a place and a list of taps, and hands them to a component
 * that lives on its own node and works through them frame by frame. The component reaches the page
 * or table, clears the views in the way, opens the settings screen, presses the entries through
 * injected pointer events and at last prints the state. Each stage waits by returning from Update
 * and looking again on the next frame, so nothing here blocks the main loop. StateLine reads the
 * stored preferences next to the live state, so that a test can see whether a tap changed both.
 */
#include "app/settings_drive.h"

#include <cstdio>
#include <functional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_wiring.h"
#include "app/settings_wiring.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/audio/audio_system.h"
#include "engine/input/event_system.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "table/game_area_controller.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/game_mode_switch.h"
#include "table/modes/main_area_controller.h"
#include "table/modes/stage_data_manager.h"
#include "table/table_layout.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

// One entry to press, by node name, with the answer to the question it may raise: "A+" gives entry
// "A" and answer '+', and "A" leaves the answer at 0.
struct Tap {
    std::string entry;
    char answer = 0;  // '+', '-' or none
};

// Searches depth first in child order, so the first active node of that name wins. Inactive nodes
// are passed over, which keeps a hidden twin of an entry from being pressed.
engine::Node* FindByName(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name && root->activeInHierarchy()) return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (engine::Node* n = FindByName(root->GetChild(i), name)) return n;
    return nullptr;
}

// A view without a state counts as not opened, the same as one still loading or opening.
bool Opened(const char* view) {
    auto state = UIViewManager::Instance().GetViewState(view);
    return state && *state == UIViewState::Opened;
}

// A state machine that moves from MainPage through Table (skipped for "main"), OpenSettings and
// Taps to Done. The pause and the pending release are handled before the phase, so no phase code
// runs while a press is unfinished.
class SettingsDriver : public engine::Component {
public:
    std::string where;
    std::vector<Tap> taps;

    void Update() override {
        if (wait_ > 0) {
            --wait_;
            return;
        }
        // The release comes one frame after the press and at the same point, so the event system
        // sees a click. With a press in frame 0, the release falls in frame 1, the 30 waiting
        // frames are 2 to 31, and the next step runs in frame 32.
        if (pressed_) {
            engine::EventSystem::Instance().InjectPointerUp(pressAt_);
            pressed_ = false;
            wait_ = SettingsDrive::kFramesPerTap;
            return;
        }
        switch (phase_) {
            case Phase::MainPage:
                EnterPlace();
                break;
            case Phase::Table:
                WaitTable();
                break;
            case Phase::OpenSettings:
                OpenSettings();
                break;
            case Phase::Taps:
                NextTap();
                break;
            case Phase::Done:
                break;
        }
    }

private:
    enum class Phase { MainPage, Table, OpenSettings, Taps, Done };

    void EnterPlace() {
        if (!AppWiring::IsMainPageShown()) return;
        // Start-up notices are dismissed as a player would.
        if (UIBaseView* notice = UIViewManager::Instance().TopView()) {
            // Only a fully opened notice is closed; one still on its way in is left until a later
            // frame. Returning either way makes the checks start over, so several notices in a row
            // are closed one by one.
            if (UIViewManager::Instance().GetViewState(notice->GetName()) == UIViewState::Opened)
                notice->Close();
            return;
        }
        // No view on top is not enough, since the queue may still hold a popup to show. When no
        // such service is set, the queue is taken as empty.
        if (auto& idle = MainAreaController::Services().isPopupQueueEmpty; idle && !idle()) return;
        engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
        engine::Node* main = canvas ? canvas->Find("MainArea") : nullptr;
        auto* page = main ? main->GetComponent<MainAreaController>() : nullptr;
        if (!page) return;
        if (where == "main") {
            phase_ = Phase::OpenSettings;
            return;
        }
        if (where == "free") page->OnFreedomClick();
        else page->OnChallengeClick();
        phase_ = Phase::Table;
    }

    void WaitTable() {
        GameAreaController* table = SettingsWiring::Table();
        if (!table) return;
        if (GameModeSwitch* s = GameModeSwitch::Get(); s && s->isSwitching()) return;
        // A card that still has a tween is being dealt or moved, so the table is not at rest yet.
        for (int id = 0; id < 52; ++id)
            if (table->Card(id)->HasTween()) return;
        const GamePlayState state = table->Data().PlayState();
        // Other play states mean that the round is not open for play, so the settings screen is
        // not asked for yet.
        if (state != GamePlayState::STARTED && state != GamePlayState::PLAYING) return;
        // The new player's tip over a first table is dismissed too; it is asked for as the deal
        // ends and may still be loading.
        if (auto tip = UIViewManager::Instance().GetViewState("UIGuidanceTipView");
            tip && (*tip == UIViewState::Loading || *tip == UIViewState::Opening))
            return;
        // The table must be clear of views before the phase changes, because NextTap looks for
        // entries in whichever view is on top.
        if (UIBaseView* top = UIViewManager::Instance().TopView()) {
            if (UIViewManager::Instance().GetViewState(top->GetName()) == UIViewState::Opened) top->Close();
            return;
        }
        phase_ = Phase::OpenSettings;
    }

    void OpenSettings() {
        // The screen is asked for once; later frames only wait for it to reach Opened. Without the
        // flag each waiting frame would ask again.
        if (!opening_) {
            opening_ = true;
            if (where == "main") {
                engine::Node* canvas =
                    engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
                engine::Node* main = canvas ? canvas->Find("MainArea") : nullptr;
                if (auto* page = main ? main->GetComponent<MainAreaController>() : nullptr)
                    page->OnSettingsClick();
            } else {
                UIViewManager::Instance().Open("UISettingView");
            }
            return;
        }
        if (!Opened("UISettingView")) return;
        phase_ = Phase::Taps;
        // Gives the freshly opened screen the same pause as after a tap before the first entry is
        // pressed.
        wait_ = SettingsDrive::kFramesPerTap;
    }

    void NextTap() {
        // The answer belongs to the previous tap, so it comes before the next entry and before
        // Finish. If that tap raised no dialog, the answer is dropped and the next entry is
        // handled in this same frame.
        if (answering_) {
            answering_ = false;
            UIBaseView* dialog = UIViewManager::Instance().GetView("UIPushWindowView");
            if (dialog && Opened("UIPushWindowView")) {
                // '-' presses RightButton and '+' presses LeftButton. The press sets off its own
                // release and pause, so the next entry waits for the dialog to be dealt with.
                Press(FindByName(dialog->node(), answer_ == '-' ? "RightButton" : "LeftButton"));
                return;
            }
        }
        if (next_ >= taps.size()) {
            Finish();
            return;
        }
        // The index moves on before the lookup, so a missing entry is reported once and skipped
        // instead of being searched for forever. Nothing was pressed then, so the following entry
        // is tried on the next frame without a pause.
        const Tap& tap = taps[next_++];
        // The entry is looked for in the screen on top (the settings screen, or one opened from it).
        UIBaseView* top = UIViewManager::Instance().TopView();
        engine::Node* target = top ? FindByName(top->node(), tap.entry) : nullptr;
        if (!target) {
            std::fprintf(stderr, "settings drive: no entry %s in %s\n", tap.entry.c_str(),
                         top ? top->GetName().c_str() : "no view");
            return;
        }
        answering_ = tap.answer != 0;
        answer_ = tap.answer;
        Press(target);
    }

    void Press(engine::Node* target) {
        if (!target) return;
        const engine::Vec2 size = target->Size();
        const engine::Vec2 pivot = target->rect().pivot;
        // Finds the middle of the node in its local space, whose origin is the pivot. A 100 by 40
        // node with pivot (0, 0) gives (50, 20); with pivot (0.5, 0.5) it gives (0, 0).
        pressAt_ = target->LocalToWorld({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y});
        engine::EventSystem::Instance().InjectPointerDown(pressAt_);
        pressed_ = true;
    }

    void Finish() {
        phase_ = Phase::Done;
        std::printf("settings: %s\n", SettingsDrive::StateLine().c_str());
        // The program keeps running after this line, so without the flush a test reading from a
        // pipe might not see it.
        std::fflush(stdout);
    }

    Phase phase_ = Phase::MainPage;
    size_t next_ = 0;
    int wait_ = 0;
    bool opening_ = false;
    bool pressed_ = false;
    bool answering_ = false;
    char answer_ = 0;
    engine::Vec2 pressAt_{};
};

}  // namespace

std::string SettingsDrive::StateLine() {
    // The ordered type keeps the keys in the order they are added here, so the printed line has a
    // stable layout.
    nlohmann::ordered_json j;
    j["drawOne"] = GamePrefsStore::IsDrawOne();
    j["vegas"] = GamePrefsStore::IsVegas();
    j["sound"] = GamePrefsStore::IsSoundOn();
    j["leftHand"] = GamePrefsStore::IsLeftHandStatus();
    // "muted" and "mirrored" come from the audio system and the hand mode in force, while "sound"
    // and "leftHand" are the stored values; a mismatch shows a switch that was saved but not
    // applied, or the reverse.
    j["muted"] = engine::audio::AudioSystem::Instance().soundVolume() == 0.f;
    j["mirrored"] = HandModeManager::IsLeftHandMode();
    j["playMode"] = static_cast<int>(GameModeState::Instance().PlayMode);
    // The table keys are left out when no table has been built, so a reader must not count on
    // them.
    if (GameAreaController* table = SettingsWiring::Table()) {
        j["tableDrawOne"] = table->Data().IsDrawOne();
        j["tableVegas"] = table->Data().IsVegas();
        j["score"] = table->Data().Score();
    }
    return j.dump();
}

bool SettingsDrive::Start(const std::string& plan, std::string* why) {
    const size_t colon = plan.find(':');
    // Without a colon, substr takes the whole text, so "main" alone is a valid plan with no taps:
    // the settings screen opens and the state is printed.
    const std::string where = plan.substr(0, colon);
    if (where != "main" && where != "free" && where != "challenge") {
        if (why) *why = "the place is main, free or challenge";
        return false;
    }
    std::vector<Tap> taps;
    if (colon != std::string::npos) {
        std::stringstream ss(plan.substr(colon + 1));
        for (std::string item; std::getline(ss, item, ',');) {
            // Empty items are skipped, so "A,,B" gives two taps.
            if (item.empty()) continue;
            Tap t;
            if (item.back() == '+' || item.back() == '-') {
                t.answer = item.back();
                item.pop_back();
            }
            t.entry = item;
            taps.push_back(t);
        }
    }
    engine::Node* node = engine::Node::Create("SettingsDrive", nullptr);
    // The node has to outlast scene changes, since the driver's progress is held in its component.
    engine::Scene::Instance().DontDestroyOnLoad(node);
    auto* driver = node->AddComponent<SettingsDriver>();
    driver->where = where;
    driver->taps = std::move(taps);
    return true;
}

}  // namespace sol
