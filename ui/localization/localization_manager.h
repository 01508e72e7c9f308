#pragma once
// The player's language and the text lookup by id. Two table conventions are undone on every
// lookup: backslash-"m" is a line break and "^" is a comma.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/rows/config_rows.h"
#include "foundation/singleton.h"

namespace sol {

class LocalizationManager : public Singleton<LocalizationManager> {
public:
    using LanguageChangedHandler = std::function<void()>;
    // One row by id; none when the table has no such row.
    using TextSource = std::function<std::optional<LanguageModel>(int id)>;

    // The engine's system-language value (Chinese 6, English 10, ChineseSimplified 40, ...).
    void SetLanguage(int language);
    // The device's language (start-up).
    void SetLanguageFromSystem();
    int GetLanguage() const { return language_; }
    bool IsChinese() const;

    // None for id 0 (no text) and for an id the table lacks (logged).
    std::optional<std::string> GetText(int id) const;
    // Fills "{0}", "{1}" of a looked-up or remote text with the arguments. The text is only ever
    // a composite template: braces that are no placeholder stay as they are, nothing else is
    // interpreted.
    static std::string FillText(const std::string& text, const std::vector<std::string>& args);
    // GetText then FillText; empty when there is no text.
    std::string GetFormattedText(int id, const std::vector<std::string>& args) const;

    int AddLanguageChangedHandler(LanguageChangedHandler handler);
    void RemoveLanguageChangedHandler(int token);

    // Null restores the configuration-database source.
    void SetTextSource(TextSource source);

    // The table conventions applied to a raw cell.
    static std::string Unescape(std::string text);

private:
    int language_ = 0;
    std::vector<std::pair<int, LanguageChangedHandler>> handlers_;
    int nextToken_ = 1;
    TextSource source_;
};

}  // namespace sol
