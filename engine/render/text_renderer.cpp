/*
 * Turns UTF-8 text with optional style tags into wrapped lines and paints them on an SDL surface.
 * Parse cuts the text into spans of one style; Layout cuts the spans into pieces, measures them
 * and places them on lines. Measure and Render both start from Layout, so for the same width the
 * reported size and the picture follow the same breaks. Fonts are opened on demand by Font and
 * stay in a cache shared by all calls until Shutdown, which has to run while TTF is still alive.
 */
#include "engine/render/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/utf8.h"

#ifndef SOL_FONT_LATIN
#define SOL_FONT_LATIN "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif
#ifndef SOL_FONT_LATIN_BOLD
#define SOL_FONT_LATIN_BOLD "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif
#ifndef SOL_FONT_CJK
#define SOL_FONT_CJK "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
#endif

namespace engine {

namespace {

// The next character and the bytes that show it: a malformed sequence shows as U+FFFD, so the
// font never sees bytes that are not UTF-8.
char32_t NextChar(std::string_view s, size_t& i, std::string_view& bytes) {
    size_t start = i;
    bool valid = false;
    char32_t cp = utf8::Next(s, i, &valid);
    // A valid result is a view into s, so it lasts only as long as the string behind s.
    bytes = valid ? s.substr(start, i - start) : utf8::kReplacementBytes;
    return cp;
}

// Takes RRGGBB or RRGGBBAA with an optional '#'; six digits leave alpha at 255, so "#FF8000" gives
// 255, 128, 0, 255. Short forms such as "#F80" are refused, and out is written only on success.
bool ParseHexColor(std::string_view hex, Color& out) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t k = 0; k < hex.size() / 2; ++k) {
        char buf[3] = {hex[2 * k], hex[2 * k + 1], 0};
        char* end = nullptr;
        v[k] = static_cast<unsigned>(std::strtoul(buf, &end, 16));
        // The pair "1g" stops the conversion after one character, which marks it as not
        // hexadecimal.
        if (end != buf + 2) return false;
    }
    out = Color::FromRGBA8(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
                           static_cast<uint8_t>(v[3]));
    return true;
}

}  // namespace

// Text drawn in one call with one font and colour; x counts from the start of its line.
struct TextRenderer::Run {
    std::string text;
    TTF_Font* font = nullptr;
    Color color;
    float x = 0, width = 0;
    int ascent = 0;
};

struct TextRenderer::Line {
    std::vector<Run> runs;
    float width = 0;
    float height = 0;
    int ascent = 0;
};

TextRenderer& TextRenderer::Instance() {
    static TextRenderer r;
    return r;
}

TextRenderer::~TextRenderer() = default;  // fonts are closed by Shutdown while TTF is alive

// The cache key does not hold the path, so fonts opened from the old paths must be dropped first.
void TextRenderer::SetFontPaths(std::string latin, std::string latinBold, std::string cjk) {
    Shutdown();
    latin_ = std::move(latin);
    latinBold_ = std::move(latinBold);
    cjk_ = std::move(cjk);
    pathsSet_ = true;
}

void TextRenderer::Shutdown() {
    for (auto& f : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    fonts_.clear();
    // Makes the next font opening check TTF again, in case it was shut down in between.
    ttfReady_ = false;
}

// Finds or opens a font; null means that none could be opened, and callers must handle it. The key
// uses the clamped size, so requests for 600 and 512 share one entry.
TTF_Font* TextRenderer::Font(bool cjk, bool bold, int size) {
    size = std::clamp(size, 1, 512);
    for (auto& f : fonts_)
        if (f.cjk == cjk && f.bold == bold && f.size == size) return f.font;
    if (!ttfReady_) {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            LogError(std::string("TextRenderer: TTF_Init failed: ") + TTF_GetError());
            return nullptr;
        }
        ttfReady_ = true;
    }
    if (!pathsSet_) {
        latin_ = SOL_FONT_LATIN;
        latinBold_ = SOL_FONT_LATIN_BOLD;
        cjk_ = SOL_FONT_CJK;
        pathsSet_ = true;
    }
    const std::string& path = cjk ? cjk_ : (bold ? latinBold_ : latin_);
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), size, 0);
    if (!font && bold && !cjk) font = TTF_OpenFontIndex(latin_.c_str(), size, 0);
    if (font && bold && (cjk || path != latinBold_)) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (!font && !warned_) {
        warned_ = true;
        LogError("TextRenderer: cannot open font '" + path + "': " + TTF_GetError());
    }
    // A failed opening is stored as null too, so the same request does not go back to the disk for
    // every character.
    fonts_.push_back({cjk, bold, size, font});
    return font;
}

