/*
 * Builds a sprite over a full texture, reading its size before the pointer is moved in; null skips
 * the rect.
 */
#include "engine/render/sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Whole(TexturePtr texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    if (texture)
        s->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    s->texture = std::move(texture);
    s->name = std::move(name);
    return s;
}

}  // namespace engine
