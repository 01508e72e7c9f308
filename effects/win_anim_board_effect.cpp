/*
 * Lays out a board of card pictures in place of the table, then lets the board run its own entry,
 * clip and exit. PlayRoutine polls until the parameter document has arrived and a front texture is
 * set, builds board, groups and cards as three levels of nodes, and hands them to WinAnim05Mono.
 * From there control runs through timed routines: StartPlay, the entry, the clip, and Stop once
 * the play time is over or the effect is faded out. Each way out ends in _destroy, whose callback
 * reaches OnBoardEnd, and that shows the table panels again.
 */
#include "effects/win_anim_board_effect.h"

#include <cmath>

#include "effects/win_anim_picker.h"
#include "engine/anim/animator.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "foundation/log/kp_log.h"
#include "table/table_layout.h"
#include "table/table_theme.h"

namespace sol {
namespace {

constexpr float kPi = 3.14159265358979f;

// Starts from where the node is now, so a caller has to set the start position before calling. The
// setter holds a bare node pointer, so the owner's tweens must be killed before the node is
// destroyed.
engine::Tween MoveLocal(engine::OwnerId owner, engine::Node* n, engine::Vec2 to, float seconds) {
    const engine::Vec2 from = n->rect().anchoredPosition;
    return engine::Tweens::Move(owner, {from.x, from.y}, {to.x, to.y}, seconds,
                                [n](engine::Float2 p) {
                                    n->rect().anchoredPosition = {p.x, p.y};
                                })
        .SetEase(engine::Ease::OutSine);
}

// A centred child: its anchored position is its offset from the parent's centre.
engine::Node* Centred(const std::string& name, engine::Node* parent, engine::Vec2 at, engine::Vec2 size) {
    engine::Node* n = engine::Node::Create(name, parent);
    n->rect().anchorMin = {0.5f, 0.5f};
    n->rect().anchorMax = {0.5f, 0.5f};
    n->rect().pivot = {0.5f, 0.5f};
    n->rect().sizeDelta = size;
    n->rect().anchoredPosition = at;
    return n;
}

}  // namespace

// With r = 100, a = 0.25 gives 90 degrees and the point (100, 0), a = 0.5 gives (0, -100) and a =
// 0.75 gives (-100, 0).
engine::Vec2 WinAnim05Mono::_getProgressHeadParticlePos(float a, float r) {
    const float deg = 360.f * a;
    auto rad = [](float d) { return d * kPi / 180.f; };
    // Quadrant by quadrant, from the angle within the quadrant.
    if (deg <= 90) return {r * std::sin(rad(deg)), r * std::cos(rad(deg))};
    if (deg <= 180) return {r * std::cos(rad(deg - 90)), -r * std::sin(rad(deg - 90))};
    if (deg <= 270) return {-r * std::sin(rad(deg - 180)), -r * std::cos(rad(deg - 180))};
    return {-r * std::cos(rad(deg - 270)), r * std::sin(rad(deg - 270))};
}

void WinAnim05Mono::StartPlay(engine::Node* board, const Effect05Params& params) {
    board_ = board;
    params_ = params;
    // Fills the 52 card indices in steps of four: 0, 4, 8 up to 48, then 1, 5 and so on, each
    // index once.
    cardOrder_.clear();
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r < 13; ++r) cardOrder_.push_back(s + 4 * r);
    _initBoard();
    _comeIn();
}

void WinAnim05Mono::_initBoard() {
    pictures_.clear();
    size_t k = 0;
    // Expects the pictures exactly two levels down, as PlayRoutine builds them. A node without a
    // RawImage is skipped and uses up no card; the 53rd picture starts again with the first card.
    for (const auto& group : board_->children()) {
        for (const auto& pic : group->children()) {
            auto* img = pic->GetComponent<engine::RawImage>();
            if (!img) continue;
            pictures_.push_back(img);
            img->texture = front_;
            const UvRect uv = TableLayout::GetCardFrontUvRect(cardOrder_[k % cardOrder_.size()]);
            img->uvRect = {uv.x, uv.y, uv.width, uv.height};
            ++k;
        }
    }
}