// Keeps a stack of colours and one of sizes, with the base style at the bottom, so a closing tag
// returns to the enclosing value. In "a<size=40>b</size>c" with base size 20, the spans get 20, 40
// and 20.
std::vector<TextSpan> TextRenderer::Parse(std::string_view text, const TextSettings& s) {
    std::vector<TextSpan> spans;
    std::vector<Color> colors{s.color};
    std::vector<int> sizes{s.fontSize};
    int boldDepth = s.bold ? 1 : 0;
    std::string cur;
    // Has to run before a tag changes the style, because the collected text belongs to the style
    // in force until then.
    auto flush = [&] {
        if (cur.empty()) return;
        spans.push_back({cur, sizes.back(), boldDepth > 0, colors.back()});
        cur.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (s.richText && text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                Color c;
                if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b") {
                    flush();
                    // A stray closing tag cannot take away the bold that the settings ask for; the
                    // stacks keep their base entry in the same way.
                    if (boldDepth > (s.bold ? 1 : 0)) --boldDepth;
                } else if (tag.starts_with("color=") && ParseHexColor(tag.substr(6), c)) {
                    flush();
                    colors.push_back(c);
                } else if (tag == "/color") {
                    flush();
                    if (colors.size() > 1) colors.pop_back();
                } else if (tag.starts_with("size=")) {
                    std::string num(tag.substr(5));
                    char* end = nullptr;
                    long v = std::strtol(num.c_str(), &end, 10);
                    if (!num.empty() && end && *end == '\0' && v > 0 && v <= 512) {
                        flush();
                        sizes.push_back(static_cast<int>(v));
                    } else {
                        handled = false;
                    }
                } else if (tag == "/size") {
                    flush();
                    if (sizes.size() > 1) sizes.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Also reached by a '<' that has no '>' after it and by a tag that was not handled, such
        // as "<size=0>". Only the '<' is taken here, so the rest of the tag is read as ordinary
        // text and shows literally.
        cur.push_back(text[i]);
        ++i;
    }
    flush();
    return spans;
}

// Works in passes: cut into pieces, measure, split pieces wider than the box, fill lines, then
// trim and size each line. A maxWidth of 0 or less turns wrapping off, and the result has at least
// one line, even for empty text.
std::vector<TextRenderer::Line> TextRenderer::Layout(std::string_view text, const TextSettings& s,
                                                     float maxWidth) {
    // Pieces are the units of wrapping: a word, a run of spaces, or one wide (CJK) character.
    struct Piece {
        std::vector<Run> runs;
        float width = 0;
        bool space = false, newline = false;
        int lineSkip = 0, ascent = 0;
    };
    std::vector<Piece> pieces;
    for (const TextSpan& span : Parse(text, s)) {
        std::string_view t = span.text;
        size_t i = 0;
        Piece piece;
        auto endPiece = [&] {
            if (!piece.runs.empty() || piece.newline) pieces.push_back(std::move(piece));
            piece = Piece{};
        };
        // A character for which no font opens is dropped from the layout.
        auto addChar = [&](std::string_view bytes, bool cjk) {
            TTF_Font* f = Font(cjk, span.bold, span.size);
            if (!f) return;
            // Comparing pointers is enough, since the cache returns the same font for the same
            // key. The colour needs no check because a piece never reaches beyond its span.
            if (piece.runs.empty() || piece.runs.back().font != f) {
                Run r;
                r.font = f;
                r.color = span.color;
                r.ascent = TTF_FontAscent(f);
                piece.runs.push_back(std::move(r));
                piece.lineSkip = std::max(piece.lineSkip, TTF_FontLineSkip(f));
                piece.ascent = std::max(piece.ascent, TTF_FontAscent(f));
            }
            piece.runs.back().text.append(bytes);
        };
        while (i < t.size()) {
            std::string_view bytes;
            char32_t cp = NextChar(t, i, bytes);
            if (cp == '\n') {
                endPiece();
                // A newline piece has no runs; it carries only a height, which keeps an empty line
                // between two newlines from collapsing.
                piece.newline = true;
                TTF_Font* f = Font(false, span.bold, span.size);
                piece.lineSkip = f ? TTF_FontLineSkip(f) : span.size;
                piece.ascent = f ? TTF_FontAscent(f) : span.size;
                endPiece();
                continue;
            }
            bool isSpace = cp == ' ' || cp == '\t';
            // Words and spaces alternate as pieces: "ab  cd" becomes "ab", two spaces and "cd".
            if (isSpace != piece.space && !piece.runs.empty()) endPiece();
            piece.space = isSpace;
            TTF_Font* latin = Font(false, span.bold, span.size);
            // The choice depends on the glyph and not on the script: whatever the Latin font lacks
            // goes to the CJK font.
            bool cjk = !latin || !TTF_GlyphIsProvided32(latin, static_cast<Uint32>(cp));
            if (utf8::Width(cp) > 1) {
                // Closing the piece on both sides lets a line break before or after a wide
                // character without any space.
                endPiece();
                addChar(bytes, cjk);
                endPiece();
            } else {
                addChar(isSpace ? std::string_view(" ") : bytes, cjk);
            }
        }
        endPiece();
    }
    for (auto& p : pieces) {
        p.width = 0;
        for (auto& r : p.runs) {
            int w = 0, h = 0;
            TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h);
            r.width = static_cast<float>(w);
            p.width += r.width;
        }
    }
    // A word wider than the box breaks between its characters.
    if (s.wrap && maxWidth > 0) {
        std::vector<Piece> fitted;
        for (auto& p : pieces) {
            if (p.space || p.newline || p.width <= maxWidth) {
                fitted.push_back(std::move(p));
                continue;
            }
            for (auto& r : p.runs) {
                std::string_view t = r.text;
                for (size_t i = 0; i < t.size();) {
                    std::string_view bytes;
                    NextChar(t, i, bytes);
                    Piece one;
                    one.lineSkip = p.lineSkip;
                    one.ascent = p.ascent;
                    // Copied, not moved, because t still views the text of r.
                    Run part = r;
                    part.text = std::string(bytes);
                    int w = 0, h = 0;
                    TTF_SizeUTF8(part.font, part.text.c_str(), &w, &h);
                    part.width = static_cast<float>(w);
                    one.width = part.width;
                    one.runs.push_back(std::move(part));
                    fitted.push_back(std::move(one));
                }
            }
        }
        pieces = std::move(fitted);
    }
    // Filling is greedy. The characters of a split word are separate pieces by now, so they start
    // in the room left on the current line.
    std::vector<Line> lines(1);
    auto place = [&](Piece& p) {
        Line& line = lines.back();
        for (auto& r : p.runs) {
            r.x = line.width;
            line.width += r.width;
            line.runs.push_back(r);
        }
        line.height = std::max(line.height, static_cast<float>(p.lineSkip));
        line.ascent = std::max(line.ascent, p.ascent);
    };
    for (auto& p : pieces) {
        if (p.newline) {
            Line& line = lines.back();
            line.height = std::max(line.height, static_cast<float>(p.lineSkip));
            line.ascent = std::max(line.ascent, p.ascent);
            lines.emplace_back();
            continue;
        }
        Line& line = lines.back();
        // An empty line accepts any piece, so a character wider than the box still gets placed.
        bool overflow = s.wrap && maxWidth > 0 && !line.runs.empty() && line.width + p.width > maxWidth;
        if (overflow) {
            if (p.space) continue;  // a break swallows the spaces at it
            lines.emplace_back();
        }
        place(p);
    }
    for (auto& line : lines) {
        // Trailing spaces go, so that centred and right-aligned lines are placed by their visible
        // text. Widths are sums of whole pixels, so the subtraction leaves no rounding residue.
        while (!line.runs.empty()) {
            Run& last = line.runs.back();
            if (last.text.find_first_not_of(' ') != std::string::npos) break;
            line.width -= last.width;
            line.runs.pop_back();
        }
        // Nothing gave this line a height, as for empty text or after a final newline, so the base
        // font supplies it.
        if (line.height == 0) {
            TTF_Font* f = Font(false, s.bold, s.fontSize);
            line.height = f ? static_cast<float>(TTF_FontLineSkip(f)) : static_cast<float>(s.fontSize);
            line.ascent = f ? TTF_FontAscent(f) : s.fontSize;
        }
        // The ascent stays unscaled, so extra spacing falls below the text: at 1.5 a line of 20
        // takes 30, with the added 10 under it.
        line.height *= s.lineSpacing;
    }
    return lines;
}

