/*
 * Paints one frame of a looping aurora over a night sky with a mountain ridge and stars. What
 * depends only on the column and the time is worked out first, then each pixel adds the curtains'
 * light to the sky and is covered by the ridge. Pixels are written straight into the surface, and
 * the stars are drawn on top afterwards. Positions are fractions of the canvas with v growing
 * downwards, so the picture keeps its layout at any size. Each moving term makes whole turns per
 * loop, which lets the last frame run into the first.
 */
#include "tools/artgen/aurora.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace artgen {
namespace {

constexpr double kTau = 6.283185307179586;

// `turns` and `rippleTurns` must stay whole numbers or the loop jumps at its seam. Their sign sets
// the direction: a positive value moves the wave towards smaller u.
struct Curtain {
    double base, amp, freq, phase;  // lower edge: v = base + amp * sin(tau (freq u + turns t) + phase)
    int turns;                      // whole turns per loop
    double ripple;                  // second, faster wave on the edge
    int rippleTurns;
    // The glow falls to about 37 % at this distance above the edge, so it still shows well beyond
    // it.
    double height;  // how far up the glow fades, in canvas heights
    Color low, high;
    // Shifts the brightness wave, so the two curtains don't peak together.
    double pulsePhase;
};

const Curtain kCurtains[] = {
    {0.250, 0.060, 0.95, 0.4, 1, 0.022, -3, 0.200, Color::Rgb(64, 240, 170), Color::Rgb(150, 92, 236), 0.0},
    {0.385, 0.045, 1.55, 2.1, -1, 0.016, 2, 0.140, Color::Rgb(90, 210, 236), Color::Rgb(176, 96, 220), 2.1},
};

// Stops must be in ascending order of v, as `SkyAt` takes the first one at or below the requested
// height.
struct Stop {
    double v;
    Color c;
};
const Stop kSky[] = {{0.00, Color::Rgb(5, 9, 28)},
                     {0.42, Color::Rgb(12, 32, 62)},
                     {0.78, Color::Rgb(8, 32, 50)},
                     {1.00, Color::Rgb(4, 14, 24)}};

// Blends between the two stops around v. For example 0.21 lies halfway between the stops at 0 and
// 0.42. Anything past the last stop gets its colour.
Color SkyAt(double v) {
    for (size_t i = 1; i < std::size(kSky); ++i)
        if (v <= kSky[i].v)
            return kSky[i - 1].c.Lerp(kSky[i].c,
                                      static_cast<float>((v - kSky[i - 1].v) / (kSky[i].v - kSky[i - 1].v)));
    return kSky[std::size(kSky) - 1].c;
}

// The far ridge, in canvas heights from the top.
double RidgeAt(double u) {
    // The three waves add up to at most 0.055, so the ridge stays between 0.83 and 0.94. It
    // doesn't depend on time.
    return 0.885 + 0.030 * std::sin(kTau * 1.1 * u + 0.7) + 0.018 * std::sin(kTau * 2.9 * u + 1.9) +
           0.007 * std::sin(kTau * 7.3 * u + 0.3);
}

uint32_t Pack(double r, double g, double b) {
    auto to8 = [](double x) { return static_cast<uint32_t>(std::clamp(x, 0.0, 1.0) * 255.0 + 0.5); };
    return 0xFF000000u | (to8(r) << 16) | (to8(g) << 8) | to8(b);
}

}  // namespace

Color AuroraCentre() { return Color::Rgb(26, 92, 104); }
Color AuroraEdge() { return Color::Rgb(6, 16, 36); }

