/*
 * Looks up texts by id in the current language, from the language table or from a replacement
 * source, and decodes their escapes. SetLanguage stores the language and then calls the registered
 * handlers, which read their texts again through GetText. GetFormattedText adds numbered arguments
 * on top of that lookup.
 */
#include "ui/localization/localization_manager.h"

#include <algorithm>

#include "config/quillon/kp_quillon.h"
#include "engine/platform/locale.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

constexpr int kChinese = 6;
constexpr int kChineseSimplified = 40;

// Returns the row for `id`, or nothing both when there is none and when the query throws, so
// callers treat a failed query like a missing id.
std::optional<LanguageModel> QueryLanguageTable(int id) {
    try {
        auto query = KPQuillon::CustomExecuteDeferredQuery(
            "SELECT id, zh_CN, en FROM " + LanguageModel::Schema().tableName + " WHERE id = ? LIMIT 1",
            SqlParams{static_cast<std::int64_t>(id)});
        for (const auto& row : query) {
            LanguageModel m;
            m.id = id;
            // Indexes follow the SELECT order: 1 is zh_CN, 2 is en. A cell that is not a string
            // leaves its field empty.
            if (row.size() > 1 && std::holds_alternative<std::string>(row[1]))
                m.zh_CN = std::get<std::string>(row[1]);
            if (row.size() > 2 && std::holds_alternative<std::string>(row[2]))
                m.en = std::get<std::string>(row[2]);
            return m;
        }
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_MultiLanguage,
                        std::string("language table query failed: ") + e.what());
    }
    return std::nullopt;
}

}  // namespace

void LocalizationManager::SetLanguage(int language) {
    // Set before the handlers run, since they look up their texts at once.
    language_ = language;
    // A copy is walked so that a handler may add or remove handlers. One removed during the round
    // is still called in it; one added waits for the next change.
    auto handlers = handlers_;
    for (auto& [token, h] : handlers)
        if (h) h();
}

void LocalizationManager::SetLanguageFromSystem() {
    SetLanguage(static_cast<int>(engine::platform::GetSystemLanguage()));
}

bool LocalizationManager::IsChinese() const {
    return language_ == kChinese || language_ == kChineseSimplified;
}

// Turns a backslash followed by m into a line break and ^ into a comma: a^b\mc becomes "a,b", a
// line break, then "c". A backslash before anything else stays.
std::string LocalizationManager::Unescape(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'm') {
            out += '\n';
            ++i;
        } else if (text[i] == '^') {
            out += ',';
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::string> LocalizationManager::GetText(int id) const {
    // Id 0 means no text was assigned, so it is answered without a lookup or a log entry.
    if (id == 0) return std::nullopt;
    std::optional<LanguageModel> row = source_ ? source_(id) : QueryLanguageTable(id);
    if (!row) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_MultiLanguage, "LanguageModel error: no ID: {0}.", id);
        return std::nullopt;
    }
    // Any language that is not Chinese gets the English column. An empty column gives an empty
    // string, not the other language.
    return Unescape(IsChinese() ? row->zh_CN : row->en);
}

// Replaces {n} with args[n]. With the arguments 3 and 10, "{0} of {1} {2}" becomes "3 of 10 {2}":
// an index without an argument stays as written.
std::string LocalizationManager::FillText(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            size_t close = text.find('}', i + 1);
            // Between one and three characters are accepted, so {} is left alone and stoul below
            // cannot overflow.
            if (close != std::string::npos && close > i + 1 && close - i - 1 <= 3) {
                std::string digits = text.substr(i + 1, close - i - 1);
                if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    size_t index = std::stoul(digits);
                    if (index < args.size()) {
                        out += args[index];
                        // Jumps to the closing brace, so inserted text is not scanned again and
                        // braces inside an argument stay literal.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += text[i];
    }
    return out;
}

std::string LocalizationManager::GetFormattedText(int id, const std::vector<std::string>& args) const {
    auto t = GetText(id);
    return t ? FillText(*t, args) : std::string();
}

int LocalizationManager::AddLanguageChangedHandler(LanguageChangedHandler handler) {
    handlers_.emplace_back(nextToken_, std::move(handler));
    // Returns the token stored with the handler and moves the counter on, so tokens are not reused
    // after a removal.
    return nextToken_++;
}

// An unknown token removes nothing.
void LocalizationManager::RemoveLanguageChangedHandler(int token) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [token](const auto& p) { return p.first == token; }),
                    handlers_.end());
}

// An empty source brings the table lookup back. Handlers are not called, so texts already on
// screen stay until their next refresh.
void LocalizationManager::SetTextSource(TextSource source) { source_ = std::move(source); }

}  // namespace sol
