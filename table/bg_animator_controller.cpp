/*
 * Builds the table's background layers and moves them from the previous board to the current one,
 * either at once or through an animator clip. InitData builds the layers and takes the current
 * board from the theme manager, so it has to run before ResetBgAppearance, which compares the
 * resource types of both boards (0 a picture, 1 a video) and picks the way. Each clip ends in a
 * handler that settles the layers and shows the board's effect. For a video, StartVideo notes in
 * wait_ what is awaited, and Update polls the player until it comes or the time limit passes.
 */
#include "table/bg_animator_controller.h"

#include "engine/anim/animator.h"
#include "engine/assets/asset.h"
#include "engine/assets/builtin_resources.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/node.h"
#include "engine/time/time.h"
#include "engine/scene/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/video/video_player.h"
#include "foundation/log/kp_log.h"
#include "table/table_services.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

constexpr int kRes = KPErrorDomain::KPErrorDomain_Res;

// Fills its parent, with raycastTarget off so that a full-size picture does not catch touches
// meant for the table.
engine::Node* Layer(const char* name, engine::Node* parent) {
    engine::Node* n = engine::Node::Create(name, parent);
    n->rect().Stretch();
    n->AddComponent<engine::Image>()->raycastTarget = false;
    return n;
}

std::string VideoText(const BackgroundThemeInfo& b) {
    return "gameBackground的video Path或resName等于0或者等于null res id: " + std::to_string(b.id) +
           ", videoPath: " + b.resPath + ", resName: " + b.resName;
}

}  // namespace

engine::Image* BgAnimatorController::backLayer() const {
    return back_ ? back_->GetComponent<engine::Image>() : nullptr;
}
engine::Image* BgAnimatorController::frontLayer() const {
    return front_ ? front_->GetComponent<engine::Image>() : nullptr;
}
engine::video::VideoPlayer* BgAnimatorController::videoPlayer() const {
    return video_ ? video_->GetComponent<engine::video::VideoPlayer>() : nullptr;
}

// Builds once: later calls find root_ set and return, so InitData can be called again for a new
// board.
void BgAnimatorController::EnsureLayers() {
    if (root_) return;
    engine::Node* root = nullptr;
    auto asset = engine::assets::BuiltinResources::Load(kTemplate, engine::assets::AssetType::Prefab);
    if (auto json = engine::assets::As<engine::assets::JsonAsset>(asset)) {
        std::string why;
        if (auto prefab = engine::prefab::Prefab::FromJson(json->document, &why))
            root = prefab->Instantiate(node(), UIViewManager::Instance().prefabContext());
        else KPLog::LogFatal(kRes, "table background template does not parse: " + why);
    }
    // A template lacking either layer is dropped as a whole. The two plain nodes carry no
    // Animator, so animator_ stays empty and ResetBgAppearance always ends in DirectShow.
    if (!root || !root->Find("BackGroundBack") || !root->Find("BackGroundFront")) {
        // Without its template the table still shows its boards, only without cross-overs.
        if (root) engine::Destroy(root);
        root = engine::Node::Create("TableBg", node());
        root->rect().Stretch();
        // Creation order is drawing order: the front layer, made later, covers the back one.
        Layer("BackGroundBack", root);
        Layer("BackGroundFront", root);
    }
    // The board lies at the back: the effects draw their layer over it.
    root->SetSiblingIndex(0);
    root_ = root;
    back_ = root->Find("BackGroundBack");
    front_ = root->Find("BackGroundFront");
    // The video lies under both layers: it shows where they are transparent.
    engine::Node* video = root->Find("BackGroundVideo");
    if (!video) {
        video = engine::Node::Create("BackGroundVideo", root);
        video->rect().Stretch();
        video->SetSiblingIndex(0);
    }
    if (!video->GetComponent<engine::RawImage>())
        video->AddComponent<engine::RawImage>()->raycastTarget = false;
    auto* player = video->GetComponent<engine::video::VideoPlayer>();
    if (!player) player = video->AddComponent<engine::video::VideoPlayer>();
    player->isLooping = true;
    // Playing is left to StartVideo, which first gives the player its file.
    player->playOnAwake = false;
    video_ = video;
    // The player and the animator keep these callbacks, so they hold a Ref, which yields null once
    // the controller is gone.
    engine::Ref<BgAnimatorController> self(this);
    player->onError = [self](const std::string& why) {
        if (auto* c = self.get()) c->VideoFailed(why);
    };
    video->SetActive(false);
    animator_ = root->GetComponent<engine::Animator>();
    if (auto* a = animator_.get()) {
        a->SetEventHandler("OnStaticToStaticAnimEnd", [self] {
            if (auto* c = self.get()) c->OnStaticToStaticAnimEnd();
        });
        a->SetEventHandler("OnStaticToVideoAnimEnd", [self] {
            if (auto* c = self.get()) c->OnStaticToVideoAnimEnd();
        });
        a->SetEventHandler("OnVideoToStaticAnimEnd", [self] {
            if (auto* c = self.get()) c->OnVideoToStaticAnimEnd();
        });
        a->SetEventHandler("OnVideoToVideoAnimEnd", [self] {
            if (auto* c = self.get()) c->OnVideoToVideoAnimEnd();
        });
        // Off until ResetBgAppearance needs a cross-over, because the clips drive the same alpha
        // groups that the code here sets by hand.
        a->SetEnabled(false);
    }
}

