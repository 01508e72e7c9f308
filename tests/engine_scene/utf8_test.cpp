/*
 * Checks UTF-8 decoding, display width, counting and cutting, then how the text renderer measures
 * malformed input. The plain tests call the utf8 functions directly, while the last one needs the
 * headless application because measuring text opens fonts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/utf8.h"
#include "engine/render/text_renderer.h"
#include "scene_fixture.h"

namespace {

using engine::utf8::kReplacement;

std::vector<char32_t> Decode(std::string_view s) {
    std::vector<char32_t> out;
    // Next takes i by reference and moves it forward, by one byte when the input is malformed, so
    // the loop ends on broken input too.
    for (size_t i = 0; i < s.size();) out.push_back(engine::utf8::Next(s, i));
    return out;
}

TEST(Utf8Test, MalformedFormsReadAsReplacementOneByteAtATime) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<char32_t> cps;
    };
    const char32_t R = kReplacement;
    // The bytes C0 AF would spell 0x2F, a slash, in a longer form than allowed, so they give two
    // replacements and no slash. In "cut at the end", E7 announces three bytes but only two are
    // there, so E7 and BA each become a replacement after the x.
    const Case cases[] = {
        {"ASCII", "a/", {'a', '/'}},
        {"two, three and four bytes", "\xC3\xA9\xE7\xBA\xB8\xF0\x9F\x82\xA1", {0xE9, 0x7EB8, 0x1F0A1}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"overlong NUL", "\xC0\x80", {R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
        {"overlong four bytes", "\xF0\x80\x80\xAF", {R, R, R, R}},
        {"high surrogate", "\xED\xA0\x80", {R, R, R}},
        {"low surrogate", "\xED\xBF\xBF", {R, R, R}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"lone continuation", "\x80x", {R, 'x'}},
        {"cut at the end", "x\xE7\xBA", {'x', R, R}},
        {"lead without continuation", "\xE7x", {R, 'x'}},
        {"last code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    };
    for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.cps) << c.what;
}

TEST(Utf8Test, WidthsCountsAndCuts) {
    EXPECT_EQ(engine::utf8::Width(U'a'), 1);
    EXPECT_EQ(engine::utf8::Width(U'纸'), 2);
    EXPECT_EQ(engine::utf8::Width(U'，'), 2);
    // Counts code points, not bytes: the string is 3 + 3 + 1 + 1 = 8 bytes long. Prefix cuts in
    // the same unit, so 3 keeps both wide characters and the a.
    EXPECT_EQ(engine::utf8::Count("纸牌ab"), 4u);
    EXPECT_EQ(engine::utf8::Prefix("纸牌ab", 3), "纸牌a");
    std::string s = "a纸";
    // Removes all three bytes of the last character, leaving no partial sequence behind.
    engine::utf8::PopBack(s);
    EXPECT_EQ(s, "a");
}

// The real headless app: its shutdown closes the fonts the measures open.
class Utf8RenderTest : public enginetest::HeadlessTest {};

TEST_F(Utf8RenderTest, TheFontNeverSeesMalformedBytes) {
    engine::TextSettings plain;
    plain.fontSize = 40;
    plain.richText = false;
    auto& r = engine::TextRenderer::Instance();
    const std::string two =
        std::string(engine::utf8::kReplacementBytes) + std::string(engine::utf8::kReplacementBytes);
    // Equal to the width of two replacement characters and, below, different from that of a slash,
    // so the overlong form is not drawn as the character it imitates.
    EXPECT_EQ(r.Measure("\xC0\xAF", plain, 0).x, r.Measure(two, plain, 0).x);
    EXPECT_NE(r.Measure("\xC0\xAF", plain, 0).x, r.Measure("/", plain, 0).x);
    EXPECT_EQ(r.Measure("\xED\xA0\x80", plain, 0).x,
              r.Measure(two + std::string(engine::utf8::kReplacementBytes), plain, 0).x);
}

}  // namespace
