/*
 * Links the engine's atlas requests to the resource manager. Each request starts its own routine,
 * which waits a frame, finds the row by name and queues a normal asset load; the manager's
 * callback then hands the atlas back. A request that fails on the way is answered with null.
 */
#include "resources/sprite_atlas_loader.h"

#include <exception>

#include "engine/assets/atlas_requests.h"
#include "foundation/log/kp_log.h"
#include "resources/res_tables.h"
#include "resources/resources_manager.h"

namespace sol {
namespace {

constexpr int kResDomain = KPErrorDomain::KPErrorDomain_Res;

// Catches exceptions itself because the early failures in DoLoadAsset call it straight from the
// routine, outside the manager's own handling.
void Deliver(const AtlasDeliver& deliver, std::shared_ptr<engine::assets::SpriteAtlasAsset> atlas) {
    if (!deliver) return;
    try {
        deliver(std::move(atlas));
    } catch (const std::exception& e) {
        KPLog::LogFatal(kResDomain, std::string("SpriteAtlasLoader Fatal, message: ") + e.what());
    }
}

}  // namespace

SpriteAtlasLoader::~SpriteAtlasLoader() {
    // Unsubscribing comes first so that no new request can start a routine after StopAll. Calling
    // OnDestroy twice is fine, as it resets subscription_ to 0.
    OnDestroy();
    engine::Routines::StopAll(this);
}

void SpriteAtlasLoader::Start() {
    if (subscription_) return;
    subscription_ = engine::assets::AtlasRequests::Subscribe(
        [this](const std::string& name, engine::assets::AtlasRequests::Deliver deliver) {
            OnAtlasRequested(name, std::move(deliver));
        });
}

void SpriteAtlasLoader::OnDestroy() {
    if (subscription_) engine::assets::AtlasRequests::Unsubscribe(subscription_);
    subscription_ = 0;
}

void SpriteAtlasLoader::OnAtlasRequested(const std::string& atlasName, AtlasDeliver deliver) {
    engine::Routines::Start(this, DoLoadAsset(atlasName, std::move(deliver)));
}

// Takes its arguments by value because the routine outlives the call that started it, and a
// reference to the name could dangle.
engine::Routine SpriteAtlasLoader::DoLoadAsset(std::string atlasName, AtlasDeliver deliver) {
    co_await engine::NextFrame{};
    const std::string resName = atlasName + ".spriteatlas";
    int resId = 0;
    bool found = false;
    for (const auto& row : ResTables::Get().ResRows())
        if (row.name == resName) {
            resId = row.id;
            found = true;
            break;
        }
    if (!found) {
        KPLog::LogFatal(kResDomain, "SpriteAtlasLoader no resModel : " + resName);
        // The engine keeps waiting sprites until it hears back, so failures are delivered too.
        Deliver(deliver, nullptr);
        co_return;
    }
    ResourcesManager* manager = ResourcesManager::Instance();
    if (!manager) {
        KPLog::LogFatal(kResDomain, "SpriteAtlasLoader no res : {0}", resId);
        Deliver(deliver, nullptr);
        co_return;
    }
    manager->RequestLoadAsset(
        resId, [resId, deliver](engine::assets::AssetPtr asset, const std::vector<engine::assets::AssetPtr>*,
                                const std::any&) {
            if (!asset) KPLog::LogFatal(kResDomain, "SpriteAtlasLoader no res : {0}", resId);
            auto atlas = engine::assets::As<engine::assets::SpriteAtlasAsset>(asset);
            if (!atlas)
                KPLog::LogFatal(kResDomain, "SpriteAtlasLoader object is not a sprite atlas : {0}", resId);
            Deliver(deliver, atlas);
        });
}

}  // namespace sol
