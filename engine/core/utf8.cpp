/*
 * Walks UTF-8 text one character at a time on top of utf8proc. The counting, cutting and filtering
 * functions all step with Next, so they agree on what one character is, malformed bytes included.
 */
#include "engine/core/utf8.h"

#include <utf8proc.h>

namespace engine::utf8 {

char32_t Next(std::string_view s, size_t& i, bool* valid) {
    utf8proc_int32_t cp = -1;
    utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                          static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
    bool ok = n > 0 && cp >= 0;
    if (valid) *valid = ok;
    if (!ok) {
        // Moving on by a single byte lets every loop over Next end and picks up again at the next
        // good character: E4 B8 41 reads as two replacements and then 'A'.
        ++i;
        return kReplacement;
    }
    i += static_cast<size_t>(n);
    return static_cast<char32_t>(cp);
}

int Width(char32_t cp) { return utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp)); }

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

std::string Printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t start = i;
        bool valid = false;
        char32_t cp = Next(s, i, &valid);
        if (valid && !IsControl(cp)) out.append(s.substr(start, i - start));
    }
    return out;
}

size_t Count(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) Next(s, i);
    return n;
}

std::string_view Prefix(std::string_view s, size_t n) {
    size_t i = 0;
    for (size_t k = 0; k < n && i < s.size(); ++k) Next(s, i);
    return s.substr(0, i);
}

void PopBack(std::string& s) {
    if (s.empty()) return;
    size_t cut = s.size() - 1;
    // At most three continuation bytes belong to the last lead byte.
    for (int k = 0; k < 3 && cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80; ++k) --cut;
    s.resize(cut);
}

}  // namespace engine::utf8
