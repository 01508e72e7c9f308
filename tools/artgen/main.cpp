// Generates the game's art and sounds at build time.
// Usage: sol_artgen <out-dir>          pictures, atlases and sounds
//        sol_artgen --video <out-dir>  the video board (a WebM loop)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/artgen/aurora.h"
#include "tools/artgen/canvas.h"
#include "tools/artgen/sign_in_art.h"
#include "tools/artgen/sounds.h"
#include "tools/artgen/video_encode.h"
#include "tools/artgen/winanim_art.h"

namespace fs = std::filesystem;
using artgen::Canvas;
using artgen::Color;
using artgen::Fonts;
using artgen::WriteSounds;

namespace {

// ARTGEN_FONT_DIR must expand to a string literal, because it is joined to the file name at
// compile time. This face also draws the suit, court and icon symbols, whichever font a theme uses
// for its index.
const std::string kSans = ARTGEN_FONT_DIR "/DejaVuSans.ttf";
const std::string kSansBold = ARTGEN_FONT_DIR "/DejaVuSans-Bold.ttf";
const std::string kSansCondBold = ARTGEN_FONT_DIR "/DejaVuSansCondensed-Bold.ttf";
const std::string kSerifBold = ARTGEN_FONT_DIR "/DejaVuSerif-Bold.ttf";
const std::string kMonoBold = ARTGEN_FONT_DIR "/DejaVuSansMono-Bold.ttf";

// Layout shared with the card views: 12 cells a row, 4 texels of padding before each cell.
// Cell rectangles are texture coordinates with the origin at the bottom-left corner (the way
// raw images address textures), so rows are laid out upward from the bottom edge.
constexpr int kAtlasSize = 2048, kCardW = 160, kCardH = 238, kPad = 4, kPerRow = 12;
// Four preview cards fill the width exactly: 4 + 4 * (123 + 4) = 512. Their size is the 160 x 238
// card scaled by 123 / 160, which gives a height of 182.96, rounded to 183.
constexpr int kPreviewW = 512, kPreviewH = 256, kPreviewCardW = 123, kPreviewCardH = 183;

// Indexed directly by rank, 1 for the ace to 13 for the king; the empty first entry keeps the
// numbering from 1.
const char* kRankText[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
// Suits 1..4: Spade, Heart, Club, Diamond.
const char* kSuitGlyph[] = {"", "\u2660", "\u2665", "\u2663", "\u2666"};
// Court emblems: J, Q, K.
const char* kCourtGlyph[] = {"\u265E", "\u265B", "\u265A"};

// Colours and index font of one card face design. The suit array is indexed by suit 1..4 in the
// order of kSuitGlyph, so slot 0 is only a filler. The initialisers below rely on the order of
// these fields.
struct FrontTheme {
    Color face, faceLow, border;
    Color suit[5];
    Color frame;
    std::string indexFont;
};

// The position in the returned list fixes the output name: Run writes theme 0 as front_1.png, so
// inserting a theme in the middle renames the later ones. Three themes share one colour per suit
// pair, while the third gives each suit its own.
std::vector<FrontTheme> FrontThemes() {
    Color black = Color::Rgb(33, 33, 33), red = Color::Rgb(211, 47, 47);
    FrontTheme classic{Color::Rgb(255, 255, 255),       Color::Rgb(244, 245, 247), Color::Rgb(176, 180, 186),
                       {black, black, red, black, red}, Color::Rgb(201, 162, 39),  kSansBold};
    Color ink = Color::Rgb(28, 30, 52), wine = Color::Rgb(170, 28, 38);
    FrontTheme ivory{Color::Rgb(253, 248, 234),   Color::Rgb(245, 236, 214), Color::Rgb(190, 172, 135),
                     {ink, ink, wine, ink, wine}, Color::Rgb(141, 110, 99),  kSerifBold};
    FrontTheme four{Color::Rgb(255, 255, 255),
                    Color::Rgb(240, 244, 248),
                    Color::Rgb(160, 170, 182),
                    {black, Color::Rgb(30, 30, 36), Color::Rgb(221, 44, 44), Color::Rgb(34, 130, 60),
                     Color::Rgb(28, 98, 200)},
                    Color::Rgb(96, 125, 139),
                    kSansCondBold};
    // Light ink on a dark face, for players who like a dim table.
    Color moon = Color::Rgb(236, 240, 247), coral = Color::Rgb(255, 118, 112);
    FrontTheme midnight{Color::Rgb(46, 51, 70),           Color::Rgb(30, 33, 46),   Color::Rgb(104, 114, 142),
                        {moon, moon, coral, moon, coral}, Color::Rgb(214, 178, 92), kMonoBold};
    return {classic, ivory, four, midnight};
}

// One card face with its top-left corner at (x, y), scaled from the 160 x 238 design.
void DrawFront(Canvas& c, Fonts& f, int x, int y, float s, int rank, int suit, const FrontTheme& t) {
    // Lengths in this function are design units multiplied by s, so the atlas (s = 1) and the
    // preview (s about 0.77) keep the same proportions.
    float w = kCardW * s, h = kCardH * s, r = 12 * s;
    c.ShadeRoundRect(x, y, w, h, r, [&](float, float py) { return t.face.Lerp(t.faceLow, py / h); });
    c.StrokeRoundRect(x, y, w, h, r, std::max(1.f, 1.6f * s), t.border);
    const Color& ink = t.suit[suit];

    // The ten is two characters wide, so it gets a smaller size, and below it also starts 3 units
    // further left.
    Canvas index = f.RenderTight(t.indexFont, static_cast<int>(std::lround((rank == 10 ? 54 : 62) * s)),
                                 kRankText[rank]);
    int ix = x + static_cast<int>(std::lround(11 * s)), iy = y + static_cast<int>(std::lround(12 * s));
    if (rank == 10) ix -= static_cast<int>(std::lround(3 * s));
    artgen::DrawAt(c, index, ix, iy, ink);
    Canvas corner = f.RenderTight(kSans, static_cast<int>(std::lround(50 * s)), kSuitGlyph[suit]);
    // Subtracting half the glyph's width pins its right edge 12 units from the card's edge,
    // however wide the suit symbol is. Vertically it lines up with the middle of the rank text.
    artgen::DrawCentered(c, corner, x + w - 12 * s - corner.W() / 2.f, iy + index.H() / 2.f, ink);

    // Number cards show one large suit symbol instead of a count of pips, with a bigger one for
    // the ace. Returning here is also what keeps the court lookup below within its three entries.
    if (rank <= 10) {
        Canvas pip = f.RenderTight(kSans, static_cast<int>(std::lround((rank == 1 ? 150 : 124) * s)),
                                   kSuitGlyph[suit]);
        artgen::DrawCentered(c, pip, x + w / 2, y + 152 * s, ink);
        return;
    }
    // Court card: a framed panel with a chess emblem in the suit's colour.
    float fx = x + 14 * s, fy = y + 82 * s, fw = w - 28 * s, fh = h - 96 * s;
    // The panel is the face colour with 7% of the suit's ink at the top and 16% at the bottom, so
    // it follows the theme on light and dark faces alike.
    Color tint = t.face.Lerp(ink, 0.07f), tintLow = t.face.Lerp(ink, 0.16f);
    c.ShadeRoundRect(fx, fy, fw, fh, 10 * s, [&](float, float py) { return tint.Lerp(tintLow, py / fh); });
    c.StrokeRoundRect(fx, fy, fw, fh, 10 * s, 3 * s, t.frame);
    c.StrokeRoundRect(fx + 6 * s, fy + 6 * s, fw - 12 * s, fh - 12 * s, 6 * s, std::max(1.f, 1.f * s),
                      t.frame.WithAlpha(0.6f));
    // Jack, queen and king are 11, 12 and 13, so rank - 11 picks entry 0, 1 or 2.
    Canvas emblem = f.RenderTight(kSans, static_cast<int>(std::lround(122 * s)), kCourtGlyph[rank - 11]);
    artgen::DrawCentered(c, emblem, fx + fw / 2, fy + fh * 0.43f, ink);
    Canvas small = f.RenderTight(kSans, static_cast<int>(std::lround(28 * s)), kSuitGlyph[suit]);
    artgen::DrawCentered(c, small, fx + fw / 2, fy + fh - 17 * s, ink);
}

// Colours of one card back and the number of its pattern: 0 to 3 choose the lattice, rings, dots
// or waves, and any other value gives the sunburst.
struct BackTheme {
    Color base, light, trim;
    int pattern;
};

// Paints from the card's corner at (0, 0) in unscaled design units, so the canvas should be kCardW
// by kCardH. The order matters: white card, patterned panel, trim line, then the disc that covers
// the pattern's middle and carries the spade.
void DrawBack(Canvas& c, Fonts& f, const BackTheme& t) {
    float w = kCardW, h = kCardH;
    c.FillRoundRect(0, 0, w, h, 12, Color::Rgb(252, 252, 252));
    c.StrokeRoundRect(0, 0, w, h, 12, 1.6f, Color::Rgb(176, 180, 186));
    float ix = 8, iy = 8, iw = w - 16, ih = h - 16;
    c.ShadeRoundRect(ix, iy, iw, ih, 7, [&](float px, float py) {
        float cx = px - iw / 2, cy = py - ih / 2;
        float v = 0;
        if (t.pattern == 0) {  // diamond lattice
            // Folding with min(u, 18 - u) gives the distance to the nearest line: u = 17 is 1 away
            // and is drawn. The offset of 400 keeps px - py positive over the whole panel, where
            // it goes down to about -222, so fabs does not mirror the pattern.
            float u = std::fmod(std::fabs(px + py), 18.f), q = std::fmod(std::fabs(px - py + 400), 18.f);
            v = (std::min(u, 18 - u) < 1.3f || std::min(q, 18 - q) < 1.3f) ? 1.f : 0.f;
        } else if (t.pattern == 1) {  // concentric rings
            float d = std::sqrt(cx * cx + cy * cy);
            // The cosine repeats about every 11.4 pixels of radius, and the threshold turns its
            // crests into hard-edged rings.
            v = 0.5f + 0.5f * std::cos(d * 0.55f);
            v = v > 0.78f ? 1.f : 0.f;
        } else if (t.pattern == 2) {  // dotted grid
            float gx = std::fmod(px, 14.f) - 7, gy = std::fmod(py, 14.f) - 7;
            v = std::clamp(3.2f - std::sqrt(gx * gx + gy * gy), 0.f, 1.f);
        } else if (t.pattern == 3) {  // stacked waves
            // fmod keeps the sign of its first argument, and py plus the sine can drop below zero
            // near the top, so 400 is added first. The line's middle is at u = 6.5.
            float u = std::fmod(py + 5.f * std::sin(px * 0.26f) + 400, 13.f);
            v = std::clamp(1.9f - std::fabs(u - 6.5f), 0.f, 1.f);
        } else {  // sunburst
            float a = std::atan2(cy, cx), d = std::sqrt(cx * cx + cy * cy);
            // A whole number of rays, 28, makes the pattern meet itself where atan2 jumps from pi
            // to -pi; a fraction would leave a seam on the left.
            v = (0.5f + 0.5f * std::cos(a * 28)) > 0.62f ? 1.f : 0.f;
            // The rays fade in between radius 34 and 44, just outside the central disc of radius
            // 30, so they do not crowd together at its rim.
            v *= std::clamp((d - 34) / 10, 0.f, 1.f);
        }
        // Darkens towards the corners. At a corner the squared distance equals the divisor, so the
        // shade is 0.75; at the centre it is 1.
        float shade = 1.f - 0.25f * (cx * cx + cy * cy) / (iw * iw / 4 + ih * ih / 4);
        Color base = t.base.Lerp(Color{0, 0, 0, 1}, 1 - shade);
        return base.Lerp(t.light, v * 0.55f);
    });
    c.StrokeRoundRect(ix + 5, iy + 5, iw - 10, ih - 10, 4, 1.5f, t.trim);
    c.FillCircle(w / 2, h / 2, 30, t.base.Lerp(Color{0, 0, 0, 1}, 0.25f));
    c.StrokeCircle(w / 2, h / 2, 30, 2.5f, t.trim);
    Canvas mark = f.RenderTight(kSans, 40, "\u2660");
    artgen::DrawCentered(c, mark, w / 2, h / 2, t.trim);
}

// The two colours of a board. The pictures shade between them, and MakeBottomAtlas derives its
// circle from the same pair, so a board and its bar match.
struct BoardTheme {
    Color centre, edge;
};

Canvas MakeBoard(const BoardTheme& t, int w = 1242, int h = 2208) {
    Canvas c(w, h);
    // The centre lies above the middle, so the bottom corners are the farthest points. Using their
    // distance as maxd keeps d within 0..1 over the whole picture.
    float cx = w / 2.f, cy = h * 0.42f, maxd = std::sqrt(cx * cx + (h - cy) * (h - cy));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy) / maxd;
            // The squared distance leaves the middle almost flat: d = 0.5 mixes in 35% of the edge
            // colour, and from about d = 0.85 the edge colour is reached.
            Color col = t.centre.Lerp(t.edge, std::min(1.f, d * d * 1.4f));
            // A faint woven lattice so the felt does not look flat.
            float u = std::fmod(static_cast<float>(x + y), 46.f),
                  v = std::fmod(static_cast<float>(x - y + 4600), 46.f);
            // Both diagonals are folded to the distance from the nearest line. The 4600 added
            // above keeps x - y positive for fmod, and being 100 * 46 it does not shift the lines.
            if (std::min(u, 46 - u) < 1.f || std::min(v, 46 - v) < 1.f)
                col = col.Lerp(Color{1, 1, 1, 1}, 0.025f);
            col.a = 1;
            c.Set(x, y, col);
        }
    return c;
}

