/*
 * Holds what the win animations share: fetching assets, reading their parameters, starting the
 * play routine and fading the cards out. Play stores the piles and the end callback, then starts
 * the subclass's PlayRoutine on the host. LoadParams can be awaited from a routine and finishes
 * when the asset request has been answered, whether or not it succeeded. Finish runs a separate
 * routine that fades the cards and then calls OnFadedOut.
 */
#include "effects/win_anim_base.h"

#include <cmath>

#include "engine/tween/tween.h"
#include "foundation/log/kp_log.h"
#include "resources/resources_manager.h"
#include "table/game_area_controller.h"
#include "table/table_card_view.h"

namespace sol {
namespace {

// A static inside a function is built on first use, so it is ready whenever SetAssetSource is
// called. While it is empty, RequestAsset goes to the resource manager.
WinAnimBase::AssetSource& Source() {
    static WinAnimBase::AssetSource source;
    return source;
}

}  // namespace

void WinAnimBase::RemoveCardResultParticles(engine::Node* tableRoot) {
    if (auto* table = tableRoot ? tableRoot->GetComponent<GameAreaController>() : nullptr)
        table->RemoveAllCardResultParticles();
}

void WinAnimBase::SetAssetSource(AssetSource source) { Source() = std::move(source); }

// With no source and no manager, done runs with null before this call returns, so callers must
// accept both a null asset and an immediate answer.
void WinAnimBase::RequestAsset(int resId, engine::assets::AssetType type, AssetCallback done) {
    if (Source()) {
        Source()(resId, type, std::move(done));
        return;
    }
    ResourcesManager* m = ResourcesManager::Instance();
    if (!m) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "win animation asset {0}: no resource manager",
                        resId);
        done(nullptr);
        return;
    }
    m->RequestLoadAsset(
        resId,
        [done = std::move(done)](engine::assets::AssetPtr a, const std::vector<engine::assets::AssetPtr>*,
                                 const std::any&) { done(std::move(a)); },
        {}, type);
}

std::optional<nlohmann::json> WinAnimBase::ParseParams(const engine::assets::AssetPtr& asset, int resId) {
    std::string text;
    if (auto t = engine::assets::As<engine::assets::TextAsset>(asset)) {
        text = t->text;
    } else if (auto j = engine::assets::As<engine::assets::JsonAsset>(asset)) {
        return j->document;
    } else {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "win animation parameters {0} did not load", resId);
        return std::nullopt;
    }
    // Parsing with exceptions off gives a discarded value for bad text. Valid JSON that is not an
    // object, such as [1, 2], is refused as well.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Json, "win animation parameters {0} do not parse",
                        resId);
        return std::nullopt;
    }
    return doc;
}

engine::Routine WinAnimBase::LoadParams(int resId, std::shared_ptr<std::optional<nlohmann::json>> out) {
    // The flag is shared because the callback can outlive this routine. It is set even when
    // parsing fails, so the wait ends with an empty result in out.
    auto loaded = std::make_shared<bool>(false);
    RequestAsset(resId, engine::assets::AssetType::Text,
                 [life = Life(), loaded, out, resId](engine::assets::AssetPtr a) {
                     // Once the animation has gone, nothing is written.
                     if (life.expired()) return;
                     *out = ParseParams(a, resId);
                     *loaded = true;
                 });
    while (!*loaded) co_await engine::NextFrame{};
}

engine::RoutineHandle WinAnimBase::Play(const WinPiles& p, int id, std::function<void()> end, int resId,
                                        engine::Component* host) {
    // The fields are filled before the routine starts, as PlayRoutine may read them from its first
    // step.
    animId = id;
    piles = p;
    onEnd = std::move(end);
    return engine::Routines::Start(host->ownerId(), PlayRoutine(host->node(), resId, host));
}

// Fading ends in OnFadedOut and does not call InvokeEnd.
engine::RoutineHandle WinAnimBase::Finish(engine::Component* host) {
    return engine::Routines::Start(host->ownerId(), FadeOut(host->node(), host));
}

void WinAnimBase::InvokeEnd() {
    if (onEnd) onEnd();
}

engine::Routine WinAnimBase::FadeOut(engine::Node*, engine::Component* host) {
    // Rows 12 to 0 cover a full pile of 13 cards. A pile of 5 is skipped for rows 12 to 5 and
    // faded for rows 4 to 0.
    for (int row = 12; row >= 0; --row) {
        for (const auto& pile : piles) {
            if (row >= static_cast<int>(pile.size())) continue;
            TableCardView* v = pile[static_cast<size_t>(row)];
            for (engine::RawImage* img : {v->cardFrontImg, v->cardBackImg}) {
                if (!img) continue;
                // Each fade starts from the image's present alpha, so a card that is already half
                // transparent does not jump back to full.
                engine::Tweens::Fade(host->ownerId(), img->color.a, 0, FadeSeconds,
                                     [img](float a) { img->color.a = a; });
            }
        }
    }
    // The loop never waits, so all fades start together and this one wait covers them.
    co_await engine::WaitSeconds{FadeSeconds};
    OnFadedOut();
}

}  // namespace sol
