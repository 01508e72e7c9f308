#pragma once
// The player's language and country, from the system's preferred locales.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

// In this order (the game maps the numbers to short codes).
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

struct LocaleEntry {
    std::string language;  // lower case, e.g. "zh"
    std::string country;   // upper case, may be empty, e.g. "CN"
};

// SDL_GetPreferredLocales, most preferred first; an override wins (tests, --locale).
std::vector<LocaleEntry> PreferredLocales();
// "de-DE", "zh_TW", "en": sets the answer of PreferredLocales; nullopt restores the system's.
void SetLocaleOverride(std::optional<std::string> locale);

// Parses "ll", "ll-CC", "ll_CC.UTF-8", "zh-Hant-TW" style text.
LocaleEntry ParseLocale(std::string_view text);

SystemLanguage LanguageOf(const LocaleEntry& locale);
SystemLanguage GetSystemLanguage();
// The enumerator's name: "English", "ChineseSimplified", ...
const char* SystemLanguageName(SystemLanguage language);
// The first preferred locale's language code ("en" when none).
std::string LanguageCode();
// The first preferred locale that names a country, upper case; empty when none does.
std::string CountryCode();

}  // namespace engine::platform