// Smooth value noise in [0, 1] on a unit lattice.
float Noise(float x, float y, uint32_t seed) {
    // The same cell and seed give the same value, so the pictures do not change from run to run.
    // The arithmetic is unsigned on purpose, because it is meant to wrap. Only 24 bits are kept,
    // which a float holds exactly, so the result runs from 0 to 1 inclusive.
    auto hash = [seed](int ix, int iy) {
        uint32_t h = static_cast<uint32_t>(ix) * 374761393u + static_cast<uint32_t>(iy) * 668265263u +
                     seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return ((h ^ (h >> 16)) & 0xFFFFFF) / float(0xFFFFFF);
    };
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    // The smoothstep curve has zero slope at 0 and 1, which hides the lattice lines that plain
    // linear blending would show as creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float top = hash(ix, iy) + (hash(ix + 1, iy) - hash(ix, iy)) * fx;
    float bottom = hash(ix, iy + 1) + (hash(ix + 1, iy + 1) - hash(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Walnut planks running down the table: growth rings cut at a slant (arches along the plank),
// bent by noise, over fine pores; dark seams between the planks.
Canvas MakeWoodBoard(const BoardTheme& t, int w = 1242, int h = 2208) {
    Canvas c(w, h);
    const int planks = 5;
    const float pw = w / float(planks);
    const Color dark = t.edge, light = t.centre;
    // Centre of the growth rings for each plank: the first number is a fraction of the plank's
    // width, the second a height in pixels. Some heights lie outside the picture, so those planks
    // show only one side of the arches. The table needs one row per plank.
    const float pith[planks][2] = {{0.35f, 300}, {0.62f, 1500}, {0.44f, -400}, {0.58f, 900}, {0.40f, 2600}};
    float cx = w / 2.f, cy = h * 0.42f, maxd = std::sqrt(cx * cx + (h - cy) * (h - cy));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The division can round up to 5 at the far right, and the min keeps the index inside
            // the pith table.
            int p = std::min(planks - 1, static_cast<int>(x / pw));
            float lx = x - p * pw;
            // Adding a multiple of p to the noise coordinates moves each plank to another part of
            // the noise, so the grain does not run on across a seam. The two layers bend the rings
            // by up to 14 and 5 pixels.
            float bend = 14 * Noise(lx * 0.01f + p * 7.f, y * 0.003f, 11) +
                         5 * Noise(lx * 0.05f, y * 0.01f + p * 3.f, 5);
            // Scaling the vertical distance by 0.075 stretches the circles about 13 times along
            // the plank, which turns them into long arches.
            float dx = lx - pw * pith[p][0], dy = (y - pith[p][1]) * 0.075f;
            float r = std::sqrt(dx * dx + dy * dy) + bend;
            float ring = std::fmod(r, 17.f) / 17.f;
            // The cosine rises from 0 to 1 and back within each 17-pixel ring, and the cube
            // narrows it, so the dark lines are thin and the wood between them is wide.
            ring = std::pow(0.5f - 0.5f * std::cos(ring * 6.2831853f), 3.f);
            float pores = Noise(lx * 0.6f, y * 0.02f + p * 50.f, 23);
            float broad = Noise(lx * 0.004f + p * 3.f, y * 0.0008f, 31);
            // Starts at a middle tone and adds signed offsets. The last term gives the five planks
            // -0.05, 0.05, 0, -0.05 and 0.05, so neighbours differ in brightness.
            float tone = 0.50f - 0.22f * ring + 0.10f * (pores - 0.5f) + 0.22f * (broad - 0.5f) +
                         0.05f * ((p * 5 % 3) - 1);
            Color col = dark.Lerp(light, std::clamp(tone, 0.f, 1.f));
            // Seams between planks, with a faint highlight on the right-hand edge.
            if (lx < 2.5f || lx > pw - 2.5f) col = col.Lerp(Color{0, 0, 0, 1}, 0.55f);
            else if (lx < 5.f) col = col.Lerp(Color{1, 1, 1, 1}, 0.06f);
            float vx = x - cx, vy = y - cy, d = std::sqrt(vx * vx + vy * vy) / maxd;
            // The cap of 0.55 keeps the grain visible in the corners, where d * d * 0.75 would
            // reach 0.75.
            col = col.Lerp(Color{0, 0, 0, 1}, std::min(0.55f, d * d * 0.75f));
            col.a = 1;
            c.Set(x, y, col);
        }
    return c;
}

// Polished slate: soft veins from layered noise over a dark stone, with the same vignette as the
// felts so the cards stay readable at the edges.
Canvas MakeStoneBoard(const BoardTheme& t, int w = 1242, int h = 2208) {
    Canvas c(w, h);
    float cx = w / 2.f, cy = h * 0.42f, maxd = std::sqrt(cx * cx + (h - cy) * (h - cy));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The weights add up to 1, so n stays within 0..1: a broad layer, a medium one and
            // fine grain, each with its own seed so they do not line up.
            float n = 0.5f * Noise(x * 0.004f, y * 0.004f, 41) + 0.3f * Noise(x * 0.012f, y * 0.012f, 43) +
                      0.2f * Noise(x * 0.05f, y * 0.05f, 47);
            float vein =
                1 -
                std::min(1.f, std::fabs(std::sin((x * 0.003f + y * 0.0015f + n * 3.2f) * 6.2831853f)) * 6);
            float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / maxd;
            // Even the centre is a quarter of the way to the edge colour, and n moves that by 0.3
            // either way. At the far corners the sum passes 1, which is why it is clamped.
            Color col = t.centre.Lerp(t.edge, std::clamp(0.25f + 0.6f * (n - 0.5f) + d * d * 1.2f, 0.f, 1.f));
            // vein is 1 where the sine crosses zero and falls to 0 once its size reaches 1/6,
            // which leaves thin lines; n in the phase makes them wander. At most a tenth of white
            // is mixed in.
            col = col.Lerp(Color{1, 1, 1, 1}, 0.10f * vein);
            col.a = 1;
            c.Set(x, y, col);
        }
    return c;
}

Canvas MakeDefaultBackground() {
    Canvas c(1242, 2208);
    Color top = Color::Rgb(36, 98, 138), bottom = Color::Rgb(12, 36, 66);
    for (int y = 0; y < c.H(); ++y) {
        Color row = top.Lerp(bottom, y / float(c.H()));
        for (int x = 0; x < c.W(); ++x) c.Set(x, y, row);
    }
    // Soft light discs, placed by a fixed sequence so every build is identical.
    uint32_t seed = 12345;
    // Gives values from 0 up to but not including 1: the top 24 bits of the seed over 2 to the
    // 24th. Each call advances the seed, so adding or reordering calls changes every later disc.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < 14; ++i) {
        float x = next() * c.W(), y = next() * c.H(), r = 60 + next() * 160, a = 0.04f + next() * 0.05f;
        c.ShadeRoundRect(x - r, y - r, 2 * r, 2 * r, r, [&](float px, float py) {
            float dx = px - r, dy = py - r, t = std::min(1.f, (dx * dx + dy * dy) / (r * r));
            // t is already the squared radius ratio, so halfway out it is 0.25 and the alpha is
            // still 94% of a; at the rim it reaches 0, which hides the disc's edge.
            return Color{1, 1, 1, a * (1 - t * t)};  // soft towards the rim
        });
    }
    return c;
}

