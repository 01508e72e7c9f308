#include "rewards/ui_login_reward_views.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "config/abtest/solitaire_ab.h"
#include "core/services/core_services.h"
#include "effects/win_anim_picker.h"
#include "engine/fx/particle_system.h"
#include "engine/prefab/prefab.h"
#include "engine/routines/timers.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/node.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "foundation/log/kp_log.h"
#include "resources/assets_cache.h"
#include "resources/game_theme_manager.h"
#include "resources/resources_manager.h"
#include "rewards/login_reward_manager.h"
#include "ui/localization/localization_manager.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

std::string Text(int id) { return LocalizationManager::Instance().GetText(id).value_or(""); }

template <class V, class F>
void OnClick(engine::Node* n, V* view, F step) {
    auto* b = n ? n->GetComponent<engine::Button>() : nullptr;
    if (!b) return;
    engine::Ref<V> self(view);
    b->AddListener([self, step] {
        if (auto* v = self.get()) (v->*step)();
    });
}

template <class V>
std::function<void()> Bound(V* view, void (V::*step)()) {
    engine::Ref<V> self(view);
    return [self, step] {
        if (auto* v = self.get()) (v->*step)();
    };
}

float Random01() {
    static std::mt19937 gen{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.f, 1.f)(gen);
}

}  // namespace

// --- shared ------------------------------------------------------------------------------------

engine::Node* UILoginRewardViewBase::Child(const std::string& path) const {
    return node() ? node()->Find(path) : nullptr;
}

bool UILoginRewardViewBase::ReadAnim() {
    auto* m = MsgAs<LoginRewardParamClass>();
    animId_ = m && m->_animId > 0 ? m->_animId : -1;
    thumbnailId_ = animId_ > 0 ? WinAnimPicker::Instance().GetThumbnail(animId_) : -1;
    is3d_ = animId_ > 0 && WinAnimPicker::Instance().Is3dAnim(animId_);
    return animId_ >= 1 && thumbnailId_ >= 1;
}

void UILoginRewardViewBase::LoadTextureInto(int resId, engine::RawImage* image,
                                            std::function<void(bool)> done) {
    engine::Ref<engine::RawImage> target(image);
    if (image && image->node()) image->node()->SetActive(false);
    AssetsCache::Instance().GetAssetsOfType(
        resId, engine::assets::AssetType::Object,
        [target, resId, done = std::move(done)](engine::assets::AssetPtr asset) {
            engine::TexturePtr texture = GameThemeManager::TextureOf(asset);
            if (!texture) KPLog::LogWarning("login reward: no texture for resource " + std::to_string(resId));
            // The view may have closed while the icon loaded.
            if (auto* img = target.get(); img && texture) {
                img->texture = texture;
                if (img->node()) img->node()->SetActive(true);
            }
            if (done) done(texture != nullptr);
        },
        false);
}

void UILoginRewardViewBase::SetChildVisible(engine::Node* n, bool visible, bool play) {
    if (!n) return;
    n->SetActive(visible);
    if (visible && play)
        if (auto* ps = n->GetComponent<engine::fx::ParticleSystem>()) ps->Play();
}

void UILoginRewardViewBase::SetParticleGroup(engine::Node* group, bool visible) {
    if (!group) return;
    group->SetActive(true);
    for (const auto& c : group->children()) SetChildVisible(c.get(), visible, true);
}

void UILoginRewardViewBase::ShowNextDayNote(const std::string& notePath) {
    const int n = LoginRewardManager::Instance().GetNextDaysFromToday();
    engine::Node* note = Child(notePath);
    if (!note) return;
    note->SetActive(n > 0);
    if (engine::Node* num = note->Find("NextDayNum")) {
        num->SetActive(n > 1);
        if (auto* t = num->GetComponent<engine::Text>())
            t->SetText(
                LocalizationManager::Instance().GetFormattedText(kNextDaysTextId, {std::to_string(n)}));
    }
    if (engine::Node* tomorrow = note->Find("NextDayTommorrow")) tomorrow->SetActive(n == 1);
}

