#pragma once
// UTF-8 as the engine reads it from fonts' users, text files and the keyboard: strict decoding
// (no overlong forms, no surrogates, nothing above U+10FFFF) and East Asian display widths.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

// The code point at s[i], moving i past it. A malformed sequence reads as U+FFFD one byte at a
// time; `valid` (when given) tells the two apart.
char32_t Next(std::string_view s, size_t& i, bool* valid = nullptr);
// 2 for wide (CJK, full-width, most emoji) characters, 0 for combining marks, else 1.
int Width(char32_t cp);
// C0, DEL and C1 controls.
bool IsControl(char32_t cp);
// Keeps the well-formed characters that are no control characters.
std::string Printable(std::string_view s);
size_t Count(std::string_view s);
// The first n characters (all when fewer).
std::string_view Prefix(std::string_view s, size_t n);
// Drops the last character (its whole sequence).
void PopBack(std::string& s);

}  // namespace engine::utf8