// A named rectangle in an atlas, in canvas pixels with y counted from the top, the same numbers
// the drawing calls use.
struct SpriteRect {
    std::string name;
    int x, y, w, h;
    int border[4];  // 9-slice insets: left, bottom, right, top; zeros for plain sprites
};

// Writes the picture first and then its JSON description under the same stem. If the picture
// fails, the description is not written; a file that cannot be opened or written shows up in the
// stream state returned at the end.
bool WriteAtlas(const fs::path& dir, const std::string& stem, const Canvas& tex,
                const std::vector<SpriteRect>& sprites) {
    if (!tex.SavePng((dir / (stem + ".png")).string())) return false;
    nlohmann::json j;
    j["texture"] = stem + ".png";
    j["sprites"] = nlohmann::json::array();
    for (const auto& s : sprites)
        j["sprites"].push_back({{"name", s.name},
                                {"x", s.x},
                                {"y", s.y},
                                {"w", s.w},
                                {"h", s.h},
                                {"border", {s.border[0], s.border[1], s.border[2], s.border[3]}}});
    std::ofstream out(dir / (stem + ".spriteatlas"), std::ios::binary);
    out << j.dump(1) << "\n";
    return static_cast<bool>(out);
}

// Rounded button face: a vertical gradient with a darker lip along the bottom.
void DrawButton(Canvas& c, int x, int y, int w, int h, Color top, Color bottom) {
    // The lip is painted at full height and the gradient face 7 pixels shorter on top of it, so
    // only the bottom strip shows. The white line is inset 3 pixels on each side of the face,
    // hence h - 13 and a radius of 27.
    Color lip = bottom.Lerp(Color{0, 0, 0, 1}, 0.25f);
    c.FillRoundRect(x, y, w, h, 30, lip);
    c.ShadeRoundRect(x, y, w, h - 7, 30, [&](float, float py) { return top.Lerp(bottom, py / (h - 7)); });
    c.StrokeRoundRect(x + 3, y + 3, w - 6, h - 13, 27, 2, Color{1, 1, 1, 0.28f});
}