void UILoginRewardViewBase::PlayOpenAnimation() {
    // A template without its clip opens at once; a fade uses the base's clip.
    engine::Animator* a = GetAnimator();
    if (openAnimationType == UIOpenEffect::Custom && (!a || !a->controller())) return OnOpened();
    UIBaseView::PlayOpenAnimation();
}

void UILoginRewardViewBase::PlayCloseAnimation() {
    engine::Animator* a = GetAnimator();
    if (closeAnimationType != UICloseEffect::Custom) return UIBaseView::PlayCloseAnimation();
    if (!a || !a->controller()) return OnClosed();
    a->SetTrigger("FadeOut");
    // Whatever the clip does, the popups go on.
    engine::Ref<UILoginRewardViewBase> self(this);
    engine::Timers::After(ownerId(), kCloseFallbackSeconds, [self] {
        auto* v = self.get();
        if (v && UIViewManager::Instance().GetViewState(v->GetName()) == UIViewState::Closing) v->OnClosed();
    });
}

void UILoginRewardViewBase::OnClosed() {
    UIBaseView::OnClosed();
    LoginRewardManager::Instance().OnRewardViewClosed();
}

// --- popup -------------------------------------------------------------------------------------

bool UILoginRewardView::Init() {
    if (!UILoginRewardViewBase::Init()) return false;
    OnClick(Child("Panel/ReceiveBtn"), this, &UILoginRewardView::CollectOnClick);
    return true;
}

void UILoginRewardView::OnOpening() {
    UILoginRewardViewBase::OnOpening();
    collected_ = false;
    if (engine::Node* n = Child("Panel/AnimID"))
        if (auto* t = n->GetComponent<engine::Text>()) t->SetText("");
    ReadAnim();
    SetChildVisible(Child("Panel/IconBg2"), is3d_, false);
    SetChildVisible(Child("Panel/IconBg"), !is3d_, false);
    SetChildVisible(Child("Panel/Icon2"), false, false);
    SetChildVisible(Child("Panel/Icon"), false, false);
    if (engine::Node* bg = Child(is3d_ ? "Panel/IconBg2" : "Panel/IconBg"))
        LoadTextureInto(is3d_ ? kIconBg3dResId : kIconBgResId, bg->GetComponent<engine::RawImage>());
    if (engine::Node* icon = Child(is3d_ ? "Panel/Icon2" : "Panel/Icon"); icon && thumbnailId_ > 0)
        LoadTextureInto(thumbnailId_, icon->GetComponent<engine::RawImage>());
    ShowNextDayNote("Panel/NextDesc");
}

void UILoginRewardView::OnOpened() {
    UILoginRewardViewBase::OnOpened();
    LoginRewardManager::Instance().OnLoginRewardViewed();
}

void UILoginRewardView::CollectOnClick() {
    if (collected_) return;
    collected_ = true;
    LoginRewardManager& m = LoginRewardManager::Instance();
    m.OnLoginRewardGetClicked();
    m.Receive();
    m.OnLoginRewardReceived();
    Close();
}

// --- gift box ----------------------------------------------------------------------------------

bool UILoginRewardBoxView::Init() {
    if (!UILoginRewardViewBase::Init()) return false;
    OnClick(Child("back"), this, &UILoginRewardBoxView::OnBackClick);
    if (engine::Node* n = Child("descText")) descText_ = n->GetComponent<engine::Text>();
    return true;
}

