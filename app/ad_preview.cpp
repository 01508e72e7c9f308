/*
 * Adds a node that outlives scene changes, whose component watches the table frame by frame. Once
 * a deal is in play and no view is open, it performs one action chosen by kind. Progress goes to
 * stdout, flushed line by line so that a run can be followed while it lasts.
 */
#include "app/ad_preview.h"

#include <cstdio>

#include "analytics/ads/ad_units.h"
#include "core/game/game_session_data.h"
#include "engine/routines/timers.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "foundation/log/kp_log.h"
#include "foundation/services.h"
#include "rewards/rewarded_video.h"
#include "table/bottom_menu_view.h"
#include "table/game_area_controller.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

class AdPreviewDriver : public engine::Component {
public:
    std::string kind;

    void Update() override {
        engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
        engine::Node* area = canvas ? canvas->Find("GameArea") : nullptr;
        auto* table = area && area->activeInHierarchy() ? area->GetComponent<GameAreaController>() : nullptr;
        // False while the table is missing, hidden or not in play, which lets the next deal count
        // as new.
        const bool dealt = table && table->Data().PlayState() == GamePlayState::STARTED;
        // Each finished deal, so a run shows whether the deal waited for the ad.
        if (dealt && !wasDealt_) {
            std::printf("ad preview: deal %d\n", ++deals_);
            std::fflush(stdout);
        }
        wasDealt_ = dealt;
        // Placed after the deal count, which goes on once the single action is done.
        if (done_ || !dealt) return;
        if (UIViewManager::Instance().GetViewState("UIGuidanceTipView") == UIViewState::Opened) {
            UIViewManager::Instance().GetView("UIGuidanceTipView")->Close();
            return;
        }
        // settle_ grows only on frames without an open view, because || stops before it otherwise;
        // the 60th such frame goes on.
        if (!UIViewManager::Instance().HasNoOpenView() || ++settle_ < kSettleFrames) return;
        done_ = true;
        if (kind == "banner") {
            BottomMenuController::Instance().CloseMenu();
        } else if (kind == "interstitial") {
            table->StartNewGame(NewGameMode::Deal, false);
        } else {
            const std::string unit = AdUnits::Rewarded();
            IRewardedVideo& video = Services::Get<IRewardedVideo>();
            video.Load(unit);
            // Leaves the load one second. The unit is copied, since the callback outlives this
            // call.
            engine::Timers::After(ownerId(), 1.0, [unit] {
                Services::Get<IRewardedVideo>().Show(unit, [](bool earned) {
                    std::printf("rewarded video: %s\n", earned ? "earned" : "not earned");
                    std::fflush(stdout);
                });
            });
        }
    }

private:
    static constexpr int kSettleFrames = 60;
    bool done_ = false;
    bool wasDealt_ = false;
    int deals_ = 0;
    int settle_ = 0;
};

}  // namespace

bool AdPreview::IsKind(const std::string& kind) {
    return kind == "banner" || kind == "interstitial" || kind == "rewarded";
}

// A kind that IsKind refuses would end in the rewarded branch, so it is to be tested beforehand.
void AdPreview::Start(const std::string& kind) {
    engine::Node* node = engine::Node::Create("AdPreview", nullptr);
    engine::Scene::Instance().DontDestroyOnLoad(node);
    node->AddComponent<AdPreviewDriver>()->kind = kind;
}

}  // namespace sol
