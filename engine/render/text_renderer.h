#pragma once
// Lays out and rasterises text with SDL2_ttf: Latin glyphs from the Latin font, anything it lacks
// (CJK) from the fallback font, run by run. Rich-text subset: <color=#rrggbb[aa]>, <size=N>, <b>.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/math.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextSettings {
    int fontSize = 36;
    bool bold = false;
    Color color = Color::White();
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1;
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    bool operator==(const TextSettings&) const = default;
};

struct TextSpan {
    std::string text;
    int size = 36;
    bool bold = false;
    Color color;
};

class TextRenderer {
public:
    static TextRenderer& Instance();
    ~TextRenderer();

    // Splits rich text into styled spans; unknown or malformed tags stay as literal text.
    static std::vector<TextSpan> Parse(std::string_view text, const TextSettings& s);

    // Size the text needs; maxWidth <= 0 means no wrapping.
    Vec2 Measure(std::string_view text, const TextSettings& s, float maxWidth);
    // A surface of width x height (the measured size where 0) with the text drawn; null when empty.
    SDL_Surface* Render(std::string_view text, const TextSettings& s, int width, int height);

    TTF_Font* Font(bool cjk, bool bold, int size);
    void SetFontPaths(std::string latin, std::string latinBold, std::string cjk);
    // Closes every font (before TTF_Quit).
    void Shutdown();

private:
    struct Run;
    struct Line;
    std::vector<Line> Layout(std::string_view text, const TextSettings& s, float maxWidth);

    struct FontKey {
        bool cjk, bold;
        int size;
        TTF_Font* font;
    };
    std::vector<FontKey> fonts_;
    std::string latin_, latinBold_, cjk_;
    bool pathsSet_ = false;
    bool ttfReady_ = false;
    bool warned_ = false;
};

}  // namespace engine
