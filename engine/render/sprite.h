#pragma once
// A sprite: a rectangle of a texture, with the 9-slice borders images stretch it by.
#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/scene/math.h"

namespace engine {

struct Sprite {
    TexturePtr texture;
    Rect rect;  // pixels of the texture, from its top-left corner, y downward
    // 9-slice borders in pixels: left, bottom, right, top.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    std::string name;

    static std::shared_ptr<Sprite> Whole(TexturePtr texture, std::string name = {});
    bool HasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