// Fills one sheet by hand and registers each sprite next to the code that draws it. The rectangle
// is typed twice, once for drawing and once for the list, so moving a shape means changing both.
bool MakeUiAtlas(const fs::path& dir, Fonts& f) {
    Canvas tex(512, 624);
    std::vector<SpriteRect> sprites;
    tex.FillRoundRect(2, 2, 96, 96, 26, Color::Rgb(250, 250, 252));
    tex.StrokeRoundRect(2, 2, 96, 96, 26, 2, Color::Rgb(214, 218, 224));
    // The insets of 32 exceed the corner radius of 26, so the rounded corners stay out of the part
    // that stretches.
    sprites.push_back({"panel", 2, 2, 96, 96, {32, 32, 32, 32}});
    tex.FillRoundRect(102, 2, 96, 96, 26, Color::Rgb(28, 44, 70, 0.94f));
    tex.StrokeRoundRect(102, 2, 96, 96, 26, 2, Color::Rgb(255, 255, 255, 0.18f));
    sprites.push_back({"panel_dark", 102, 2, 96, 96, {32, 32, 32, 32}});
    struct Btn {
        const char* name;
        Color top, bottom;
    };
    const Btn buttons[] = {{"btn_green", Color::Rgb(110, 196, 108), Color::Rgb(52, 140, 62)},
                           {"btn_blue", Color::Rgb(74, 170, 246), Color::Rgb(28, 122, 214)},
                           {"btn_orange", Color::Rgb(255, 190, 84), Color::Rgb(240, 122, 10)},
                           {"btn_grey", Color::Rgb(200, 204, 210), Color::Rgb(150, 156, 164)}};
    int bx = 2;
    for (const auto& b : buttons) {
        DrawButton(tex, bx, 102, 96, 96, b.top, b.bottom);
        // The bottom inset is 40 rather than 36 because the 7-pixel lip sits under a corner of
        // radius 30, and both must keep their shape when the button is stretched.
        sprites.push_back({b.name, bx, 102, 96, 96, {36, 40, 36, 36}});
        bx += 100;
    }
    tex.FillCircle(438, 38, 34, Color::Rgb(236, 84, 72));
    tex.StrokeCircle(438, 38, 34, 3, Color{1, 1, 1, 0.9f});
    Canvas cross = f.RenderTight(kSansBold, 40, "\u2715");
    artgen::DrawCentered(tex, cross, 438, 38, Color{1, 1, 1, 1});
    sprites.push_back({"btn_close", 404, 4, 68, 68, {0, 0, 0, 0}});
    tex.FillRect(480, 4, 8, 8, Color{1, 1, 1, 1});
    sprites.push_back({"mask", 480, 4, 8, 8, {0, 0, 0, 0}});

    // Toggle tracks and knob, slider bar, fill and handle.
    tex.FillRoundRect(2, 210, 104, 56, 28, Color::Rgb(76, 175, 80));
    sprites.push_back({"toggle_on", 2, 210, 104, 56, {0, 0, 0, 0}});
    tex.FillRoundRect(112, 210, 104, 56, 28, Color::Rgb(176, 182, 190));
    sprites.push_back({"toggle_off", 112, 210, 104, 56, {0, 0, 0, 0}});
    tex.FillCircle(248, 238, 24, Color{0, 0, 0, 0.18f});
    tex.FillCircle(248, 236, 23, Color::Rgb(255, 255, 255));
    // The sprite is larger than the knob so that its shadow, drawn 2 pixels lower and 1 wider,
    // fits inside: it reaches down to 262 and the rectangle to 264.
    sprites.push_back({"toggle_knob", 222, 210, 52, 54, {0, 0, 0, 0}});
    tex.FillRoundRect(282, 226, 64, 20, 10, Color::Rgb(206, 212, 218));
    // Only the left and right insets are set, at 12 against a radius of 10: the bar is meant to
    // grow in width while its ends stay round.
    sprites.push_back({"slider_bg", 282, 226, 64, 20, {12, 0, 12, 0}});
    tex.FillRoundRect(352, 226, 64, 20, 10, Color::Rgb(66, 165, 245));
    sprites.push_back({"slider_fill", 352, 226, 64, 20, {12, 0, 12, 0}});
    tex.FillCircle(452, 236, 26, Color{0, 0, 0, 0.18f});
    tex.FillCircle(452, 234, 24, Color::Rgb(255, 255, 255));
    tex.StrokeCircle(452, 234, 24, 2, Color::Rgb(66, 165, 245));
    sprites.push_back({"slider_handle", 426, 208, 52, 54, {0, 0, 0, 0}});

    // The level ring (white, tinted and radially filled by the views) and a soft light.
    tex.StrokeCircle(102, 372, 86, 22, Color{1, 1, 1, 1});
    // The rectangle leaves 14 pixels of empty margin around the ring, which spans 16 to 188
    // across.
    sprites.push_back({"ring", 2, 272, 200, 200, {0, 0, 0, 0}});
    tex.ShadeRoundRect(206, 272, 200, 200, 100, [](float px, float py) {
        float dx = px - 100, dy = py - 100, t = std::min(1.f, (dx * dx + dy * dy) / (100.f * 100.f));
        return Color{1, 1, 1, (1 - t) * (1 - t)};
    });
    sprites.push_back({"glow", 206, 272, 200, 200, {0, 0, 0, 0}});

    // White icons of the table's buttons, tinted by their images, in a row below the ring.
    struct Icon {
        const char* name;
        const char* glyph;
        int size;
    };
    const Icon icons[] = {{"icon_setting", "\u2699", 66}, {"icon_newgame", "\u271A", 56},
                          {"icon_hint", "?", 64},         {"icon_undo", "\u21B6", 66},
                          {"icon_shuffle", "\u21C4", 62}, {"icon_map", "\u2691", 62},
                          {"icon_arrow", "\u25B2", 46}};
    // Seven cells of 72 pixels end at 506 of the 512 available, so another icon needs the second
    // row. Each glyph is centred on its ink in the cell, 36 in from each side.
    int ix = 2;
    for (const auto& icon : icons) {
        Canvas g = f.RenderTight(kSans, icon.size, icon.glyph);
        artgen::DrawCentered(tex, g, ix + 36.f, 514.f, Color{1, 1, 1, 1});
        sprites.push_back({icon.name, ix, 478, 72, 72, {0, 0, 0, 0}});
        ix += 72;
    }
    // The props' icons, in a second row.
    const Icon propIcons[] = {{"icon_magic", "\u2726", 66}, {"icon_video", "\u25B6", 54}};
    // The second row ends at y = 622, just inside the sheet's height of 624; a third row would
    // need a taller canvas.
    ix = 2;
    for (const auto& icon : propIcons) {
        Canvas g = f.RenderTight(kSans, icon.size, icon.glyph);
        artgen::DrawCentered(tex, g, ix + 36.f, 586.f, Color{1, 1, 1, 1});
        sprites.push_back({icon.name, ix, 550, 72, 72, {0, 0, 0, 0}});
        ix += 72;
    }
    return WriteAtlas(dir, "ui_common", tex, sprites);
}

