#pragma once
// A text label: laid out inside the node's rectangle and kept as a texture until it changes.
#include <string>

#include "engine/render/text_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/graphic.h"

namespace engine {

class Text : public Graphic {
public:
    std::string text;
    TextSettings settings;

    void SetText(std::string t) { text = std::move(t); }
    // Size the text needs at the node's current width (wrapping) or unbounded.
    Vec2 PreferredSize() const;
    void Draw(DrawContext& ctx) override;
    // Lays out again on the next draw (for font changes).
    void Invalidate() { cache_.reset(); }
    // The rasterised texture of the last draw (tests and effects read it).
    const TexturePtr& cachedTexture() const { return cache_; }

private:
    TexturePtr cache_;
    std::string cachedText_;
    TextSettings cachedSettings_;
    Color cachedColor_;
    int cachedW_ = 0, cachedH_ = 0;
};

}  // namespace engine