void UILoginRewardBoxView::RegisterAnimationEvents(engine::Animator& animator) {
    UILoginRewardViewBase::RegisterAnimationEvents(animator);
    engine::Ref<UILoginRewardBoxView> self(this);
    auto on = [self](auto f) {
        return [self, f] {
            if (auto* v = self.get()) f(*v);
        };
    };
    animator.SetEventHandler("AnimationEventInEnd", on([](UILoginRewardBoxView& v) {
                                 if (auto* a = v.GetAnimator()) a->SetTrigger("BoxJump");
                                 v.canOpenBox_ = true;
                             }));
    animator.SetEventHandler("AnimationEventReceiveReward",
                             on([](UILoginRewardBoxView& v) { v.canClose_ = true; }));
    animator.SetEventHandler("AnimationEventOpenBoxEnd", on([](UILoginRewardBoxView& v) {
                                 if (auto* t = v.descText_.get()) t->SetText(Text(kOpenedTextId));
                             }));
    animator.SetEventHandler("AnimationEventParticle1_1", on([](UILoginRewardBoxView& v) {
                                 v.PlayParticles({"particleNode1/particle1_12"});
                             }));
    animator.SetEventHandler("AnimationEventParticle1_2", on([](UILoginRewardBoxView& v) {
                                 v.PlayParticles({"particleNode1/particle1_11"});
                             }));
    animator.SetEventHandler("AnimationEventParticle2_1", on([](UILoginRewardBoxView& v) {
                                 v.PlayParticles({"particleNode2/particle2_1", "particleNode2/particle2_2",
                                                  "particleNode2/particle2_3"});
                             }));
    animator.SetEventHandler("AnimationEventParticle2_2", on([](UILoginRewardBoxView& v) {
                                 v.PlayParticles({"particleNode2/particle2_4", "particleNode2/particle2_5"});
                             }));
    animator.SetEventHandler("AnimationEventParticle2_3", on([](UILoginRewardBoxView& v) {
                                 v.PlayParticles({"particleNode2/particle2_6", "particleNode2/particle2_7"});
                             }));
    animator.SetEventHandler("AnimationEventParticle2_4", on([](UILoginRewardBoxView& v) {
                                 v.PlayParticles({"particleNode2/particle2_8"});
                             }));
}

void UILoginRewardBoxView::PlayParticles(std::initializer_list<const char*> names) {
    for (const char* n : names) SetChildVisible(Child(n), true, true);
}

void UILoginRewardBoxView::OnOpening() {
    UILoginRewardViewBase::OnOpening();
    if (!ReadAnim()) return;
    LoginRewardManager& m = LoginRewardManager::Instance();
    // The box grants as soon as it is shown: the collect event counts the records before it.
    m.OnLoginRewardReceived();
    m.Receive();
    m.SetLoginRewardOpened(false);
    canOpenBox_ = canClose_ = false;
    if (auto* t = descText_.get()) t->SetText(Text(kDescTextId));
    ShowNextDayNote("Note/NextDesc");
    if (engine::Node* bg = Child("Reward/rewardAnimIconBg"))
        LoadTextureInto(is3d_ ? kIconBg3dResId : kIconBgResId, bg->GetComponent<engine::RawImage>());
    if (engine::Node* icon = Child("Reward/rewardAnimIcon"))
        LoadTextureInto(thumbnailId_, icon->GetComponent<engine::RawImage>());
    for (const char* g : {"particleNode1", "particleNode2"})
        if (engine::Node* group = Child(g))
            for (const auto& c : group->children()) c->SetActive(false);
    // The box's look: the template's, or one of two drawn at random.
    int look = CoreServices::Config().GetInt("login_reward_gift_type", 0);
    if (look == 2) look = Random01() < 0.5f ? 1 : 2;
    if (look == 2) {
        if (engine::Node* b = Child("Holder/box1"))
            if (auto* img = b->GetComponent<engine::Image>())
                img->color = engine::Color::FromRGBA8(60, 120, 210);
        if (engine::Node* b = Child("Holder/box2"))
            if (auto* img = b->GetComponent<engine::Image>())
                img->color = engine::Color::FromRGBA8(120, 200, 255);
    }
}

void UILoginRewardBoxView::OnOpened() {
    UILoginRewardViewBase::OnOpened();
    if (animId_ < 1) return Close();
    SolitaireAb::ABLogFeatureAction("feature-7hpqjun81", "rewardpage_showed", 1);
    LoginRewardManager::Instance().OnLoginRewardViewed();
}

void UILoginRewardBoxView::OnBackClick() {
    engine::Animator* a = GetAnimator();
    if (!a) return Close();
    if (a->IsInState("boxJump") && canOpenBox_) {
        canOpenBox_ = false;
        LoginRewardManager::Instance().OnLoginRewardGetClicked();
        a->SetTrigger("OpenBox");
        LoginRewardManager::Instance().SetLoginRewardOpened(true);
    } else if (a->IsInState("OpenBox") && canClose_) {
        Close();
    }
}

