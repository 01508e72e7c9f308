/*
 * Turns locale text or SDL's list of preferred locales into language and country pairs, and
 * derives the other answers from that list. An override, guarded by the mutex, is parsed on each
 * request and replaces the system's list completely. The language, code and country queries all go
 * through PreferredLocales, so one override changes them together. Each of them has its own answer
 * for an empty list.
 */
#include "engine/platform/locale.h"

#include <SDL.h>

#include <cctype>
#include <mutex>
#include <unordered_map>

namespace engine::platform {
namespace {

std::mutex g_mutex;
std::optional<std::string> g_override;

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is required: passing a negative char to the cctype functions is
    // undefined.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool AllAlpha(std::string_view s) {
    for (char c : s)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    // An empty text is not alphabetic, so the empty part in "en--US" is never taken for a
    // language.
    return !s.empty();
}

}  // namespace

// Splits at "-" and "_": the first part is the language, and later parts are recognised by their
// shape. "zh-Hant-TW" gives zh, then TW from the script, then TW again from the region. "es-419"
// gives country 419, and in "de-CH-1996" the last part fits no shape and is ignored. A first part
// that is not alphabetic leaves the language empty, which callers treat as no locale.
LocaleEntry ParseLocale(std::string_view text) {
    // Drop the encoding and modifier ("en_US.UTF-8@euro").
    if (auto cut = text.find_first_of(".@"); cut != std::string_view::npos) text = text.substr(0, cut);
    LocaleEntry entry;
    size_t start = 0;
    int index = 0;
    // The bound includes the end of the text, where substr is still valid: "en-" yields one last
    // empty part, and an empty text yields a single empty language.
    while (start <= text.size()) {
        size_t end = text.find_first_of("-_", start);
        std::string_view part =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (index == 0) {
            entry.language = AllAlpha(part) ? Lower(part) : std::string();
        } else if (part.size() == 4 && AllAlpha(part)) {
            // A script subtag: only Chinese cares, and only to tell the two scripts apart.
            if (entry.language == "zh" && entry.country.empty())
                entry.country = Lower(part) == "hant" ? "TW" : "CN";
        } else if ((part.size() == 2 && AllAlpha(part)) ||
                   (part.size() == 3 && std::isdigit(static_cast<unsigned char>(part[0])))) {
            entry.country = Upper(part);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
        ++index;
    }
    // "C" and "POSIX" are the neutral locales of the C library and name no language; "C.UTF-8"
    // arrives here as "c".
    if (entry.language == "c" || entry.language == "posix") entry.language.clear();
    return entry;
}

std::vector<LocaleEntry> PreferredLocales() {
    {
        std::lock_guard lock(g_mutex);
        if (g_override) {
            LocaleEntry e = ParseLocale(*g_override);
            // An override without a language gives an empty list and does not fall back to the
            // system, so tests can simulate a machine with no preference.
            if (e.language.empty()) return {};
            return {e};
        }
    }
    std::vector<LocaleEntry> out;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        // SDL ends the array with an entry whose language is null. The array is one allocation, so
        // a single SDL_free after copying the strings releases it.
        for (SDL_Locale* l = list; l->language != nullptr; ++l) {
            LocaleEntry e;
            e.language = Lower(l->language);
            if (l->country) e.country = Upper(l->country);
            if (!e.language.empty() && e.language != "c" && e.language != "posix")
                out.push_back(std::move(e));
        }
        SDL_free(list);
    }
    return out;
}

void SetLocaleOverride(std::optional<std::string> locale) {
    std::lock_guard lock(g_mutex);
    g_override = std::move(locale);
}