// White shapes the particle effects tint: a soft dot, a glow (and a large one for overlays that
// cover the board), a four-pointed star, a ring and a ribbon strip.
bool MakeFxAtlas(const fs::path& dir) {
    Canvas tex(512, 256);
    // Clears to white with zero alpha instead of transparent black, so texture filtering at the
    // edge of a shape does not mix in a dark fringe.
    tex.Clear(Color{1, 1, 1, 0});
    // Fills an n by n square from a function of position, with both coordinates running from -1 to
    // 1 at pixel centres. It overwrites the pixels and clamps the result, so the functions may
    // return values below 0 or above 1.
    auto radial = [&](int x0, int y0, int n, const std::function<float(float, float)>& alpha) {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                tex.Set(x0 + x, y0 + y, Color{1, 1, 1, std::clamp(alpha(dx, dy), 0.f, 1.f)});
            }
    };
    // The falloff is squared here and cubed in the next shape: halfway out the dot still has an
    // alpha of 0.25, the glow only 0.125.
    radial(0, 0, 32, [](float dx, float dy) {
        float a = std::max(0.f, 1 - std::sqrt(dx * dx + dy * dy));
        return a * a;
    });
    radial(32, 0, 64, [](float dx, float dy) {
        float a = std::max(0.f, 1 - std::sqrt(dx * dx + dy * dy));
        return a * a * a;
    });
    radial(96, 0, 64, [](float dx, float dy) {
        float ax = std::abs(dx), ay = std::abs(dy);
        // Each arm fades four times faster across than along, so it tapers to a point at the edge
        // of the square; the core fills the middle out to a radius of 0.625.
        float arms = std::max(1 - ax * 4 - ay, 1 - ay * 4 - ax);
        float core = 1 - std::sqrt(dx * dx + dy * dy) * 1.6f;
        return std::max(arms, core);
    });
    radial(160, 0, 64, [](float dx, float dy) {
        float d = std::sqrt(dx * dx + dy * dy);
        // Brightest at radius 0.78 and gone 1/9 either side of it, so the ring ends at about 0.89
        // and does not touch the square's border.
        return 1 - std::abs(d - 0.78f) * 9;
    });
    radial(256, 0, 256, [](float dx, float dy) {
        float a = std::max(0.f, 1 - std::sqrt(dx * dx + dy * dy));
        return a * a;
    });
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x) {
            // Distance to the nearest side over 2.5: the outermost pixels get 0.2, the next 0.6
            // and the third 1, which softens all four sides.
            float edge = std::min({x + 0.5f, 47.5f - x, y + 0.5f, 15.5f - y}) / 2.5f;
            tex.Set(x, 64 + y, Color{1, 1, 1, std::clamp(edge, 0.f, 1.f)});
        }
    return WriteAtlas(dir, "fx", tex,
                      {{"dot", 0, 0, 32, 32, {0, 0, 0, 0}},
                       {"glow", 32, 0, 64, 64, {0, 0, 0, 0}},
                       {"star", 96, 0, 64, 64, {0, 0, 0, 0}},
                       {"ring", 160, 0, 64, 64, {0, 0, 0, 0}},
                       {"glow_large", 256, 0, 256, 256, {0, 0, 0, 0}},
                       {"ribbon", 0, 64, 48, 16, {0, 0, 0, 0}}});
}

