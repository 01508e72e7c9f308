#pragma once
// The pictures the table draws: the card-front atlas, the card back and the board. They come
// from the resource bundles of the current theme; a missing picture is logged and replaced by a
// plain drawn one, so the table stays playable.
#include "engine/render/texture.h"

namespace sol {

struct TableTheme {
    static constexpr int FrontResId = 11001;
    static constexpr int BackResId = 12001;
    static constexpr int BoardResId = 13001;
    // The board's bottom-bar atlas: "bottom_bg" for the bar, "circle_bg" for the button discs.
    static constexpr int BottomResId = 14001;

    engine::TexturePtr front;
    engine::TexturePtr back;
    engine::TexturePtr board;

    // The theme of the running table (loaded on first use).
    static TableTheme& Current();
    // Loads every picture again from the packaged bundles.
    void Load();
    static void ResetForTests();
};

}  // namespace sol
