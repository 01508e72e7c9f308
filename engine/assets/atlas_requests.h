#pragma once
// The engine's atlas-requested event: when something needs a sprite atlas that is not loaded,
// it raises the event with the atlas name and a delivery callback, and the game delivers.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/asset.h"

namespace engine::assets {

class AtlasRequests {
public:
    using Deliver = std::function<void(std::shared_ptr<SpriteAtlasAsset>)>;
    using Handler = std::function<void(const std::string& atlasName, Deliver deliver)>;

    static int Subscribe(Handler handler);
    static void Unsubscribe(int token);
    // Hands the request to every subscriber; false (and deliver untouched) when there is none.
    static bool Request(const std::string& atlasName, Deliver deliver);
    static void ResetForTests();
};

}  // namespace engine::assets