// The built-in card leap (win animation 1001): its parameters (the four peaks the foundation
// piles leap to) and its thumbnail for the animation pickers.
bool MakeWinAnimAssets(const fs::path& dir) {
    const float peaks[4][2] = {{-420, 300}, {-140, 420}, {140, 420}, {420, 300}};
    nlohmann::json params = {{"id", 1001}, {"kind", "leap"}, {"peaks", nlohmann::json::array()}};
    for (const auto& p : peaks) params["peaks"].push_back({p[0], p[1]});
    std::ofstream out(dir / "winanim_1001.json", std::ios::binary);
    out << params.dump(1) << "\n";
    // Stops before the thumbnail if the parameters could not be written.
    if (!out) return false;
    Canvas thumb(240, 240);
    thumb.ShadeRoundRect(0, 0, 240, 240, 28, [](float, float py) {
        return Color::Rgb(26, 68, 122).Lerp(Color::Rgb(8, 31, 61), py / 240);
    });
    for (int i = 0; i < 4; ++i) {
        // Turns a peak's height into a picture row, where y grows downward: 300 gives 75 and 420
        // gives 45, so the middle two cards sit higher.
        float x = 30 + i * 48.f, y = 150 - peaks[i][1] * 0.25f;
        thumb.FillRoundRect(x, y, 40, 58, 6, Color::Rgb(250, 250, 252));
        thumb.StrokeRoundRect(x, y, 40, 58, 6, 2, Color::Rgb(200, 60, 60));
    }
    return thumb.SavePng((dir / "winanim_thumb_1001.png").string());
}

