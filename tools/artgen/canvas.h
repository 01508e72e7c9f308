#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace artgen {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;  // 0..1, straight alpha
    static Color Rgb(int r, int g, int b, float a = 1.f) { return {r / 255.f, g / 255.f, b / 255.f, a}; }
    Color WithAlpha(float na) const { return {r, g, b, na}; }
    Color Lerp(const Color& o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
};

// A straight-alpha ARGB8888 software surface with anti-aliased primitives. Every shape is
// drawn with the "over" operator so layers compose the way a renderer would.
class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&& o) noexcept : surface_(std::exchange(o.surface_, nullptr)) {}

    int W() const { return surface_->w; }
    int H() const { return surface_->h; }
    SDL_Surface* Surface() const { return surface_; }

    Color Get(int x, int y) const;
    void Set(int x, int y, const Color& c);
    void Blend(int x, int y, const Color& c, float coverage = 1.f);

    void Clear(const Color& c);
    // Per-pixel shader clipped to a rounded rectangle (r = corner radius).
    void FillRoundRect(float x, float y, float w, float h, float r, const Color& c);
    void ShadeRoundRect(float x, float y, float w, float h, float r,
                        const std::function<Color(float, float)>& shader);
    void StrokeRoundRect(float x, float y, float w, float h, float r, float width, const Color& c);
    void FillCircle(float cx, float cy, float r, const Color& c);
    void StrokeCircle(float cx, float cy, float r, float width, const Color& c);
    void FillRect(int x, int y, int w, int h, const Color& c);

    // Composites src over this canvas at (x, y), tinted by alpha.
    void Draw(const Canvas& src, int x, int y, float alpha = 1.f);
    // Box-filtered downscale of src into the rectangle (x, y, w, h).
    void DrawScaled(const Canvas& src, int x, int y, int w, int h);

    bool SavePng(const std::string& path) const;

private:
    SDL_Surface* surface_;
};

// Glyphs rendered with SDL_ttf and cropped to their ink so they can be centred by eye.
class Fonts {
public:
    ~Fonts();
    TTF_Font* Get(const std::string& path, int size);
    // Renders text in white; the caller tints it through Canvas::DrawText.
    Canvas RenderTight(const std::string& path, int size, const std::string& utf8);

private:
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

// Draws a tight glyph image tinted with c, its ink box centred on (cx, cy).
void DrawCentered(Canvas& dst, const Canvas& glyph, float cx, float cy, const Color& c);
// Same, with the ink box's top-left corner at (x, y).
void DrawAt(Canvas& dst, const Canvas& glyph, int x, int y, const Color& c);

}  // namespace artgen
