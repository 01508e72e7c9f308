/*
 * Software drawing on an SDL surface: each shape works out how much of a pixel it covers, and
 * Blend composites the colour over what is already there, so the order of calls decides what ends
 * up on top. Rounded rectangles and circles share one signed distance function, a circle being a
 * square whose corner radius is half its side. Text takes its own path: a cached font renders a
 * string, the result is cropped to its ink, and the glyph helpers use only its alpha and supply
 * the colour. Font and surface failures are thrown as runtime_error, while saving reports through
 * its return value.
 */
#include "tools/artgen/canvas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace artgen {
namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Signed distance from p to a rounded box centred at c with half extents (hx, hy).
float RoundBoxDistance(float px, float py, float cx, float cy, float hx, float hy, float r) {
    // Shrinking the box by r leaves an inner box, and the rounded outline lies r away from it.
    // With hx = 10 and r = 4, a point 10 to the right of the centre has qx = 4, and 4 - 4 gives 0,
    // on the edge; inside, the result is negative.
    float qx = std::fabs(px - cx) - (hx - r);
    float qy = std::fabs(py - cy) - (hy - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

}  // namespace

Canvas::Canvas(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(SDL_GetError());
    SDL_FillRect(surface_, nullptr, 0);
}

Canvas::~Canvas() {
    // A moved-from canvas holds null, because the move constructor hands the surface over.
    if (surface_) SDL_FreeSurface(surface_);
}

// There is no bounds check, so the caller keeps x and y inside. The pitch is in bytes and can
// exceed the visible row, hence the division by 4 to step in pixels.
Color Canvas::Get(int x, int y) const {
    auto* row = static_cast<const uint32_t*>(surface_->pixels) + y * (surface_->pitch / 4);
    uint32_t p = row[x];
    return {((p >> 16) & 255) / 255.f, ((p >> 8) & 255) / 255.f, (p & 255) / 255.f, (p >> 24) / 255.f};
}

// Replaces the pixel, alpha included, instead of compositing. Bounds are the caller's job here
// too; Blend checks them first.
void Canvas::Set(int x, int y, const Color& c) {
    auto* row = static_cast<uint32_t*>(surface_->pixels) + y * (surface_->pitch / 4);
    auto to8 = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.f)); };
    row[x] = (to8(c.a) << 24) | (to8(c.r) << 16) | (to8(c.g) << 8) | to8(c.b);
}

void Canvas::Blend(int x, int y, const Color& c, float coverage) {
    if (x < 0 || y < 0 || x >= W() || y >= H()) return;
    float sa = Clamp01(c.a * coverage);
    if (sa <= 0) return;
    Color d = Get(x, y);
    float oa = sa + d.a * (1 - sa);
    if (oa <= 0) return Set(x, y, {0, 0, 0, 0});
    // Straight alpha has to be divided back out. Half-opaque white over an empty pixel gives oa =
    // 0.5 and a colour of 0.5 / 0.5 = 1, so soft edges on an empty canvas keep their colour
    // instead of darkening.
    auto mix = [&](float s, float dc) { return (s * sa + dc * d.a * (1 - sa)) / oa; };
    Set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), oa});
}

void Canvas::Clear(const Color& c) {
    for (int y = 0; y < H(); ++y)
        for (int x = 0; x < W(); ++x) Set(x, y, c);
}

void Canvas::ShadeRoundRect(float x, float y, float w, float h, float r,
                            const std::function<Color(float, float)>& shader) {
    float cx = x + w / 2, cy = y + h / 2;
    int x0 = std::max(0, static_cast<int>(std::floor(x)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(y)) - 1);
    int x1 = std::min(W(), static_cast<int>(std::ceil(x + w)) + 1);
    int y1 = std::min(H(), static_cast<int>(std::ceil(y + h)) + 1);
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            float d = RoundBoxDistance(px + 0.5f, py + 0.5f, cx, cy, w / 2, h / 2, r);
            // Coverage is a one-pixel ramp across the outline, sampled at the pixel centre: d = 0
            // gives 0.5 and d = -0.5 gives 1. The shader's coordinates start at the rectangle's
            // corner and can lie up to half a pixel outside it.
            float cov = Clamp01(0.5f - d);
            if (cov > 0) Blend(px, py, shader(px + 0.5f - x, py + 0.5f - y), cov);
        }
    }
}

void Canvas::FillRoundRect(float x, float y, float w, float h, float r, const Color& c) {
    ShadeRoundRect(x, y, w, h, r, [&](float, float) { return c; });
}

void Canvas::StrokeRoundRect(float x, float y, float w, float h, float r, float width, const Color& c) {
    float cx = x + w / 2, cy = y + h / 2;
    int x0 = std::max(0, static_cast<int>(std::floor(x)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(y)) - 1);
    int x1 = std::min(W(), static_cast<int>(std::ceil(x + w)) + 1);
    int y1 = std::min(H(), static_cast<int>(std::ceil(y + h)) + 1);
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            float d = RoundBoxDistance(px + 0.5f, py + 0.5f, cx, cy, w / 2, h / 2, r);
            // Band of the given width just inside the outline.
            float cov = Clamp01(0.5f - d) * Clamp01(0.5f + d + width);
            if (cov > 0) Blend(px, py, c, cov);
        }
    }
}