// Expects the cases that ParseLocale and PreferredLocales produce: a lower-case language and an
// upper-case country. "iw" and "in" are the older codes for Hebrew and Indonesian, still reported
// by some systems.
SystemLanguage LanguageOf(const LocaleEntry& locale) {
    using L = SystemLanguage;
    static const std::unordered_map<std::string, L> byCode = {
        {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},
        {"be", L::Belarusian},    {"bg", L::Bulgarian},     {"ca", L::Catalan},
        {"cs", L::Czech},         {"da", L::Danish},        {"nl", L::Dutch},
        {"en", L::English},       {"et", L::Estonian},      {"fo", L::Faroese},
        {"fi", L::Finnish},       {"fr", L::French},        {"de", L::German},
        {"el", L::Greek},         {"he", L::Hebrew},        {"iw", L::Hebrew},
        {"hu", L::Hungarian},     {"is", L::Icelandic},     {"id", L::Indonesian},
        {"in", L::Indonesian},    {"it", L::Italian},       {"ja", L::Japanese},
        {"ko", L::Korean},        {"lv", L::Latvian},       {"lt", L::Lithuanian},
        {"no", L::Norwegian},     {"nb", L::Norwegian},     {"nn", L::Norwegian},
        {"pl", L::Polish},        {"pt", L::Portuguese},    {"ro", L::Romanian},
        {"ru", L::Russian},       {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian},
        {"bs", L::SerboCroatian}, {"sh", L::SerboCroatian}, {"sk", L::Slovak},
        {"sl", L::Slovenian},     {"es", L::Spanish},       {"sv", L::Swedish},
        {"th", L::Thai},          {"tr", L::Turkish},       {"uk", L::Ukrainian},
        {"vi", L::Vietnamese},
    };
    if (locale.language == "zh") {
        const std::string& c = locale.country;
        // Chinese is split by country, since the language code alone does not tell the script: TW,
        // HK and MO give Traditional, and anything else, including no country, gives Simplified.
        return (c == "TW" || c == "HK" || c == "MO") ? L::ChineseTraditional : L::ChineseSimplified;
    }
    auto it = byCode.find(locale.language);
    return it == byCode.end() ? L::Unknown : it->second;
}

SystemLanguage GetSystemLanguage() {
    auto locales = PreferredLocales();
    return locales.empty() ? SystemLanguage::Unknown : LanguageOf(locales.front());
}

const char* SystemLanguageName(SystemLanguage language) {
    // Indexed by the enumerator's number, so the order must match SystemLanguage exactly: Chinese
    // is 6 and finds the seventh name. A new enumerator needs its name at the same position.
    static const char* const names[] = {
        "Afrikaans",
        "Arabic",
        "Basque",
        "Belarusian",
        "Bulgarian",
        "Catalan",
        "Chinese",
        "Czech",
        "Danish",
        "Dutch",
        "English",
        "Estonian",
        "Faroese",
        "Finnish",
        "French",
        "German",
        "Greek",
        "Hebrew",
        "Hungarian",
        "Icelandic",
        "Indonesian",
        "Italian",
        "Japanese",
        "Korean",
        "Latvian",
        "Lithuanian",
        "Norwegian",
        "Polish",
        "Portuguese",
        "Romanian",
        "Russian",
        "SerboCroatian",
        "Slovak",
        "Slovenian",
        "Spanish",
        "Swedish",
        "Thai",
        "Turkish",
        "Ukrainian",
        "Vietnamese",
        "ChineseSimplified",
        "ChineseTraditional",
        "Unknown",
    };
    auto i = static_cast<size_t>(language);
    // A number outside the enumeration, even a negative one turned huge by the cast, gives
    // "Unknown".
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "Unknown";
}

std::string LanguageCode() {
    auto locales = PreferredLocales();
    // With no locale this says "en", whereas GetSystemLanguage says Unknown.
    return locales.empty() ? "en" : locales.front().language;
}

// The country may come from a different entry than LanguageCode: for "en" followed by "de-DE" the
// code is "en" and the country "DE".
std::string CountryCode() {
    for (const auto& l : PreferredLocales())
        if (!l.country.empty()) return l.country;
    return {};
}

}  // namespace engine::platform
