/*
 * Copies the win animations' JSON documents into the output folder and paints one 240 by 240 PNG
 * thumbnail per animation id. Each block starts from a gradient Backdrop, places Cards by a small
 * formula and hands the canvas to save. A failure is remembered in one flag while the remaining
 * images are still attempted.
 */
#include "tools/artgen/winanim_art.h"

#include <cmath>
#include <string>

#include "tools/artgen/canvas.h"

namespace artgen {
namespace fs = std::filesystem;

namespace {

Canvas Backdrop(Color top, Color bottom) {
    Canvas c(240, 240);
    c.ShadeRoundRect(0, 0, 240, 240, 28, [=](float, float py) { return top.Lerp(bottom, py / 240); });
    return c;
}

void Card(Canvas& c, float x, float y, float scale, Color edge) {
    // A card is 40 by 58 units, so scale 0.7 makes it 28 by 40.6 pixels. The outline below stays 2
    // wide at any scale.
    c.FillRoundRect(x, y, 40 * scale, 58 * scale, 6 * scale, Color::Rgb(250, 250, 252));
    c.StrokeRoundRect(x, y, 40 * scale, 58 * scale, 6 * scale, 2, edge);
}

constexpr float kPi = 3.14159265f;

}  // namespace

bool MakeWinAnimArt(const fs::path& dir) {
    bool ok = true;
    const fs::path src = fs::path(ARTGEN_CONTENT_DIR) / "effects" / "winanim";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(src, ec))
        if (e.path().extension() == ".json") {
            fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing, ec);
            // The next successful copy clears ec, so each result is folded into ok at once.
            ok = ok && !ec;
        }
    // Catches a source folder that could not be opened, where the loop body never ran.
    if (ec) ok = false;
    const Color red = Color::Rgb(200, 60, 60), blue = Color::Rgb(40, 90, 180);
    auto save = [&](Canvas& c, int id) {
        // SavePng stands before "&& ok" so that it still runs after an earlier failure.
        ok = c.SavePng((dir / ("winanim_thumb_" + std::to_string(id) + ".png")).string()) && ok;
    };

    {  // 1002, 1004: cards chasing a pole round a loop
        for (int id : {1002, 1004}) {
            Canvas c = Backdrop(Color::Rgb(20, 90, 60), Color::Rgb(6, 40, 26));
            for (int i = 0; i < 7; ++i) {
                // Seven cards sit about 51 degrees apart; 1004 has the same ring turned by 0.4
                // radians, some 23 degrees.
                float a = 2 * kPi * i / 7 + (id == 1004 ? 0.4f : 0);
                Card(c, 100 + 70 * std::sin(a), 90 + 55 * std::cos(a), 0.7f + 0.05f * i, red);
            }
            c.FillCircle(120, 120, 10, Color::Rgb(255, 220, 90));
            save(c, id);
        }
    }
    {  // 1003: spinning in place
        Canvas c = Backdrop(Color::Rgb(90, 40, 120), Color::Rgb(40, 12, 60));
        for (int i = 0; i < 4; ++i) Card(c, 22 + i * 52, 80 + (i % 2) * 24, 0.95f, i % 2 ? red : blue);
        save(c, 1003);
    }
    for (int id : {1005, 2004}) {  // racing along a path
        Canvas c = Backdrop(Color::Rgb(130, 70, 20), Color::Rgb(60, 28, 6));
        for (int i = 0; i < 9; ++i) {
            // Nine cards make eight gaps, so t runs from 0 to exactly 1.
            float t = i / 8.f;
            // 1005 follows one full sine wave, 70 pixels either way. For 2004 the swing shrinks to
            // nothing at the middle card and grows again with the opposite sign.
            float x = 20 + 170 * t,
                  y = 120 + (id == 1005 ? 70 * std::sin(t * 2 * kPi) : 80 * (t - 0.5f) * std::cos(t * 6));
            Card(c, x, y - 30, 0.6f, red);
        }
        save(c, id);
    }
    {  // 1006: a board of faces
        Canvas c = Backdrop(Color::Rgb(20, 70, 110), Color::Rgb(4, 30, 56));
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 5; ++k) Card(c, 18 + k * 42, 40 + r * 58, 0.8f, (r + k) % 2 ? red : blue);
        save(c, 1006);
    }
    for (int n = 0; n < 3; ++n) {  // 2001-2003: the 3D effects
        Canvas c = Backdrop(Color::Rgb(30, 30, 40), Color::Rgb(8, 8, 14));
        for (int i = 0; i < 6; ++i) {
            float a = 2 * kPi * i / 6 + n;
            // Maps the cosine from -1..1 to a scale of 0.6..1, so cards on one side of the ring
            // look nearer.
            float depth = 0.6f + 0.4f * (1 + std::cos(a)) / 2;
            // n also sets the height of the ring: 0 gives a flat row, 1 a radius of 20 and 2 a
            // radius of 40.
            Card(c, 100 + 80 * std::sin(a), 80 + 20 * n * std::cos(a), depth, n == 1 ? red : blue);
        }
        save(c, 2001 + n);
    }
    return ok;
}

}  // namespace artgen