void BgAnimatorController::InitData(engine::Node* effectParent) {
    EnsureLayers();
    effectParent_ = effectParent;
    // Without a theme manager the board of an earlier call stays, or null if there was none.
    if (GameThemeManager* m = GameThemeManager::Instance()) gameBackground_ = m->GetCurrentBackground();
}

engine::SpritePtr BgAnimatorController::Board() const {
    GameThemeManager* m = GameThemeManager::Instance();
    return m ? m->GetBoardTheme() : nullptr;
}

// Through the layer's alpha group, which the cross-over clips animate too.
void BgAnimatorController::SetLayerAlpha(engine::Image* layer, float alpha) {
    if (!layer) return;
    auto* group = layer->node()->GetComponent<engine::CanvasGroup>();
    if (!group) group = layer->node()->AddComponent<engine::CanvasGroup>();
    group->alpha = alpha;
}

void BgAnimatorController::ShowEffect() {
    // An impactId of -1 means the board has no effect.
    if (gameBackground_ && gameBackground_->impactId != -1)
        TableServices::Effects().OnBackgroundChanged(gameBackground_->impactId, effectParent_.get());
}

// Shows the board InitData stored. The animate flag is only a wish: without a previous board or an
// animator, the change is direct.
void BgAnimatorController::ResetBgAppearance(bool animate) {
    if (!gameBackground_) {
        KPLog::LogFatal(kRes, "背景更换时gameBackground is null");
        return;
    }
    // The old board's effect does not outlive its board, even when the new one has none.
    TableServices::Effects().StopBackgroundEffects();
    GameThemeManager* m = GameThemeManager::Instance();
    BackgroundPtr pre = m ? m->GetPreBackground() : nullptr;
    engine::Animator* anim = animator_.get();
    if (!animate || !pre || !anim) return DirectShow();
    const int now = gameBackground_->resType;
    const int before = pre->resType;
    // Only types 0 and 1 have cross-over clips. With another type on either side the case is
    // logged and the layers stay as they are.
    const bool known = (now == 0 || now == 1) && (before == 0 || before == 1);
    if (!known) {
        KPLog::LogFatal(
            KPErrorDomain::HandledExeption,
            "gameBackground boardType 或者 preGameBackground boardType错误，gameBackground resId: " +
                std::to_string(gameBackground_->id) + ", preGameBackground: " + std::to_string(pre->id));
        return;
    }
    // Both boards share one player, so the old video cannot run on beside the new one. DirectShow
    // covers the change with the new board's still.
    if (now == 1 && before == 1) return DirectShow();
    anim->SetEnabled(true);
    if (now == 0 && before == 0) {
        // The front keeps the old picture at full alpha while the new one goes onto the hidden
        // back layer, so nothing jumps before the clip starts.
        SetLayerAlpha(frontLayer(), 1);
        SetLayerAlpha(backLayer(), 0);
        if (auto* b = backLayer()) b->sprite = Board();
        // Restart from rest: a cross-over still under way hands over to this one.
        anim->Play("Idle");
        anim->SetTrigger("StaticToStaticParm");
    } else if (now == 0 && before == 1) {
        // Both layers are hidden so that the old video below stays visible, while the new picture
        // waits on the back layer for the clip.
        SetLayerAlpha(backLayer(), 0);
        SetLayerAlpha(frontLayer(), 0);
        if (auto* b = backLayer()) b->sprite = Board();
        anim->Play("Idle");
        anim->SetTrigger("VideoToStaticParm");
    } else {
        SetLayerAlpha(frontLayer(), 1);
        SetLayerAlpha(backLayer(), 0);
        if (auto* b = backLayer()) b->sprite = Board();
        anim->Play("Idle");
        // No trigger is set here. Update sends StaticToVideoParm at the first video frame, so the
        // old picture stays in front until there is something to fade to.
        StartVideo(Wait::CrossFirstFrame);
    }
}

void BgAnimatorController::DirectShow() {
    if (auto* a = animator_.get()) {
        // Back to Idle before switching off, so that a cross-over cut short does not work against
        // the alphas set below.
        a->Play("Idle");
        a->SetEnabled(false);
    }
    const engine::SpritePtr board = Board();
    engine::Image* back = backLayer();
    engine::Image* front = frontLayer();
    if (back) back->sprite = board;
    if (front) front->sprite = board;
    // Both layers are opaque, which hides the video. For a video board this is the still, and
    // Update clears it at the first frame.
    SetLayerAlpha(back, 1);
    SetLayerAlpha(front, 1);
    if (gameBackground_->resType == GameThemeManager::VideoBackground) {
        StartVideo(Wait::DirectFirstFrame);
    } else if (gameBackground_->resType == GameThemeManager::StaticBackground) {
        // The previous board may have been a video, which would otherwise play on unseen behind
        // the picture.
        StopVideo();
        ShowEffect();
    } else {
        KPLog::LogFatal(254, "it should be background but appear not background: " +
                                 std::to_string(gameBackground_->resType));
    }
}