Vec2 TextRenderer::Measure(std::string_view text, const TextSettings& s, float maxWidth) {
    Vec2 size;
    for (auto& line : Layout(text, s, maxWidth)) {
        size.x = std::max(size.x, line.width);
        size.y += line.height;
    }
    return {std::ceil(size.x), std::ceil(size.y)};
}

// The caller owns the returned surface. A width or height of 0 or less is taken from the text, and
// such a width also means no wrapping; null comes back for empty text, a side over 8192 or a
// failed allocation.
SDL_Surface* TextRenderer::Render(std::string_view text, const TextSettings& s, int width, int height) {
    if (text.empty()) return nullptr;
    auto lines = Layout(text, s, static_cast<float>(width));
    float totalH = 0, maxW = 0;
    for (auto& l : lines) {
        totalH += l.height;
        maxW = std::max(maxW, l.width);
    }
    if (width <= 0) width = static_cast<int>(std::ceil(maxW));
    if (height <= 0) height = static_cast<int>(std::ceil(totalH));
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    // Text taller than the surface gives a negative start for Middle and Bottom: 60 in a height of
    // 40 starts at -10 when centred, and the blit clips both ends.
    float y = s.alignV == TextAlignV::Top      ? 0
              : s.alignV == TextAlignV::Middle ? (height - totalH) / 2
                                               : height - totalH;
    for (auto& line : lines) {
        float x0 = s.alignH == TextAlignH::Left     ? 0
                   : s.alignH == TextAlignH::Center ? (width - line.width) / 2
                                                    : width - line.width;
        for (auto& r : line.runs) {
            SDL_Color col{r.color.R8(), r.color.G8(), r.color.B8(), r.color.A8()};
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(r.font, r.text.c_str(), col);
            if (!glyphs) continue;
            // Copies colour and alpha as they are. Blending onto the transparent surface would
            // darken soft edges: white at half alpha would be stored as grey.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
            if (r.color.a < 1) SDL_SetSurfaceAlphaMod(glyphs, r.color.A8());
            // Lines up the baselines: with a line ascent of 30, a run with ascent 20 starts 10
            // pixels lower.
            SDL_Rect dst{static_cast<int>(std::lround(x0 + r.x)),
                         static_cast<int>(std::lround(y + line.ascent - r.ascent)), glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, out, &dst);
            SDL_FreeSurface(glyphs);
        }
        y += line.height;
    }
    return out;
}

}  // namespace engine
