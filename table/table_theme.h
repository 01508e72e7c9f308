#pragma once
// The pictures the table draws: the card-front atlas, the card back and the board. They come
// through the assets cache (the start-up preload keeps them there, decoded ahead on a worker), or
// straight from the packaged bundles when no resource manager runs; a missing picture is logged
// and replaced by a plain drawn one, so the table stays playable.
#include <memory>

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
    // Grows whenever a picture arrives: whoever drew the old ones applies the pictures again.
    int version = 0;

    // The theme of the running table: the theme manager's pictures once it has them.
    static TableTheme& Current();
    // Asks for every picture again; answers may come in later frames.
    void Load();
    static void ResetForTests();

private:
    // Answers for a theme that is gone (a reset) are dropped.
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
};

}  // namespace sol