// The frames behind a login reward's animation icon: flat (17001) and 3D (17002).
bool MakeRewardIconFrames(const fs::path& dir) {
    bool ok = true;
    for (int kind = 0; kind < 2; ++kind) {
        Canvas c(300, 300);
        const Color top = kind ? Color::Rgb(120, 60, 170) : Color::Rgb(255, 214, 110);
        const Color bottom = kind ? Color::Rgb(40, 20, 80) : Color::Rgb(214, 120, 30);
        c.ShadeRoundRect(0, 0, 300, 300, 40, [&](float, float py) { return top.Lerp(bottom, py / 300); });
        c.StrokeRoundRect(6, 6, 288, 288, 34, 6, Color{1, 1, 1, 0.75f});
        c.FillCircle(150, 150, 112, Color{0, 0, 0, 0.22f});
        // The save stands before && ok so that the second picture is still written after the first
        // one fails, and the failure is kept.
        ok = c.SavePng((dir / (kind ? "reward_icon_bg_3d.png" : "reward_icon_bg.png")).string()) && ok;
    }
    return ok;
}

// Two backgrounds for board n: a translucent dark panel, the same for all boards, and a circle
// tinted from the board's colours. The circle's centre (184, 56) and radius of 54 leave 2 pixels
// on each side of its 112-pixel sprite.
bool MakeBottomAtlas(const fs::path& dir, int n, const BoardTheme& t) {
    Canvas tex(256, 128);
    tex.ShadeRoundRect(0, 0, 112, 112, 24, [&](float, float py) {
        return Color{0, 0, 0, 0.30f + 0.15f * py / 112};
    });
    // The highlight starts and stops at the corner radius, 24 to 88, so it does not cross the
    // rounded corners.
    tex.FillRect(24, 1, 64, 2, Color{1, 1, 1, 0.22f});
    tex.StrokeRoundRect(0, 0, 112, 112, 24, 2, Color{1, 1, 1, 0.12f});
    Color ring = t.centre.Lerp(Color{1, 1, 1, 1}, 0.35f);
    tex.FillCircle(184, 56, 54, t.edge.Lerp(Color{0, 0, 0, 1}, 0.2f).WithAlpha(0.85f));
    tex.StrokeCircle(184, 56, 54, 3, ring.WithAlpha(0.9f));
    return WriteAtlas(
        dir, "bottom_" + std::to_string(n), tex,
        {{"bottom_bg", 0, 0, 112, 112, {32, 32, 32, 32}}, {"circle_bg", 128, 0, 112, 112, {0, 0, 0, 0}}});
}

