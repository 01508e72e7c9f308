#include "effects/win_anim_mgr.h"

#include "config/db/table_mapping.h"
#include "config/quillon/kp_quillon.h"
#include "core/game/game_session_data.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "foundation/log/kp_log.h"
#include "effects/win_anim_factory.h"
#include "effects/win_anim_material_effect.h"
#include "engine/scene/scene.h"
#include "effects/win_anim_picker.h"
#include "resources/update_mgr.h"
#include "table/table_card_view.h"
#include "ui/ui_view_manager.h"
#include "ui/ui_hooks.h"

namespace sol {
namespace {

std::optional<WinAnimModel> ConfigRow(int id) {
    try {
        auto db = KPQuillon::GetReadOnlySqLiteConnection();
        if (!db) return std::nullopt;
        return TableMapping<WinAnimModel>::Find(*db, id);
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "WinAnimModel read failed: {0}",
                        std::string(e.what()));
        return std::nullopt;
    }
}

}  // namespace

WinAnimMgr* WinAnimMgr::AttachTo(engine::Node* gameArea) {
    if (!gameArea) return nullptr;
    if (auto* m = gameArea->GetComponent<WinAnimMgr>()) return m;
    // The 3D effects show in front of the table and below the views.
    if (!engine::Scene::Instance().FindWithTag(WinAnimMaterialEffect::CameraTag)) {
        engine::Node* camera = engine::Node::Create("MainCamera", gameArea->parent());
        camera->SetTag(WinAnimMaterialEffect::CameraTag);
        camera->rect().anchorMin = {0, 0};
        camera->rect().anchorMax = {1, 1};
        camera->rect().sizeDelta = {0, 0};
        if (gameArea->parent()) camera->SetSiblingIndex(gameArea->GetSiblingIndex() + 1);
    }
    return gameArea->AddComponent<WinAnimMgr>();
}

void WinAnimMgr::Awake() {
    instance_ = this;
    if (!rowSource) rowSource = defaultRowSource;
    if (!picker) picker = defaultPicker;
    WinAnimPicker::Instance().Init();
    TableServices::SetWinAnim(this);
}

void WinAnimMgr::OnDestroy() {
    engine::Routines::StopAll(ownerId());
    engine::Tweens::KillAll(ownerId());
    if (instance_ == this) {
        instance_ = nullptr;
        TableServices::SetWinAnim(nullptr);
    }
}

std::optional<WinAnimModel> WinAnimMgr::Row(int id) const {
    return rowSource ? rowSource(id) : ConfigRow(id);
}

void WinAnimMgr::PlayWinAnim(const WinPiles& piles, std::function<void()> done) {
    engine::Tweens::SetCapacity(200, 200);
    done_ = std::move(done);
    animId = picker ? picker() : WinAnimPicker::Instance().PickWinAnimId();
    if (animId < 1) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "GameConfig error: no flycard_rule.");
        RunDoneNow();
        return;
    }
    OnWinAnimBegin(animId);
    auto row = Row(animId);
    if (!row) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "WinAnimModel error: no ID: {0}.", animId);
        RunDoneNow();
        return;
    }
    if (row->res < 1) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption,
                        "WinAnimModel error: res is wrong fill, animId:{0}, resId:{1}.", animId, row->res);
        RunDoneNow();
        return;
    }
    if (!UpdateMgr::IsRemoteResDownloaded(row->res)) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption,
                        "WinAnimModel error: remote res download fail, animId:{0}  resId:{1}.", animId,
                        row->res);
        if (!UseFallback(row)) return;
    }
    std::unique_ptr<IWinAnim> anim = CreateWinAnim(row->type);
    if (!anim && animId != FallbackAnimId) {
        // An unknown type would leave the win without an animation and without an end.
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "WinAnimModel error: unknown type {0}, animId:{1}.",
                        row->type, animId);
        if (!UseFallback(row)) return;
        anim = CreateWinAnim(row->type);
    }
    if (!anim) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "WinAnimModel error: unknown type {0}, animId:{1}.",
                        row->type, animId);
        RunDoneNow();
        return;
    }
    engine::Routines::StopAll(ownerId());
    retired_ = std::move(curAnim);
    curAnim = std::move(anim);
    piles_ = piles;
    curAnim->Play(
        piles, animId, [this] { OnWinAnimEnd(); }, row->res, this);
    isPlaying = true;
    const int limitMs = row->time > 0 ? row->time : BuiltInTimeMs;
    engine::Routines::Start(ownerId(), PlayTimeLimit(static_cast<float>(limitMs) / 1000.0f));
    GamePrefsStore::MarkFlyAnimPlayed(animId);
}

