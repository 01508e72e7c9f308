#include "rewards/ui_giving_present_view.h"

#include <algorithm>

#include "config/abtest/solitaire_ab.h"
#include "core/player/user_behaviour_counters.h"
#include "core/player/user_data_db.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "foundation/log/kp_log.h"
#include "resources/game_theme_manager.h"
#include "rewards/activity_mgr.h"
#include "rewards/background_gift_manager.h"
#include "table/game_area_controller.h"
#include "ui/localization/localization_manager.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

template <class F>
void OnClick(engine::Node* root, const char* path, F&& f) {
    engine::Node* n = root->Find(path);
    if (auto* b = n ? n->GetComponent<engine::Button>() : nullptr) b->AddListener(std::forward<F>(f));
}

}  // namespace

bool UIGivingPresentView::Init() {
    if (!UIBaseView::Init()) return false;
    engine::Ref<UIGivingPresentView> self(this);
    OnClick(node(), "Panel/okButton", [self] {
        if (auto* v = self.get()) v->OnOkClick();
    });
    OnClick(node(), "Panel/refreshBackgroundButton", [self] {
        if (auto* v = self.get()) v->OnUseNowClick();
    });
    if (engine::Node* n = node()->Find("Panel/content")) content_ = n->GetComponent<engine::Text>();
    if (engine::Node* n = node()->Find("Panel/giftBackgroundImage"))
        giftBackgroundImage_ = n->GetComponent<engine::RawImage>();
    return true;
}

std::string UIGivingPresentView::NextGiftText(int winCount, std::vector<int> thresholds) {
    std::sort(thresholds.begin(), thresholds.end());
    auto it = std::find(thresholds.begin(), thresholds.end(), winCount);
    if (it == thresholds.end() || *it == 0 || it + 1 == thresholds.end()) return "";
    return LocalizationManager::Instance().GetFormattedText(kNextGiftTextId,
                                                            {std::to_string(*(it + 1) - *it)});
}

void UIGivingPresentView::OnOpening() {
    UIBaseView::OnOpening();
    answered_ = false;
    BackgroundGiftManager* gifts = BackgroundGiftManager::Instance();
    winCount_ = gifts ? gifts->GetWinningAmount() : 0;
    if (auto* t = content_.get())
        t->SetText(NextGiftText(
            winCount_, gifts ? gifts->Thresholds() : ActivityMgr::Instance().GetBackgroundGameNumList()));
    resId_ = ActivityMgr::Instance().GetEffectId(winCount_);
    if (resId_ == 0) {
        KPLog::LogFatal(kFatalDomain, "UIGivingPresentView InitView() no res: " + std::to_string(0));
        return;
    }
    const int resId = resId_;
    engine::Ref<UIGivingPresentView> self(this);
    GameThemeManager::RequestTheme(resId, [self, resId](engine::assets::AssetPtr asset) {
        // The view may have closed before the picture arrived.
        auto* v = self.get();
        if (!v) return;
        engine::TexturePtr texture = GameThemeManager::TextureOf(asset);
        if (!texture) {
            KPLog::LogFatal(kFatalDomain,
                            "UIGivingPresentView InitView() RequestTheme no res: " + std::to_string(resId));
            return;
        }
        if (auto* img = v->giftBackgroundImage_.get()) img->texture = texture;
    });
    UserDataDB::Instance().SetResourceUnlockStatus(resId, ActivityMgr::Shown);
}

void UIGivingPresentView::OnOkClick() {
    if (answered_) return;
    answered_ = true;
    Close();
    GameThemeManager::SetBackgroundStatus(resId_, 1);
}

void UIGivingPresentView::OnUseNowClick() {
    if (answered_) return;
    answered_ = true;
    if (GameThemeManager* themes = GameThemeManager::Instance()) {
        if (BackgroundPtr bg = themes->GetBackgroundByResId(resId_)) {
            themes->RefreshBoard(false, bg, [](bool ok) {
                if (!ok) return;
                if (GameAreaController* area = UIViewManager::Instance().GameArea())
                    area->ResetCardAndBgAppearance(true);
            });
        }
    }
    UserBehaviourCounters::MarkThemeChanged();
    BackgroundGiftManager::RefreshThemeChangeCycle();
    Close();
    GameThemeManager::SetBackgroundStatus(resId_, 0);
    SolitaireAb::ABLogFeatureAction(BackgroundGiftManager::kAbFeature, "use_num", 1);
}

void UIGivingPresentView::OnClosed() {
    UIBaseView::OnClosed();
    // The back key, OK and use now all end here: the new game starts once.
    if (BackgroundGiftManager* gifts = BackgroundGiftManager::Instance()) gifts->OnGiftViewClosed();
}

}  // namespace sol
