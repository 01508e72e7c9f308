#include "effects/win_anim_mgr.h"

#include "config/db/table_mapping.h"
#include "config/quillon/kp_quillon.h"
#include "core/game/game_session_data.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "foundation/log/kp_log.h"
#include "resources/update_mgr.h"
#include "ui/ui_view_manager.h"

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
    return gameArea->AddComponent<WinAnimMgr>();
}

void WinAnimMgr::Awake() {
    instance_ = this;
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
    animId = picker ? picker() : FallbackAnimId;
    // Whatever is wrong with the configured animation, the built-in one still plays, so the
    // win always reaches its screen.
    WinAnimModel row{};
    row.id = animId;
    row.type = 2;
    row.time = BuiltInTimeMs;
    if (animId < 1) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "GameConfig error: no flycard_rule.");
    } else {
        OnWinAnimBegin(animId);
        if (auto found = Row(animId)) {
            if (found->res < 1) {
                KPLog::LogFatal(KPErrorDomain::HandledExeption,
                                "WinAnimModel error: res is wrong fill, animId:{0}, resId:{1}.", animId,
                                found->res);
            } else if (!UpdateMgr::IsRemoteResDownloaded(found->res)) {
                KPLog::LogFatal(KPErrorDomain::HandledExeption,
                                "WinAnimModel error: remote res download fail, animId:{0}  resId:{1}.",
                                animId, found->res);
                animId = FallbackAnimId;
                if (auto fallback = Row(FallbackAnimId)) {
                    row = *fallback;
                } else {
                    KPLog::LogFatal(KPErrorDomain::HandledExeption, "WinAnimModel error: no ID: {0}.",
                                    FallbackAnimId);
                }
            } else {
                row = *found;
            }
        } else {
            KPLog::LogFatal(KPErrorDomain::HandledExeption, "WinAnimModel error: no ID: {0}.", animId);
        }
    }
    if (row.type != 2) {
        KPLog::Log("win animation type " + std::to_string(row.type) +
                   " is not built in; the card leap plays");
    }
    engine::Routines::StopAll(ownerId());
    retired_ = std::move(curAnim);
    curAnim = std::make_unique<WinAnimTweenSequence>();
    curAnim->Play(
        piles, animId, [this] { OnWinAnimEnd(); }, row.res, this);
    isPlaying = curAnim != nullptr;
    const int limitMs = row.time > 0 ? row.time : BuiltInTimeMs;
    if (isPlaying) engine::Routines::Start(ownerId(), PlayTimeLimit(static_cast<float>(limitMs) / 1000.0f));
    if (animId >= 1) GamePrefsStore::MarkFlyAnimPlayed(animId);
}

void WinAnimMgr::OnWinAnimBegin(int id) {
    GameSessionData::Instance().SetWinAnimId(id);
    GameSessionData::Instance().SetLastWinAnimId(id);
    KPLog::Log("CardFlyViewed " + std::to_string(id));
}

void WinAnimMgr::OnWinAnimEnd() {
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done();
    retired_ = std::move(curAnim);
    KPLog::Log("CardFlyEnded");
    isPlaying = false;
}

engine::Routine WinAnimMgr::PlayTimeLimit(float seconds) {
    co_await engine::WaitSeconds{seconds};
    if (!isPlaying) co_return;
    isPlaying = false;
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
    if (curAnim) {
        curAnim->Finish(this);
        retired_ = std::move(curAnim);
    }
    isPlaying = false;
}

void WinAnimMgr::SkipAnim() {
    // A second skip, or one after the end, would stop the closing fade.
    if (!isPlaying) return;
    KPLog::Log("CardFlySkipped " + std::to_string(animId));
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