void WinAnim05Mono::_comeIn() {
    // The play time starts together with the entry, so it includes the gathering. With a Time of
    // 5, gathered cards start their clip after 1.2 + 0.1 seconds, which leaves 3.7 seconds for it.
    engine::Routines::Start(ownerId(), _waitPlayTime());
    if (params_.inType == InType::gather) {
        _gatherCards();
        engine::Routines::Start(ownerId(), _doPartAction());
    } else {
        _playAnim();
    }
}

engine::Routine WinAnim05Mono::_waitPlayTime() {
    co_await engine::WaitSeconds{params_.Time};
    Stop();
}

void WinAnim05Mono::_gatherCards() {
    scatter_.clear();
    engine::Vec2 screen = board_->parent() ? board_->parent()->Size() : engine::Vec2{1242, 2208};
    if (screen.x <= 0 || screen.y <= 0) screen = {1242, 2208};
    // Half the screen diagonal is the distance from the centre to a corner. For 1242 x 2208 it is
    // about 1267, and a draw of 0 already puts the card at 1.2 times that, about 1520, beyond the
    // corner.
    const float d = std::sqrt(screen.x * screen.x / 4 + screen.y * screen.y / 4);
    for (engine::RawImage* img : pictures_) {
        engine::Node* n = img->node();
        const engine::Vec2 p = n->rect().anchoredPosition;
        const float f = 1 + WinAnimPicker::Instance().Draw();
        const float a = WinAnimPicker::Instance().Draw();
        const engine::Vec2 q = _getProgressHeadParticlePos(a, d * 1.2f * f);
        // Board space to the group's space (groups are neither turned nor scaled).
        const engine::Vec2 w = q - n->parent()->rect().anchoredPosition;
        n->rect().anchoredPosition = w;
        // Kept in the order of pictures_ and in group space, because the dismiss exit sends
        // picture i back to scatter_[i].
        scatter_.push_back(w);
        MoveLocal(ownerId(), n, p, GatherSeconds);
    }
}

engine::Routine WinAnim05Mono::_doPartAction() {
    // Longer than GatherSeconds, so the cards have landed before the clip starts to move them.
    co_await engine::WaitSeconds{PartActionDelay};
    _playAnim();
}

void WinAnim05Mono::_playAnim() {
    if (clipRoutine_) engine::Routines::Stop(clipRoutine_);
    clipRoutine_ = engine::Routines::Start(ownerId(), _playAnimRoutine());
}

engine::Routine WinAnim05Mono::_playAnimRoutine() {
    co_await engine::WaitSeconds{ClipDelay};
    // Without a clip the board just stands until the play time is over.
    if (!params_.AnimationClip) co_return;
    auto* a = board_->AddComponent<engine::Animator>();
    a->AddClip("default", *params_.AnimationClip, false);
    a->PlayClip("default");
}

void WinAnim05Mono::Stop() {
    // Both the play timer and OnFadedOut can call this; the flag lets the exit start only once.
    if (stopped_) return;
    stopped_ = true;
    // Has to come before _comeOut, which starts the exit routine on the same owner and would
    // otherwise have it stopped too. The animator is removed first as well, so the clip does not
    // compete with the exit tweens.
    engine::Routines::StopAll(ownerId());
    if (board_)
        if (auto* a = board_->GetComponent<engine::Animator>()) {
            a->SetController(nullptr);
            engine::Destroy(a);
        }
    _comeOut();
}

void WinAnim05Mono::_comeOut() {
    switch (params_.outType) {
        case OutType::dismiss:
            engine::Routines::Start(ownerId(), _outWithDismissAndRemove());
            break;
        case OutType::fadeout:
            engine::Routines::Start(ownerId(), _outWithFadeOutAndRemove());
            break;
        case OutType::no:
            // Here the end callback runs before Stop returns to its caller.
            _destroy();
            break;
    }
}