// --- spin reel ---------------------------------------------------------------------------------

void SpinRewardItem::RefreshDisplay(std::function<void(int)> callback) {
    loadFinishCallback_ = std::move(callback);
    engine::Node* iconNode = node()->Find("icon/Icon");
    engine::Node* bgNode = node()->Find("IconBg");
    if (iconNode) iconNode->SetActive(false);
    if (bgNode) bgNode->SetActive(false);
    if (animId <= 0) return;
    const bool is3d = WinAnimPicker::Instance().Is3dAnim(animId);
    if (bgNode)
        UILoginRewardViewBase::LoadTextureInto(
            is3d ? UILoginRewardViewBase::kIconBg3dResId : UILoginRewardViewBase::kIconBgResId,
            bgNode->GetComponent<engine::RawImage>());
    engine::Ref<SpinRewardItem> self(this);
    const int id = animId;
    UILoginRewardViewBase::LoadTextureInto(WinAnimPicker::Instance().GetThumbnail(id),
                                           iconNode ? iconNode->GetComponent<engine::RawImage>() : nullptr,
                                           [self, id](bool) {
                                               // An icon that arrives empty counts: the reel must not wait
                                               // for it.
                                               if (auto* item = self.get(); item && item->loadFinishCallback_)
                                                   item->loadFinishCallback_(id);
                                           });
}

std::vector<SpinRewardItem*> SpinRewardController::Items() const {
    std::vector<SpinRewardItem*> out;
    for (const auto& r : itemList_)
        if (auto* n = r.get())
            if (auto* item = n->GetComponent<SpinRewardItem>()) out.push_back(item);
    return out;
}

void SpinRewardController::StartLoad(std::function<void()> callback, int animId) {
    if (callback) loadFinishCallback_ = std::move(callback);
    std::vector<int> spares;
    for (const WinAnimModel& r : WinAnimPicker::Instance().Rows()) spares.push_back(r.id);
    reel_.Reset(SpinReel::BuildOrder(animId, spares, Random01), animId);
    itemLoadFinishList_.clear();
    loadReported_ = false;
    accumulated_ = 0;
    const int generation = ++generation_;
    engine::Ref<SpinRewardController> self(this);
    // The item template ships among the built-in resources, not in a bundle.
    auto answer = [self, generation](engine::assets::AssetPtr asset,
                                     const std::vector<engine::assets::AssetPtr>*, const std::any&) {
        if (auto* c = self.get(); c && c->generation_ == generation) c->OnTemplate(std::move(asset));
    };
    if (ResourcesManager* resources = ResourcesManager::Instance())
        resources->LoadResourcesAsync(kItemTemplateResId, answer, {}, engine::assets::AssetType::Prefab);
    else answer(nullptr, nullptr, {});
    // Icons that never come (a resource not downloaded) do not keep the reel from spinning.
    engine::Timers::After(ownerId(), kLoadTimeoutSeconds, [self, generation] {
        auto* c = self.get();
        if (!c || c->generation_ != generation || c->loadReported_) return;
        KPLog::LogWarning("spin reel: icons not all in after 5 s; the reel goes on without them");
        c->ReportLoaded();
    });
}

void SpinRewardController::OnTemplate(engine::assets::AssetPtr asset) {
    for (auto it = itemList_.rbegin(); it != itemList_.rend(); ++it)
        if (auto* n = it->get()) engine::Destroy(n);
    itemList_.clear();
    engine::Node* container = node()->Find("Reel/container");
    auto json = engine::assets::As<engine::assets::JsonAsset>(asset);
    std::string why;
    std::optional<engine::prefab::Prefab> prefab;
    if (json) prefab = engine::prefab::Prefab::FromJson(json->document, &why);
    if (!container || !prefab) {
        KPLog::LogFatal(
            -2, "spin reel: item template " + std::to_string(kItemTemplateResId) + " unusable " + why);
        return;
    }
    engine::Ref<SpinRewardController> self(this);
    const std::vector<int>& ids = reel_.AnimIds();
    for (size_t i = 0; i < ids.size(); ++i) {
        engine::Node* n = prefab->Instantiate(container, UIViewManager::Instance().prefabContext());
        if (!n) continue;
        n->SetName("item" + std::to_string(i));
        n->rect().scale = {1, 1};
        itemList_.push_back(n);
        auto* item = n->GetComponent<SpinRewardItem>();
        if (!item) item = n->AddComponent<SpinRewardItem>();
        item->index = static_cast<int>(i);
        item->animId = ids[i];
        item->RefreshDisplay([self](int id) {
            if (auto* c = self.get()) c->OnIconLoaded(id);
        });
    }
    ApplyPositions();
}