void DrawAurora(Canvas& c, double seconds) {
    const int w = c.W(), h = c.H();
    const double loop = seconds / kAuroraLoopSeconds;
    const double edge = 2.5 / h + 0.007;  // soft lower edge, about the same at every size
    const double rim = 0.010;             // the bright seam along the lower edge
    struct Column {
        double edgeV, streak, reach;
    };
    // One block of `w` entries per curtain, indexed as `k * w + x` here and in the pixel loop.
    std::vector<Column> columns(static_cast<size_t>(w) * std::size(kCurtains));
    double pulse[std::size(kCurtains)];
    for (size_t k = 0; k < std::size(kCurtains); ++k) {
        const Curtain& cu = kCurtains[k];
        // Swings between about 0.40 and 0.62.
        pulse[k] = 0.62 * (0.82 + 0.18 * std::sin(kTau * loop + cu.pulsePhase));
        for (int x = 0; x < w; ++x) {
            // Taken at the pixel's centre, as is v below.
            const double u = (x + 0.5) / w;
            Column& col = columns[k * w + x];
            col.edgeV = cu.base + cu.amp * std::sin(kTau * (cu.freq * u + cu.turns * loop) + cu.phase) +
                        cu.ripple * std::sin(kTau * (4.3 * u + cu.rippleTurns * loop) + 1.3 * k) +
                        0.4 * cu.ripple * std::sin(kTau * (9.1 * u - 2 * cu.rippleTurns * loop) + 0.7 * k);
            // Vertical rays drifting along the curtain.
            const double ray =
                std::sin(kTau * (11.0 * u + 0.35 * std::sin(kTau * (1.7 * u + loop)) + (k + 1) * loop));
            // Runs from 0.55 to 1; the square narrows the bright rays and widens the dim gaps.
            col.streak = 0.55 + 0.45 * (0.5 + 0.5 * ray) * (0.5 + 0.5 * ray);
            // Curtains brighten and die away along their length, so no band runs edge to edge.
            const double along = 0.5 + 0.5 * std::sin(kTau * (0.7 * u - cu.turns * loop) + 2.3 * k);
            // Runs from 0.15 to 1, so a curtain dims but doesn't vanish.
            col.reach = 0.15 + 0.85 * along * along;
        }
    }
    std::vector<double> ridge(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) ridge[x] = RidgeAt((x + 0.5) / w);

    SDL_Surface* s = c.Surface();
    for (int y = 0; y < h; ++y) {
        const double v = (y + 0.5) / h;
        const Color sky = SkyAt(v);
        // Rows are found by the pitch in bytes, which can be larger than four times the width.
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < w; ++x) {
            double r = sky.r, g = sky.g, b = sky.b;
            for (size_t k = 0; k < std::size(kCurtains); ++k) {
                const Curtain& cu = kCurtains[k];
                const Column& col = columns[k * w + x];
                const double up = col.edgeV - v;  // above the lower edge when positive
                // Skips pixels the curtain hardly touches: five heights up, less than 1 % of the
                // glow is left, and below the edge it fades even faster.
                if (up > 5 * cu.height || up < -5 * edge) continue;
                // A slow fade upwards and a steep one downwards. Both are 1 at the edge itself, so
                // they meet without a step.
                const double fade =
                    up >= 0 ? std::exp(-up / cu.height) : std::exp(-(up * up) / (edge * edge));
                const double glow = fade * col.streak * col.reach * pulse[k];
                // The tint reaches the high colour at 1.6 heights, which is 0.32 of the canvas for
                // the first curtain.
                const float mix = static_cast<float>(std::clamp(up / (1.6 * cu.height), 0.0, 1.0));
                const Color tint = cu.low.Lerp(cu.high, mix);
                // Leaves out the streaks, so the seam stays an unbroken line between the rays.
                const double seam = std::exp(-(up * up) / (rim * rim)) * col.reach * pulse[k] * 0.8;
                r += tint.r * glow + (0.55 + 0.45 * cu.low.r) * seam;
                g += tint.g * glow + (0.55 + 0.45 * cu.low.g) * seam;
                b += tint.b * glow + (0.55 + 0.45 * cu.low.b) * seam;
            }
            // Mountains in front of the sky, with an anti-aliased crest.
            const double below = (v - ridge[x]) * h;
            if (below > -0.5) {
                // `below` is in pixels: a crest through the pixel's centre covers half of it, and
                // one half a pixel higher covers it all.
                const double cover = std::clamp(below + 0.5, 0.0, 1.0);
                // The mountains darken to half their brightness over 0.12 of the height below the
                // crest.
                const double shade = 1.0 - 0.5 * std::clamp((v - ridge[x]) / 0.12, 0.0, 1.0);
                const double mr = 0.030 * shade, mg = 0.060 * shade, mb = 0.090 * shade;
                r += (mr - r) * cover;
                g += (mg - g) * cover;
                b += (mb - b) * cover;
            }
            row[x] = Pack(r, g, b);
        }
    }

    // Stars by a fixed sequence, each twinkling a whole number of times per loop.
    uint32_t seed = 2024;
    // Gives values from 0 up to but not including 1, using the upper 24 bits, which a float holds
    // exactly. The seed restarts with each call, so the stars keep their places from frame to
    // frame; adding or reordering a draw changes them all.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / float(1 << 24);
    };
    const float scale = w / 1242.f;
    for (int i = 0; i < 150; ++i) {
        // Multiplying two draws makes small stars more common than large ones.
        const float u = next(), v = next() * 0.8f, size = 1.0f + 2.2f * next() * next(),
                    phase = next() * 6.283f;
        // Gives 1, 2 or 3 turns.
        const int turns = 1 + static_cast<int>(next() * 3);
        // Skips stars on the mountains before the last draw is taken. This shifts the sequence,
        // but equally in each frame, as neither side depends on time or canvas size.
        if (v >= RidgeAt(u) - 0.01) continue;
        const float twinkle = 0.55f + 0.45f * static_cast<float>(std::sin(kTau * turns * loop + phase));
        const float alpha = (0.35f + 0.55f * next()) * twinkle;
        // The lower limit keeps stars visible on small canvases: at a width of 310 a star of size
        // 1 would shrink to 0.25 pixels.
        const float x = u * w, y = v * h, radius = std::max(0.7f, size * scale);
        // A wide faint halo goes under the bright core.
        c.FillCircle(x, y, radius * 2.4f, Color{0.75f, 0.85f, 1.f, alpha * 0.18f});
        c.FillCircle(x, y, radius, Color{0.92f, 0.95f, 1.f, alpha});
    }
}

}  // namespace artgen
