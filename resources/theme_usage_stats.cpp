/*
 * Builds a settings key from the theme kind, the statistic and, for counts kept per theme, the id,
 * then reads or writes that one value. RecordChange and RecordGame combine these single updates
 * into one event. Nothing is cached here, and each write is saved at once, so one recorded change
 * means four saves.
 */
#include "resources/theme_usage_stats.h"

#include <charconv>

#include "engine/platform/settings.h"

namespace sol {
namespace {

const char* Stem(ThemeUsageStats::Kind kind) {
    switch (kind) {
        case ThemeUsageStats::Front:
            return "pref_key_card_front_";
        case ThemeUsageStats::Back:
            return "pref_key_card_back_";
        case ThemeUsageStats::Board:
            return "pref_key_board_";
    }
    return "pref_key_board_";
}

// Key(Front, "use_count_", 7) gives "pref_key_card_front_use_count_7". Changing any of these texts
// would leave the stored values unread.
std::string Key(ThemeUsageStats::Kind kind, const char* what) { return std::string(Stem(kind)) + what; }
std::string Key(ThemeUsageStats::Kind kind, const char* what, int id) {
    return Key(kind, what) + std::to_string(id);
}

void Add(const std::string& key) {
    auto& s = engine::Settings::Instance();
    s.SetInt(key, s.GetInt(key, 0) + 1);
    s.Save();
}

// The whole text must be a number that fits 64 bits; "12x" or an overflowing value reads as 0, the
// same as a time never set.
int64_t Time(const std::string& key) {
    const std::string text = engine::Settings::Instance().GetString(key, "0");
    int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && p == text.data() + text.size() ? v : 0;
}

void SetTime(const std::string& key, int64_t ms) {
    auto& s = engine::Settings::Instance();
    s.SetString(key, std::to_string(ms));
    s.Save();
}

}  // namespace

int ThemeUsageStats::GetUseCount(Kind k, int id) {
    return engine::Settings::Instance().GetInt(Key(k, "use_count_", id), 0);
}
int ThemeUsageStats::GetGameCount(Kind k, int id) {
    return engine::Settings::Instance().GetInt(Key(k, "game_count_", id), 0);
}
int ThemeUsageStats::GetChangeCount(Kind k) {
    return engine::Settings::Instance().GetInt(Key(k, "change_count"), 0);
}
int64_t ThemeUsageStats::GetPreChangeTime(Kind k) { return Time(Key(k, "pre_change_time")); }
int64_t ThemeUsageStats::GetCurChangeTime(Kind k) { return Time(Key(k, "cur_change_time")); }
void ThemeUsageStats::AddUseCount(Kind k, int id) { Add(Key(k, "use_count_", id)); }
void ThemeUsageStats::AddGameCount(Kind k, int id) { Add(Key(k, "game_count_", id)); }
void ThemeUsageStats::AddChangeCount(Kind k) { Add(Key(k, "change_count")); }
void ThemeUsageStats::SetPreChangeTime(Kind k, int64_t ms) { SetTime(Key(k, "pre_change_time"), ms); }
void ThemeUsageStats::SetCurChangeTime(Kind k, int64_t ms) { SetTime(Key(k, "cur_change_time"), ms); }

// Whole seconds, rounded down: times 1000 and 61500 give 60.
int64_t ThemeUsageStats::GetChangeInterval(Kind k) {
    const int64_t pre = GetPreChangeTime(k);
    if (pre == 0) return 0;
    return (GetCurChangeTime(k) - pre) / 1000;
}

void ThemeUsageStats::RecordChange(Kind k, int id, int64_t nowMs) {
    AddChangeCount(k);
    AddUseCount(k, id);
    // The old time must be copied before it is overwritten, or both would equal nowMs. Changes at
    // 5000 and 9000 leave 5000 and 9000 stored, an interval of 4; after the first change alone the
    // previous time is still 0.
    SetPreChangeTime(k, GetCurChangeTime(k));
    SetCurChangeTime(k, nowMs);
}

void ThemeUsageStats::RecordGame(int boardId, int frontId, int backId) {
    AddGameCount(Board, boardId);
    AddGameCount(Front, frontId);
    AddGameCount(Back, backId);
}

}  // namespace sol