bool BgAnimatorController::StartVideo(Wait wait) {
    auto* player = videoPlayer();
    if (!player) return false;
    if (gameBackground_->resPath.empty() || gameBackground_->resName.empty()) {
        KPLog::LogFatal(kRes, VideoText(*gameBackground_));
        return false;
    }
    video_->SetActive(true);
    // The table names the file: it must stay inside the package folder.
    if (!player->SetPackageUrl({gameBackground_->resPath, gameBackground_->resName})) return false;
    player->Play();
    wait_ = wait;
    // The time limit counts from this start, not from an earlier video.
    waited_ = 0;
    videoShowing_ = false;
    return true;
}

void BgAnimatorController::StopVideo() {
    // With the wait cleared, Update no longer reacts to a late frame or a timeout of the dropped
    // video.
    wait_ = Wait::None;
    videoShowing_ = false;
    if (auto* player = videoPlayer()) {
        if (player->isPlaying()) player->Stop();
    }
    if (video_) video_->SetActive(false);
}

void BgAnimatorController::VideoFailed(const std::string& why) {
    const int id = gameBackground_ ? gameBackground_->id : 0;
    KPLog::LogFatal(kRes, "video board " + std::to_string(id) + " shows its still: " + why);
    // Read before StopVideo, which resets wait_ to None.
    const bool crossing = wait_ == Wait::CrossFirstFrame;
    StopVideo();
    // The still stays (or comes) in front.
    if (auto* front = frontLayer()) front->sprite = Board();
    SetLayerAlpha(frontLayer(), 1);
    SetLayerAlpha(backLayer(), 1);
    if (crossing)
        if (auto* a = animator_.get()) {
            // The animator was sitting in Idle for a trigger that will not come now, so it is
            // switched off again.
            a->Play("Idle");
            a->SetEnabled(false);
        }
}

void BgAnimatorController::Update() {
    if (wait_ == Wait::None) return;
    auto* player = videoPlayer();
    if (!player) return;
    // Unscaled time, so the limit still runs out while the game's time scale is zero.
    waited_ += engine::Time::unscaledDeltaTime();
    if (wait_ == Wait::Prepared) {
        if (player->isPrepared()) {
            wait_ = Wait::None;
            if (auto* a = animator_.get()) a->SetInteger("VideoToVideoParm", 2);
        }
    } else if (player->frame() >= 1) {
        const Wait w = wait_;
        // Cleared before acting, so the first frame is handled once, though later frames also
        // satisfy the test.
        wait_ = Wait::None;
        videoShowing_ = true;
        if (w == Wait::DirectFirstFrame) {
            // A direct show has no clip to fade the still, so both layers vanish at once and
            // uncover the video.
            SetLayerAlpha(backLayer(), 0);
            SetLayerAlpha(frontLayer(), 0);
        } else if (auto* a = animator_.get()) {
            a->SetTrigger("StaticToVideoParm");
        }
        return;
    }
    // The first-frame case has returned above. The wait is tested again because the Prepared
    // branch may just have ended it in this same call.
    if (wait_ != Wait::None && waited_ >= kVideoWaitSeconds) VideoFailed("no frame after 2 s");
}

void BgAnimatorController::OnStaticToStaticAnimEnd() {
    // The front takes the new picture before it turns opaque, otherwise the old board would flash
    // up again.
    if (auto* f = frontLayer()) f->sprite = Board();
    SetLayerAlpha(frontLayer(), 1);
    ShowEffect();
    if (auto* a = animator_.get()) a->SetTrigger("Exit");
}

void BgAnimatorController::OnStaticToVideoAnimEnd() {
    SetLayerAlpha(frontLayer(), 0);
    SetLayerAlpha(backLayer(), 0);
    ShowEffect();
    if (auto* a = animator_.get()) a->SetTrigger("Exit");
}

void BgAnimatorController::OnVideoToStaticAnimEnd() {
    // The video ran under the whole fade and is stopped only now that the picture covers it.
    StopVideo();
    if (auto* f = frontLayer())
        if (auto* b = backLayer()) f->sprite = b->sprite;
    SetLayerAlpha(frontLayer(), 1);
    SetLayerAlpha(backLayer(), 1);
    ShowEffect();
    if (auto* a = animator_.get()) a->SetTrigger("Exit");
}

void BgAnimatorController::OnVideoToVideoAnimEnd() {
    // Points the player at the current board's file and waits for it to be prepared; Update then
    // sets VideoToVideoParm to 2.
    if (gameBackground_ && videoPlayer() &&
        videoPlayer()->SetPackageUrl({gameBackground_->resPath, gameBackground_->resName})) {
        wait_ = Wait::Prepared;
        waited_ = 0;
    }
    ShowEffect();
}

}  // namespace sol
