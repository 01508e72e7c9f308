/*
 * Draws seven small pictures with Canvas and writes them as PNG files into one directory. Each
 * picture function builds its own canvas, clears it to full transparency and paints from back to
 * front, so later shapes cover earlier ones. MakeSignInArt calls them in turn with their colours
 * and folds the save results into one flag.
 */
#include "tools/artgen/sign_in_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/artgen/canvas.h"

namespace artgen {
namespace fs = std::filesystem;

namespace {

constexpr int kCellW = 330, kCellH = 400;

Canvas DayCell(Color top, Color bottom, Color rim, float rimWidth) {
    Canvas c(kCellW, kCellH);
    c.Clear(Color{0, 0, 0, 0});
    // The fill is inset by 4 with radius 34, the rim below by 6 with radius 32, so both corner
    // arcs share a centre 38 in from each edge.
    c.ShadeRoundRect(4, 4, kCellW - 8, kCellH - 8, 34,
                     [=](float, float py) { return top.Lerp(bottom, py / kCellH); });
    c.StrokeRoundRect(6, 6, kCellW - 12, kCellH - 12, 32, rimWidth, rim);
    // A soft sheen over the upper half.
    c.ShadeRoundRect(16, 14, kCellW - 32, kCellH * 0.42f, 26, [](float, float py) {
        // White fades out downwards: alpha is 0.16 at the top, 0.08 at py 84 and 0 at py 168, so
        // the sheen ends without an edge.
        return Color{1, 1, 1, 0.16f * (1 - py / (kCellH * 0.42f))};
    });
    return c;
}

// The magic bond: two linked rings; the shuffle: two crossing arrows around a card.
Canvas MagicBondIcon() {
    Canvas c(256, 256);
    c.Clear(Color{0, 0, 0, 0});
    c.FillCircle(128, 128, 118, Color::Rgb(112, 64, 196));
    // Set 8 higher than the darker disc, leaving 6 of it showing above and 22 below, like a shaded
    // lower edge.
    c.FillCircle(128, 120, 104, Color::Rgb(150, 98, 236));
    c.StrokeCircle(100, 128, 46, 16, Color::Rgb(255, 214, 96));
    c.StrokeCircle(156, 128, 46, 16, Color::Rgb(255, 240, 180));
    c.StrokeCircle(128, 128, 118, 5, Color{1, 1, 1, 0.8f});
    return c;
}

Canvas ShuffleIcon() {
    Canvas c(256, 256);
    c.Clear(Color{0, 0, 0, 0});
    c.FillCircle(128, 128, 118, Color::Rgb(24, 118, 196));
    c.FillCircle(128, 120, 104, Color::Rgb(66, 168, 240));
    c.FillRoundRect(78, 60, 70, 100, 10, Color::Rgb(250, 250, 252));
    c.StrokeRoundRect(78, 60, 70, 100, 10, 3, Color::Rgb(200, 60, 60));
    // Painted after the first card's outline, so it hides the corner it overlaps.
    c.FillRoundRect(108, 92, 70, 100, 10, Color::Rgb(250, 250, 252));
    c.StrokeRoundRect(108, 92, 70, 100, 10, 3, Color::Rgb(30, 60, 140));
    c.StrokeCircle(128, 128, 118, 5, Color{1, 1, 1, 0.8f});
    return c;
}

// The frame behind a win animation's thumbnail; the 3D one carries a bolder, warmer rim.
Canvas AnimFrame(bool threeD) {
    Canvas c(300, 300);
    c.Clear(Color{0, 0, 0, 0});
    const Color inner = threeD ? Color::Rgb(72, 30, 110) : Color::Rgb(20, 52, 96);
    const Color outer = threeD ? Color::Rgb(240, 150, 40) : Color::Rgb(120, 190, 250);
    c.ShadeRoundRect(6, 6, 288, 288, 40, [=](float px, float py) {
        // 144 is half of 288, and 204 is roughly the distance from centre to corner. At distance
        // 102, t is 0.5 and the colour goes a quarter of the way to black.
        const float dx = px - 144, dy = py - 144, t = std::min(1.f, std::sqrt(dx * dx + dy * dy) / 204.f);
        return inner.Lerp(Color{0, 0, 0, 1}, t * 0.5f);
    });
    c.StrokeRoundRect(8, 8, 284, 284, 38, threeD ? 12 : 6, outer);
    return c;
}

}  // namespace

bool MakeSignInArt(const fs::path& dir) {
    bool ok = true;
    auto save = [&](const Canvas& c, const std::string& name) {
        // SavePng stands before ok, so an earlier failure doesn't short-circuit the remaining
        // saves.
        ok = c.SavePng((dir / name).string()) && ok;
    };
    save(DayCell(Color::Rgb(255, 244, 222), Color::Rgb(246, 214, 168), Color::Rgb(214, 160, 96), 3),
         "sign_day_later.png");
    save(DayCell(Color::Rgb(255, 222, 120), Color::Rgb(248, 160, 40), Color::Rgb(255, 255, 255), 8),
         "sign_day_today.png");
    save(DayCell(Color::Rgb(206, 206, 212), Color::Rgb(160, 162, 172), Color::Rgb(140, 140, 150), 3),
         "sign_day_claimed.png");
    save(MagicBondIcon(), "prop_magic_bond.png");
    save(ShuffleIcon(), "prop_shuffle.png");
    save(AnimFrame(false), "reward_anim_frame.png");
    save(AnimFrame(true), "reward_anim_frame_3d.png");
    return ok;
}

}  // namespace artgen
