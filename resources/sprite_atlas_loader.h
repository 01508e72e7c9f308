#pragma once
// Answers the engine's requests for sprite atlases by name: "<name>.spriteatlas" is looked up
// in the resource table and loaded through ResourcesManager.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/asset.h"
#include "engine/routines/routine.h"
#include "engine/scene/component.h"

namespace sol {

using AtlasDeliver = std::function<void(std::shared_ptr<engine::assets::SpriteAtlasAsset>)>;

class SpriteAtlasLoader : public engine::Component {
public:
    ~SpriteAtlasLoader() override;
    // Subscribes to the engine's atlas-requested event; OnDestroy unsubscribes.
    void Start() override;
    void OnDestroy() override;
    // Starts the load and returns; deliver gets the atlas, or none after a failure.
    void OnAtlasRequested(const std::string& atlasName, AtlasDeliver deliver);

private:
    engine::Routine DoLoadAsset(std::string atlasName, AtlasDeliver deliver);
    int subscription_ = 0;
};

}  // namespace sol