bool WinAnimMgr::UseFallback(std::optional<WinAnimModel>& row) {
    animId = FallbackAnimId;
    row = Row(FallbackAnimId);
    if (row) return true;
    KPLog::LogFatal(KPErrorDomain::HandledExeption, "WinAnimModel error: no ID: {0}.", FallbackAnimId);
    RunDoneNow();
    return false;
}

void WinAnimMgr::RunDoneNow() {
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

void WinAnimMgr::OnWinAnimBegin(int id) {
    GameSessionData::Instance().SetWinAnimId(id);
    GameSessionData::Instance().SetLastWinAnimId(id);
    UIHooks::Get().Log("CardFlyViewed", {{"anim_id", std::to_string(id)}});
    if (flyCardBegin) flyCardBegin();
}

void WinAnimMgr::OnWinAnimEnd() {
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done();
    // After a stop the animation is retired already and may be the caller (its fade-out hook).
    if (curAnim) retired_ = std::move(curAnim);
    UIHooks::Get().Log("CardFlyEnded");
    isPlaying = false;
}

engine::Routine WinAnimMgr::PlayTimeLimit(float seconds) {
    co_await engine::WaitSeconds{seconds};
    if (!isPlaying) co_return;
    isPlaying = false;
    // Such an animation plays for its row's time and ends through its fade-out.
    if (curAnim && curAnim->EndsOnFadeOut()) {
        StopWinAnim();
        co_return;
    }
    // The skip view stays over the stopped animation and the player's skip ends the game; only
    // without the view does the game end follow the fade-out by itself.
    const auto skip = UIViewManager::Instance().GetViewState("UIFlyAnimSkipView");
    const bool skipShown = skip == UIViewState::Opening || skip == UIViewState::Opened;
    auto done = std::move(done_);
    done_ = nullptr;
    StopWinAnim();
    if (done && !skipShown)
        engine::Routines::Start(ownerId(), [](std::function<void()> d) -> engine::Routine {
            co_await engine::WaitSeconds{WinAnimBase::FadeSeconds};
            d();
        }(std::move(done)));
}

void WinAnimMgr::StopWinAnim() {
    engine::Routines::StopAll(ownerId());
    // The animation runs its tweens on this manager; the rest of the program's tweens (a view
    // fading, a card of the table) are not the animation's and must reach their end.
    engine::Tweens::KillAll(ownerId());
    for (const auto& pile : piles_)
        for (TableCardView* v : pile)
            if (v) v->KillTween();
    if (curAnim) {
        curAnim->Finish(this);
        retired_ = std::move(curAnim);
    }
    isPlaying = false;
}

void WinAnimMgr::SkipAnim() {
    // A second skip, or one after the end, would stop the closing fade.
    if (!isPlaying) return;
    UIHooks::Get().Log("CardFlySkipped", {{"anim_id", std::to_string(animId)}});
    GamePrefsStore::MarkFlyAnimSkipped(animId);
    auto done = std::move(done_);
    done_ = nullptr;
    StopWinAnim();
    if (done)
        engine::Routines::Start(ownerId(), [](std::function<void()> d) -> engine::Routine {
            co_await engine::WaitSeconds{WinAnimBase::FadeSeconds};
            d();
        }(std::move(done)));
}

}  // namespace sol
