#pragma once
// Compares what the reusing renderer left on its offscreen target with the same frame drawn
// plainly (clear, everything in order, every picture blended).
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

namespace soltest {

inline std::vector<uint32_t> CaptureTarget(engine::Renderer& r) {
    SDL_Surface* s = r.offscreenSurface();
    std::vector<uint32_t> out(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch),
                    s->w, out.begin() + static_cast<std::ptrdiff_t>(y) * s->w);
    return out;
}

// The largest difference of one channel; the renderer draws everything again next frame.
inline int DifferenceFromPlainDrawing(engine::Renderer& r) {
    const auto kept = CaptureTarget(r);
    r.SetReuse(false);
    r.BeginFrame();
    r.DrawScene(engine::Scene::Instance());
    r.EndFrame();
    const auto plain = CaptureTarget(r);
    r.SetReuse(true);
    int worst = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>((kept[i] >> shift) & 0xFF) -
                                             static_cast<int>((plain[i] >> shift) & 0xFF)));
    return worst;
}

}  // namespace soltest