void SpinRewardController::OnIconLoaded(int animId) {
    if (std::find(itemLoadFinishList_.begin(), itemLoadFinishList_.end(), animId) ==
        itemLoadFinishList_.end())
        itemLoadFinishList_.push_back(animId);
    if (itemLoadFinishList_.size() >= reel_.AnimIds().size()) ReportLoaded();
}

void SpinRewardController::ReportLoaded() {
    if (loadReported_) return;
    loadReported_ = true;
    if (auto done = loadFinishCallback_) done();
}

void SpinRewardController::StartSpin(std::function<void()> callback) { reel_.StartSpin(std::move(callback)); }

void SpinRewardController::SetAnimItemVisible(int animId, bool visible) {
    for (SpinRewardItem* item : Items()) {
        if (item->animId != animId) continue;
        if (engine::Node* n = item->node()->Find("bg")) n->SetActive(visible);
        if (engine::Node* n = item->node()->Find("icon")) n->SetActive(visible);
    }
}

void SpinRewardController::SetAllItemsVisible(bool visible) {
    for (const auto& r : itemList_)
        if (auto* n = r.get()) n->SetActive(visible);
}

void SpinRewardController::ApplyPositions() {
    const std::vector<float>& ys = reel_.Ys();
    for (size_t i = 0; i < itemList_.size() && i < ys.size(); ++i) {
        engine::Node* n = itemList_[i].get();
        if (!n) continue;
        n->rect().anchoredPosition = {0, ys[i]};
        // The engine does not clip: items fade out with their distance from the window.
        auto* group = n->GetComponent<engine::CanvasGroup>();
        if (!group) group = n->AddComponent<engine::CanvasGroup>();
        group->alpha = std::clamp(1.f - (std::fabs(ys[i]) - 60.f) / 360.f, 0.f, 1.f);
    }
}

void SpinRewardController::Update() {
    if (itemList_.empty()) return;
    // Fixed ticks, whatever the frame rate: a slow frame catches up, at most a few ticks at once.
    accumulated_ =
        std::min(accumulated_ + static_cast<double>(engine::Time::deltaTime()), SpinReel::kStepSeconds * 8);
    while (accumulated_ >= SpinReel::kStepSeconds) {
        accumulated_ -= SpinReel::kStepSeconds;
        if (reel_.IsRotating()) reel_.Step();
        else reel_.IdleStep();
    }
    ApplyPositions();
}

bool UILoginRewardSpinView::Init() {
    if (!UILoginRewardViewBase::Init()) return false;
    OnClick(Child("spinBtn"), this, &UILoginRewardSpinView::OnSpinBtnClick);
    OnClick(node(), this, &UILoginRewardSpinView::OnCloseClick);
    if (engine::Node* n = Child("descText")) descText_ = n->GetComponent<engine::Text>();
    controller_ = node()->GetComponent<SpinRewardController>();
    return true;
}

void UILoginRewardSpinView::RegisterAnimationEvents(engine::Animator& animator) {
    UILoginRewardViewBase::RegisterAnimationEvents(animator);
    animator.SetEventHandler("StartSpinInSpinView", Bound(this, &UILoginRewardSpinView::StartSpinInSpinView));
    animator.SetEventHandler("AnimationEventReceiveReward",
                             Bound(this, &UILoginRewardSpinView::OnRewardClip));
    engine::Ref<UILoginRewardSpinView> self(this);
    animator.SetEventHandler("OnRewardFinish", [self] {
        if (auto* v = self.get()) v->canClose_ = true;
    });
}