// Writes the complete set of pictures and sounds. A failed write is remembered in ok and the rest
// still runs, so one pass reports as many problems as it can; an exception, such as a missing
// font, ends the pass at once.
bool Run(const fs::path& dir) {
    Fonts fonts;
    bool ok = true;
    auto save = [&](const Canvas& c, const std::string& name) {
        if (!c.SavePng((dir / name).string())) {
            std::fprintf(stderr, "artgen: cannot write %s: %s\n", name.c_str(), SDL_GetError());
            ok = false;
        }
    };

    auto fronts = FrontThemes();
    // A card's id runs through the four suits before the rank goes up: id 13 is rank 4, suit 2. It
    // lands in column 1 of row 1, at x = 168 and y = 2048 - 246 - 238 = 1564. Rows climb from the
    // bottom edge, and five of them hold the 52 cards.
    for (size_t t = 0; t < fronts.size(); ++t) {
        Canvas atlas(kAtlasSize, kAtlasSize);
        for (int id = 0; id < 52; ++id)
            DrawFront(atlas, fonts, kPad + (kCardW + kPad) * (id % kPerRow),
                      kAtlasSize - (kPad + (kCardH + kPad) * (id / kPerRow)) - kCardH, 1.f, id / 4 + 1,
                      id % 4 + 1, fronts[t]);
        save(atlas, "front_" + std::to_string(t + 1) + ".png");
        Canvas preview(kPreviewW, kPreviewH);
        // The preview shows the four aces, one per suit.
        for (int id = 0; id < 4; ++id)
            DrawFront(preview, fonts, kPad + (kPreviewCardW + kPad) * id, kPreviewH - kPad - kPreviewCardH,
                      kPreviewCardW / float(kCardW), 1, id + 1, fronts[t]);
        save(preview, "front_preview_" + std::to_string(t + 1) + ".png");
    }

    const BackTheme backs[] = {
        {Color::Rgb(30, 78, 156), Color::Rgb(120, 170, 235), Color::Rgb(232, 200, 110), 0},
        {Color::Rgb(160, 34, 46), Color::Rgb(236, 120, 120), Color::Rgb(240, 206, 120), 1},
        {Color::Rgb(28, 104, 72), Color::Rgb(120, 206, 160), Color::Rgb(236, 214, 140), 2},
        {Color::Rgb(84, 44, 140), Color::Rgb(196, 160, 240), Color::Rgb(240, 206, 120), 3},
        {Color::Rgb(34, 36, 46), Color::Rgb(214, 178, 96), Color::Rgb(226, 192, 104), 4}};
    for (int i = 0; i < static_cast<int>(std::size(backs)); ++i) {
        Canvas back(kCardW, kCardH);
        DrawBack(back, fonts, backs[i]);
        save(back, "back_" + std::to_string(i + 1) + ".png");
    }

    // Packaged boards: felts 1-3, walnut 5, the video board 6 (its still is its first frame), and
    // the stage sections' felts 7-8 and slate 9. Thumbnails are named by the board's picture index.
    const BoardTheme boards[] = {{Color::Rgb(26, 68, 122), Color::Rgb(8, 31, 61)},
                                 {Color::Rgb(44, 128, 72), Color::Rgb(14, 60, 34)},
                                 {Color::Rgb(122, 38, 60), Color::Rgb(46, 12, 26)}};
    const BoardTheme walnut{Color::Rgb(150, 98, 60), Color::Rgb(52, 30, 17)};
    const BoardTheme aurora{artgen::AuroraCentre(), artgen::AuroraEdge()};
    // Holds four columns and three rows of 207 x 368 thumbnails, one sixth of the board's size
    // each way, with gaps of 4 pixels. A picture index of 12 or more would need a taller sheet.
    Canvas thumbs(1024, 1152);
    std::vector<SpriteRect> thumbRects;
    // Saves a board's picture, adds its thumbnail to the shared sheet and writes its bottom atlas.
    // The two numbers differ by one: n names the files, picIndex the thumbnail and its cell. It
    // changes thumbs, thumbRects and ok, so the shared atlas can only be written after the last
    // call.
    auto addBoard = [&](int n, int picIndex, const Canvas& board, const BoardTheme& theme) {
        save(board, "background_" + std::to_string(n) + ".png");
        int x = 2 + (picIndex % 4) * 211, y = 2 + (picIndex / 4) * 372;
        thumbs.DrawScaled(board, x, y, 207, 368);
        thumbRects.push_back({"small_bg_" + std::to_string(picIndex), x, y, 207, 368, {0, 0, 0, 0}});
        ok = MakeBottomAtlas(dir, n, theme) && ok;
    };
    for (int i = 0; i < 3; ++i) addBoard(i + 1, i, MakeBoard(boards[i]), boards[i]);
    // Board 4 is left out here, so cell 3 of the sheet stays empty; its thumbnail small_bg_3 goes
    // into an atlas of its own further down.
    addBoard(5, 4, MakeWoodBoard(walnut), walnut);
    Canvas still(1242, 2208);
    artgen::DrawAurora(still, 0);
    addBoard(6, 5, still, aurora);
    const BoardTheme plum{Color::Rgb(104, 52, 120), Color::Rgb(36, 14, 46)};
    const BoardTheme amber{Color::Rgb(168, 104, 30), Color::Rgb(62, 32, 8)};
    const BoardTheme slate{Color::Rgb(84, 96, 108), Color::Rgb(22, 26, 32)};
    addBoard(7, 6, MakeBoard(plum), plum);
    addBoard(8, 7, MakeBoard(amber), amber);
    addBoard(9, 8, MakeStoneBoard(slate), slate);
    ok = WriteAtlas(dir, "small_bg", thumbs, thumbRects) && ok;

    // A board published only by the server: its picture, bottom atlas and thumbnail atlas.
    const BoardTheme remoteBoard{Color::Rgb(28, 112, 118), Color::Rgb(10, 40, 46)};
    Canvas board4 = MakeBoard(remoteBoard);
    save(board4, "background_4.png");
    ok = MakeBottomAtlas(dir, 4, remoteBoard) && ok;
    Canvas remoteThumb(256, 512);
    remoteThumb.DrawScaled(board4, 2, 2, 207, 368);
    ok =
        WriteAtlas(dir, "small_bg_remote", remoteThumb, {{"small_bg_3", 2, 2, 207, 368, {0, 0, 0, 0}}}) && ok;
    save(MakeDefaultBackground(), "default_bg.png");
    // Each generator stands to the left of && so that it runs even when ok is already false;
    // swapping the operands would skip it.
    ok = MakeWinAnimAssets(dir) && ok;
    ok = MakeRewardIconFrames(dir) && ok;
    ok = artgen::MakeWinAnimArt(dir) && ok;
    ok = artgen::MakeSignInArt(dir) && ok;
    ok = MakeUiAtlas(dir, fonts) && ok;
    ok = MakeFxAtlas(dir) && ok;
    ok = WriteSounds(dir) && ok;
    return ok;
}

}  // namespace

// The video board: 10 s at 24 frames a second, a quarter of the canvas's pixels (the picture is
// soft, and the table scales it up), well under the 4 MB a board may weigh.
bool RunVideo(const fs::path& dir) {
    artgen::VideoFormat format;
    format.width = 576;
    format.height = 1024;
    format.fps = 24;
    // 10 seconds at 24 frames make 240 frames. Frame i shows i / 24 seconds, so a frame 240 would
    // fall at 10 s, the start of the next round, and is not counted.
    format.frames = static_cast<int>(artgen::kAuroraLoopSeconds * format.fps);
    std::string error;
    // The callback keeps a reference to format, which lives until this function returns. The frame
    // has the same 9:16 shape as the 1242 x 2208 still, so the two show the same view.
    if (!artgen::EncodeWebm((dir / "background_6.webm").string(), format,
                            [&format](Canvas& c, int i) { artgen::DrawAurora(c, i / double(format.fps)); },
                            &error)) {
        std::fprintf(stderr, "artgen: video board: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Returns 0 when everything was written, 1 when starting SDL or generating failed, and 2 for wrong
// arguments.
int main(int argc, char** argv) {
    const bool video = argc == 3 && std::string(argv[1]) == "--video";
    if (argc != 2 && !video) {
        std::fprintf(stderr, "usage: %s [--video] <out-dir>\n", argv[0]);
        return 2;
    }
    // Must come before SDL_Init. The dummy driver lets the tool run on a build machine without a
    // display, and the 1 overrides a value already set in the environment.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    // No SDL subsystem is requested, since the drawing is done on surfaces in memory. IMG_Init
    // returns the formats it has ready, so the PNG bit has to be tested instead of comparing with
    // zero.
    if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "artgen: SDL start failed: %s\n", SDL_GetError());
        return 1;
    }
    // The directory is the last argument in both forms of the command.
    fs::path dir = argv[argc - 1];
    std::error_code ec;
    fs::create_directories(dir, ec);
    bool ok = false;
    // Catching here lets the shutdown calls below run after a failure. By then Run has unwound and
    // its fonts are closed, which has to happen before TTF_Quit.
    try {
        ok = video ? RunVideo(dir) : Run(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
    }
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}
