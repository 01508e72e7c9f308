#pragma once
// Images: a sprite with tint, 9-slice and fills; raw images show any
// UV rectangle of a texture (cells of the card atlas).
#include <memory>
#include <string>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Radial360 origins; Horizontal uses 0 left, 1 right; Vertical 0 bottom, 1 top.
    enum Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    bool fillClockwise = true;
    int fillOrigin = Bottom;
    bool fillCenter = true;

    // Sizes the node to the sprite's pixel size.
    void SetNativeSize();
    void Draw(DrawContext& ctx) override;
};

class RawImage : public Graphic {
public:
    TexturePtr texture;
    // Texture coordinates with the origin at the bottom-left corner of the texture, y upward.
    Rect uvRect{0, 0, 1, 1};

    void SetNativeSize();
    void Draw(DrawContext& ctx) override;
};

}  // namespace engine
