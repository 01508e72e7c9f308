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
  // Starts the load and returns; deliver gets the atlas, or none after a failure.
  void OnAtlasRequested(const std::string& atlasName, AtlasDeliver deliver);

 private:
  engine::Routine DoLoadAsset(std::string atlasName, AtlasDeliver deliver);
};

}  // namespace sol
