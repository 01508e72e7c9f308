/*
 * Plays the solitaire table by injected pointer taps, driven by a per-frame component. Start puts
 * the driver on a node of its own; its Update first waits for the main page and enters free play,
 * then stays in the table phase until it finishes. There each pass either waits, releases the last
 * press, or asks the hint controller for the next card and presses it. Nodes are looked up afresh
 * each frame, so a page that is absent or inactive just means trying again next frame.
 */
#include "app/hint_autoplay.h"

#include <cstdio>

#include "core/game/game_session_data.h"
#include "engine/input/event_system.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "foundation/log/kp_log.h"
#include "table/game_area_controller.h"
#include "table/modes/game_mode_switch.h"
#include "table/modes/main_area_controller.h"
#include "table/table_card_view.h"
#include "table/table_layout.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

engine::Node* CanvasChild(const char* name) {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
    return canvas ? canvas->Find(name) : nullptr;
}

class HintAutoplayDriver : public engine::Component {
public:
    int target = 0;
    std::function<void()> quit;

    void Update() override {
        if (done_) return;
        switch (phase_) {
            case Phase::MainPage:
                EnterFreePlay();
                break;
            case Phase::Table:
                Play();
                break;
        }
    }

private:
    enum class Phase { MainPage, Table };

    void EnterFreePlay() {
        engine::Node* main = CanvasChild("MainArea");
        auto* page = main ? main->GetComponent<MainAreaController>() : nullptr;
        if (!page || !page->refreshed() || !main->activeInHierarchy() ||
            engine::Scene::Instance().Find("Launcher"))
            return;
        // A start-up notice is dismissed as a player would; the page answers once they are over.
        if (UIBaseView* notice = UIViewManager::Instance().TopView()) {
            if (UIViewManager::Instance().GetViewState(notice->GetName()) == UIViewState::Opened)
                notice->Close();
            return;
        }
        // An unset service counts as an empty queue, so the driver doesn't wait for it.
        if (auto& idle = MainAreaController::Services().isPopupQueueEmpty; idle && !idle()) return;
        page->OnFreedomClick();
        phase_ = Phase::Table;
    }

    // Null means "not ready, try next frame". Card 0 stands for the whole deck here: AtRest
    // dereferences all 52 cards without a check of its own.
    GameAreaController* Table() const {
        engine::Node* area = CanvasChild("GameArea");
        auto* table = area && area->activeInHierarchy() ? area->GetComponent<GameAreaController>() : nullptr;
        if (!table || !table->Card(0)) return nullptr;
        if (GameModeSwitch* s = GameModeSwitch::Get(); s && s->isSwitching()) return nullptr;
        return table;
    }

    static bool AtRest(GameAreaController& table) {
        for (int id = 0; id < 52; ++id)
            if (table.Card(id)->HasTween()) return false;
        return true;
    }

    void Play() {
        GameAreaController* table = Table();
        if (!table) return;
        // The new player's guidance tip over the first table is skipped as a player would.
        if (UIBaseView* tip = UIViewManager::Instance().GetView("UIGuidanceTipView");
            tip && played_ < target &&
            UIViewManager::Instance().GetViewState("UIGuidanceTipView") == UIViewState::Opened) {
            tip->Close();
            return;
        }
        // Down and up go out in separate passes, and the release comes before the rest check, so a
        // card that starts moving under the press can't hold it back.
        if (pressed_) {
            engine::EventSystem::Instance().InjectPointerUp(pressAt_);
            pressed_ = false;
            wait_ = HintAutoplay::kFramesPerMove;
            return;
        }
        // With a wait of 30, 29 passes return here and the 30th goes on.
        if (wait_ > 0 && --wait_ > 0) return;
        if (!AtRest(*table)) return;
        const GamePlayState state = table->Data().PlayState();
        const bool live = state == GamePlayState::STARTED || state == GamePlayState::PLAYING;
        if (!live && state != GamePlayState::FINISHED) return;  // still dealing
        if (movesBefore_ >= 0 && table->Data().MoveCount() > movesBefore_) ++played_;
        // Taps are capped as well as moves, since a tap may move nothing: a target of 5 allows 28
        // taps, and the 29th attempt ends the run. A target of 0 ends without any tap.
        if (played_ >= target || !live || ++taps_ > target * 4 + 8) {
            // The table's own answers (the menu after a deal, an offer after a move) settle
            // first, so the last frame shows them.
            if (settle_ < 0) settle_ = kSettleFrames;
            // Only passes that find the table at rest count down: 39 return and the 40th finishes.
            if (--settle_ > 0) return;
            Finish(*table);
            return;
        }
        movesBefore_ = table->Data().MoveCount();
        Press(*table);
    }

    void Press(GameAreaController& table) {
        const MoveRecord hint = table.GetHintController().FindHintMove();
        // Used unless the hint names a card to move.
        engine::Vec2 local = TableLayout::StockPosition();
        if (hint.type == OperationType::OPERATE_CARD && !hint.cardList.empty()) {
            auto* card = static_cast<TableCardView*>(hint.cardList.front());
            local = card->Position();
            // A covered card is taken by its visible strip.
            if (card->positionStatus == CardAreaType::SOLITAIRE && table.Rules().IsCoveredInTableau(card))
                local.y += 85;
        }
        // Kept in a field so that the release lands on the same point even if the card has moved.
        pressAt_ = table.GetCardRoot()->LocalToWorld(local);
        engine::EventSystem::Instance().InjectPointerDown(pressAt_);
        pressed_ = true;
    }

    void Finish(GameAreaController& table) {
        done_ = true;
        if (played_ < target)
            KPLog::LogWarning("hint autoplay stopped after " + std::to_string(played_) + " moves");
        std::printf("table: %s\n", table.Data().ToSaveEntity().dump().c_str());
        // Pushes the line out before quit runs, as piped output is usually buffered.
        std::fflush(stdout);
        // Without a callback the program runs on, and done_ keeps the driver idle.
        if (quit) quit();
    }

    static constexpr int kSettleFrames = 40;
    Phase phase_ = Phase::MainPage;
    int settle_ = -1;
    bool done_ = false;
    bool pressed_ = false;
    engine::Vec2 pressAt_{};
    int wait_ = 0;
    int played_ = 0;
    int taps_ = 0;
    // Stays -1 until the first tap, so moves already in a restored game are not counted as played.
    int movesBefore_ = -1;
};

}  // namespace

void HintAutoplay::Start(int moves, std::function<void()> quit) {
    engine::Node* node = engine::Node::Create("HintAutoplay", nullptr);
    engine::Scene::Instance().DontDestroyOnLoad(node);
    auto* driver = node->AddComponent<HintAutoplayDriver>();
    driver->target = moves;
    driver->quit = std::move(quit);
}

}  // namespace sol