void Canvas::FillCircle(float cx, float cy, float r, const Color& c) {
    FillRoundRect(cx - r, cy - r, 2 * r, 2 * r, r, c);
}

void Canvas::StrokeCircle(float cx, float cy, float r, float width, const Color& c) {
    StrokeRoundRect(cx - r, cy - r, 2 * r, 2 * r, r, width, c);
}

void Canvas::FillRect(int x, int y, int w, int h, const Color& c) {
    for (int py = std::max(0, y); py < std::min(H(), y + h); ++py)
        for (int px = std::max(0, x); px < std::min(W(), x + w); ++px) Blend(px, py, c);
}

void Canvas::Draw(const Canvas& src, int x, int y, float alpha) {
    for (int sy = 0; sy < src.H(); ++sy)
        for (int sx = 0; sx < src.W(); ++sx) Blend(x + sx, y + sy, src.Get(sx, sy), alpha);
}

void Canvas::DrawScaled(const Canvas& src, int x, int y, int w, int h) {
    for (int dy = 0; dy < h; ++dy) {
        int sy0 = dy * src.H() / h, sy1 = std::max(sy0 + 1, (dy + 1) * src.H() / h);
        for (int dx = 0; dx < w; ++dx) {
            // At least one source pixel is read even when enlarging. Shrinking 1242 columns to 207
            // averages 6 columns per target pixel.
            int sx0 = dx * src.W() / w, sx1 = std::max(sx0 + 1, (dx + 1) * src.W() / w);
            float r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    Color c = src.Get(sx, sy);
                    // Colours are weighted by alpha so that transparent pixels do not pull the
                    // average towards their own colour; dividing by a below undoes the weighting.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                    ++n;
                }
            if (a > 0) Blend(x + dx, y + dy, {r / a, g / a, b / a, a / n});
        }
    }
}

bool Canvas::SavePng(const std::string& path) const { return IMG_SavePNG(surface_, path.c_str()) == 0; }

// Has to run before TTF_Quit, since the cache owns the open fonts.
Fonts::~Fonts() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

// Opens a font once per path and size. The pointer stays owned by the cache, so callers must not
// close it.
TTF_Font* Fonts::Get(const std::string& path, int size) {
    auto key = std::make_pair(path, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) throw std::runtime_error("font " + path + ": " + TTF_GetError());
    fonts_[key] = font;
    return font;
}

Canvas Fonts::RenderTight(const std::string& path, int size, const std::string& utf8) {
    SDL_Surface* raw = TTF_RenderUTF8_Blended(Get(path, size), utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) throw std::runtime_error(std::string("text: ") + TTF_GetError());
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    int minx = s->w, miny = s->h, maxx = -1, maxy = -1;
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<const uint32_t*>(s->pixels) + y * (s->pitch / 4);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) > 8) {
                minx = std::min(minx, x);
                maxx = std::max(maxx, x);
                miny = std::min(miny, y);
                maxy = std::max(maxy, y);
            }
    }
    // No pixel had an alpha above 8, as with a text of spaces, so the result is a single pixel
    // rather than an empty canvas.
    if (maxx < 0) {
        minx = miny = 0;
        maxx = maxy = 0;
    }
    Canvas out(maxx - minx + 1, maxy - miny + 1);
    for (int y = miny; y <= maxy; ++y) {
        auto* row = static_cast<const uint32_t*>(s->pixels) + y * (s->pitch / 4);
        // Faint pixels inside the box keep their alpha; the threshold only decides the crop.
        for (int x = minx; x <= maxx; ++x) out.Set(x - minx, y - miny, {1, 1, 1, (row[x] >> 24) / 255.f});
    }
    SDL_FreeSurface(s);
    return out;
}

void DrawAt(Canvas& dst, const Canvas& glyph, int x, int y, const Color& c) {
    for (int gy = 0; gy < glyph.H(); ++gy)
        for (int gx = 0; gx < glyph.W(); ++gx) {
            float a = glyph.Get(gx, gy).a;
            if (a > 0) dst.Blend(x + gx, y + gy, c, a);
        }
}

void DrawCentered(Canvas& dst, const Canvas& glyph, float cx, float cy, const Color& c) {
    // Rounds to whole pixels so the glyph is not resampled: one 5 wide centred on 100 starts at
    // 97.5, which becomes 98.
    DrawAt(dst, glyph, static_cast<int>(std::lround(cx - glyph.W() / 2.f)),
           static_cast<int>(std::lround(cy - glyph.H() / 2.f)), c);
}

}  // namespace artgen