engine::Routine WinAnim05Mono::_outWithDismissAndRemove() {
    co_await engine::WaitSeconds{OutDelay};
    // A board that came in without gathering has no points to leave to: it stays put.
    for (size_t i = 0; i < pictures_.size() && i < scatter_.size(); ++i)
        MoveLocal(ownerId(), pictures_[i]->node(), scatter_[i], OutSeconds);
    co_await engine::WaitSeconds{OutSeconds};
    _destroy();
}

engine::Routine WinAnim05Mono::_outWithFadeOutAndRemove() {
    co_await engine::WaitSeconds{OutDelay};
    for (engine::RawImage* img : pictures_)
        engine::Tweens::Fade(ownerId(), img->color.a, 0, OutSeconds, [img](float v) { img->color.a = v; });
    co_await engine::WaitSeconds{OutSeconds};
    _destroy();
}

void WinAnim05Mono::_destroy() {
    // The tween setters point at nodes and images below the board, so they are stopped before the
    // board goes.
    engine::Tweens::KillAll(ownerId());
    if (board_) engine::Destroy(board_);
    board_ = nullptr;
    pictures_.clear();
    // Moved into a local first: this component sits on the board being destroyed, and an emptied
    // end_ cannot run a second time.
    auto end = std::move(end_);
    end_ = nullptr;
    if (end) end();
}

void WinAnimBoardEffect::ShowPanels(bool shown) {
    if (cardPanel_) cardPanel_->SetActive(shown);
    if (topInfo_) topInfo_->SetActive(shown);
}

void WinAnimBoardEffect::OnBoardEnd() {
    ShowPanels(true);
    mono_ = nullptr;
    // After a fade-out only the panels are restored here; the end action is not run.
    if (!stopped_) InvokeEnd();
}

void WinAnimBoardEffect::OnFadedOut() {
    // Set before Stop, since an exit of type `no` calls OnBoardEnd within that call. With the
    // other exits the panels stay hidden until the board has left, 0.2 + 1 seconds after Stop.
    stopped_ = true;
    if (mono_) {
        mono_->Stop();
    } else {
        ShowPanels(true);
    }
}

engine::Routine WinAnimBoardEffect::PlayRoutine(engine::Node* root, int resId, engine::Component*) {
    stopped_ = false;
    cardPanel_ = root->Find("CardPanel");
    topInfo_ = root->Find("TopInfo");
    RequestAsset(resId, engine::assets::AssetType::Text,
                 [this, life = Life(), root, resId](engine::assets::AssetPtr a) {
                     // Arriving after a stop, it would hide the table again under the win screen.
                     if (life.expired() || stopped_) return;
                     auto doc = ParseParams(a, resId);
                     // A missing or broken document is replaced by an empty object, so loading
                     // still completes and the wait below can end.
                     params_ = Effect05Params::FromJson(doc ? *doc : nlohmann::json::object());
                     RemoveCardResultParticles(root);
                     ShowPanels(false);
                     loaded_ = true;
                 });
    front_ = TableTheme::Current().front;
    if (!front_)
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "win animation {0}: no card-front picture", animId);
    while (!loaded_ || !front_) co_await engine::NextFrame{};

    engine::Node* board = Centred("WinBoard", root, {0, 0}, root->Size());
    for (size_t g = 0; g < params_.Board.size(); ++g) {
        const auto& group = params_.Board[g];
        // Groups have no size of their own; they only shift the origin for their cards. A card at
        // (10, 0) in a group at (100, 50) sits at (110, 50) on the board.
        engine::Node* gn = Centred("Group" + std::to_string(g), board, group.position, {0, 0});
        for (size_t i = 0; i < group.pictures.size(); ++i) {
            const auto& pic = group.pictures[i];
            engine::Node* pn = Centred("Card" + std::to_string(i), gn, pic.position, pic.size);
            pn->rect().rotation = pic.rotation;
            pn->AddComponent<engine::RawImage>();
        }
    }
    mono_ = board->AddComponent<WinAnim05Mono>();
    // Texture and callback must be set before StartPlay, which copies the texture into each
    // picture straight away.
    mono_->SetFrontTexture(front_);
    mono_->SetEndCallback([this, life = Life()] {
        if (!life.expired()) OnBoardEnd();
    });
    mono_->StartPlay(board, params_);
}

}  // namespace sol
