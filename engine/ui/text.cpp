/*
 * Rasterises the label to a texture and draws it as one quad. The texture is rebuilt when the
 * text, settings, colour or rounded-up size differ from the cached copies, while tint and group
 * alpha apply at draw time and cost no new layout.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace engine {

Vec2 Text::PreferredSize() const {
    float width = settings.wrap && node() ? node()->Size().x : 0;
    return TextRenderer::Instance().Measure(text, settings, width);
}

void Text::Draw(DrawContext& ctx) {
    const Rect& r = ctx.rect;
    int w = static_cast<int>(std::ceil(r.width)), h = static_cast<int>(std::ceil(r.height));
    if (w <= 0 || h <= 0 || text.empty()) return;
    // Colour is baked in (rich-text colours replace it per span); only the group alpha fades.
    if (!cache_ || cachedText_ != text || !(cachedSettings_ == settings) || cachedW_ != w || cachedH_ != h ||
        !(cachedColor_ == color)) {
        TextSettings s = settings;
        s.color = color * settings.color;
        cache_ = Texture::FromSurface(TextRenderer::Instance().Render(text, s, w, h), "text");
        cachedText_ = text;
        // Stores the unmodified settings, not s with its multiplied colour; otherwise the
        // comparison above could fail on every draw.
        cachedSettings_ = settings;
        cachedW_ = w;
        cachedH_ = h;
        cachedColor_ = color;
    }
    if (!cache_ || ctx.alpha <= 0) return;
    // Aligned to the top edge: a height of 20.5 makes a 21 pixel texture that hangs 0.5 below the
    // rect.
    Rect box{r.x, r.yMax() - static_cast<float>(h), static_cast<float>(w), static_cast<float>(h)};
    Vec2 local[4] = {{box.x, box.y}, {box.xMax(), box.y}, {box.xMax(), box.yMax()}, {box.x, box.yMax()}};
    Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = ctx.world.Apply(local[i]);
    Color mod = tint;
    mod.a *= ctx.alpha;
    ctx.renderer.AddQuad(cache_.get(), corners, uvs, mod);
}

}  // namespace engine