void UILoginRewardSpinView::ShowGroups(bool g1, bool g2, bool g3) {
    SetParticleGroup(Child("particleNode1"), g1);
    SetParticleGroup(Child("particleNode2"), g2);
    SetParticleGroup(Child("particleNode3"), g3);
}

void UILoginRewardSpinView::OnOpening() {
    UILoginRewardViewBase::OnOpening();
    if (!ReadAnim()) return;
    SetChildVisible(Child("particleButton"), false, false);
    isLoadFinish_ = canClose_ = isSpinBtnClicked_ = received_ = false;
    ShowGroups(false, false, false);
    if (engine::Node* bg = Child("Reward/rewardAnimIconBg"))
        LoadTextureInto(is3d_ ? kIconBg3dResId : kIconBgResId, bg->GetComponent<engine::RawImage>());
    if (engine::Node* icon = Child("Reward/rewardAnimIcon"))
        LoadTextureInto(thumbnailId_, icon->GetComponent<engine::RawImage>());
    if (auto* c = controller_.get()) c->StartLoad(Bound(this, &UILoginRewardSpinView::OnLoadFinish), animId_);
    ShowNextDayNote("Note/NextDesc");
    if (auto* t = descText_.get()) t->SetText(Text(kDescTextId));
}

void UILoginRewardSpinView::OnOpened() {
    UILoginRewardViewBase::OnOpened();
    if (animId_ < 1) return Close();
    LoginRewardManager::Instance().OnLoginRewardViewed();
}

void UILoginRewardSpinView::OnLoadFinish() {
    isLoadFinish_ = true;
    if (auto* a = GetAnimator()) a->SetTrigger("In");
    SetChildVisible(Child("particleButton"), true, true);
    ShowGroups(true, false, false);
}

void UILoginRewardSpinView::OnSpinBtnClick() {
    if (!isLoadFinish_ || !controller_ || isSpinBtnClicked_) return;
    isSpinBtnClicked_ = true;
    if (engine::Node* n = Child("spinBtn"))
        if (auto* b = n->GetComponent<engine::Button>()) b->interactable = false;
    LoginRewardManager::Instance().OnLoginRewardGetClicked();
    ShowGroups(false, true, false);
    SetChildVisible(Child("particleButton"), false, false);
    engine::Animator* a = GetAnimator();
    if (a && a->controller()) a->SetTrigger("Spin");
    else StartSpinInSpinView();
}

void UILoginRewardSpinView::StartSpinInSpinView() {
    auto* c = controller_.get();
    if (!c || !isSpinBtnClicked_) return;
    c->StartSpin(Bound(this, &UILoginRewardSpinView::OnSpinFinish));
    if (auto* a = GetAnimator()) {
        a->SetTrigger("UpFrame");
        a->SetTrigger("BackRoundFast");
    }
}

void UILoginRewardSpinView::OnSpinFinish() {
    engine::Animator* a = GetAnimator();
    if (animId_ <= 0) return;
    if (!a || !a->controller()) {
        // No clip to grant at its moment: grant now and let the player close.
        OnRewardClip();
        canClose_ = true;
        return;
    }
    a->SetTrigger("UpFrameStop");
    engine::Ref<UILoginRewardSpinView> self(this);
    engine::Timers::After(ownerId(), kRevealDelaySeconds, [self] {
        auto* v = self.get();
        if (!v) return;
        if (auto* c = v->controller_.get()) c->SetAnimItemVisible(v->animId_, false);
        if (auto* an = v->GetAnimator()) an->SetTrigger("SpinFinish");
        if (auto* t = v->descText_.get()) t->SetText(Text(kFinishedTextId));
        v->ShowGroups(false, false, true);
    });
}

void UILoginRewardSpinView::OnRewardClip() {
    if (received_) return;
    received_ = true;
    LoginRewardManager::Instance().Receive();
    LoginRewardManager::Instance().OnLoginRewardReceived();
}

void UILoginRewardSpinView::OnCloseClick() {
    if (canClose_) Close();
}

void UILoginRewardSpinView::OnBackPressed() {
    // Mid-spin the back key waits for the reward; before the spin, or after, it closes.
    if (isSpinBtnClicked_ && !canClose_) return;
    Close();
}

}  // namespace sol
