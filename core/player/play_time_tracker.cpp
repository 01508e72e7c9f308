/*
 * Adds up active seconds under settings keys for the day, the week and the first login day, and
 * supplies the date helpers that build those keys and compare days. BookSessionTime turns
 * milliseconds into seconds and hands them to the three Add methods, each of which reads the clock
 * itself to find its key or test the day.
 */
#include "core/player/play_time_tracker.h"

#include <charconv>
#include <climits>

#include <fmt/format.h>

#include "engine/platform/settings.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kp_clock.h"

namespace sol {

namespace {

engine::Settings& Store() { return engine::Settings::Instance(); }

int SaturatingAdd(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

void AddToKey(const std::string& key, int seconds) {
    engine::Settings& s = Store();
    s.SetInt(key, SaturatingAdd(s.GetInt(key, 0), seconds));
}

}  // namespace

// 3599 gives 59:59 and 3600 gives 01:00:00; a negative value shows as 00:00.
std::string PlayTimeTracker::FormatDuration(int seconds) {
    if (seconds < 0) seconds = 0;
    if (seconds < 3600) return fmt::format("{:02d}:{:02d}", seconds / 60, seconds % 60);
    return fmt::format("{:02d}:{:02d}:{:02d}", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

bool PlayTimeTracker::IsSameDay(int64_t readingA, int64_t readingB) {
    return CivilDayOfMs(readingA) == CivilDayOfMs(readingB);
}

// The whole text must be one number: from_chars skips no leading spaces, and ptr != end refuses a
// tail such as the x in 12x.
std::optional<int64_t> PlayTimeTracker::ParseFileTime(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < 0) return std::nullopt;
    return value;
}

bool PlayTimeTracker::IsSameDayFileTime(const std::string& fileTimeText, int64_t utcMs) {
    auto ft = ParseFileTime(fileTimeText);
    if (!ft) {
        KPLog::Log("string day error: not a utc long date: " + fileTimeText);
        return false;
    }
    return IsSameDay(FileTimeToUtcMs(*ft), utcMs);
}

bool PlayTimeTracker::IsSameDayFileTimes(const std::string& a, const std::string& b) {
    auto fa = ParseFileTime(a);
    auto fb = ParseFileTime(b);
    if (!fa || !fb) {
        KPLog::Log("string day error: not a utc long date: day1: " + a + ", day2: " + b);
        return false;
    }
    return IsSameDay(FileTimeToUtcMs(*fa), FileTimeToUtcMs(*fb));
}

int PlayTimeTracker::ElapsedSeconds(int64_t startMs, int64_t endMs) {
    // A start of 0 counts as no start, not as a moment in 1970. Below, part seconds are dropped,
    // so 2500 ms is 2, and an end before the start can give a negative number.
    if (startMs == 0) return 0;
    const int64_t s = (endMs - startMs) / 1000;
    if (s > INT_MAX) return INT_MAX;
    if (s < INT_MIN) return INT_MIN;
    return static_cast<int>(s);
}

std::string PlayTimeTracker::TodayKey() { return LocalDayKey(KPClock::UtcNowMs()); }

// Weeks begin on weekday 0, and January 1 is in week 1. With January 1 on weekday 3, zero-based
// day 3 gives (3 + 3) / 7 + 1 = 1 and day 4 gives 2. The + 7 is needed because % keeps a negative
// sign.
int PlayTimeTracker::WeekOfYear(int64_t localReadingMs) {
    const int doy = DayOfYear0(localReadingMs);
    const int weekday = WeekdayOf(localReadingMs);
    const int jan1Weekday = ((weekday - doy) % 7 + 7) % 7;
    return (doy + jan1Weekday) / 7 + 1;
}

// There is no separator or padding: week 5 of 2024 is 20245.
std::string PlayTimeTracker::WeekKey() {
    const int64_t local = KPClock::LocalNowMs();
    return fmt::format("{}{}", CivilDayOfMs(local).year, WeekOfYear(local));
}

// Stores today on the first call, so merely asking fixes the first day.
std::string PlayTimeTracker::GetFirstLoginDay() {
    engine::Settings& s = Store();
    if (s.HasKey(KeyFirstLoginDay)) return s.GetString(KeyFirstLoginDay);
    const std::string today = TodayKey();
    s.SetString(KeyFirstLoginDay, today);
    return today;
}

void PlayTimeTracker::AddFirstDayActiveDuration(int seconds) {
    if (TodayKey() != GetFirstLoginDay()) return;
    AddToKey(KeyFirstDayActiveDuration, seconds);
}

int PlayTimeTracker::GetFirstDayActiveDuration() { return Store().GetInt(KeyFirstDayActiveDuration, 0); }

void PlayTimeTracker::AddDayActiveDuration(int seconds) {
    AddToKey(std::string(KeyDayActionDurationPrefix) + TodayKey(), seconds);
}

int PlayTimeTracker::GetDayActiveDuration() {
    return Store().GetInt(std::string(KeyDayActionDurationPrefix) + TodayKey(), 0);
}

void PlayTimeTracker::AddWeekActiveDuration(int seconds) {
    AddToKey(std::string(KeyWeekDurationPrefix) + WeekKey(), seconds);
}

int PlayTimeTracker::GetWeekActiveDuration() {
    return Store().GetInt(std::string(KeyWeekDurationPrefix) + WeekKey(), 0);
}

// The session goes whole to the day and week of the booking, even if it began before midnight.
// Part seconds are lost, so 1999 ms adds 1, and a negative length adds 0.
void PlayTimeTracker::BookSessionTime(int64_t sessionMs) {
    const int64_t s64 = sessionMs / 1000;
    const int s = s64 > INT_MAX ? INT_MAX : static_cast<int>(s64 < 0 ? 0 : s64);
    AddDayActiveDuration(s);
    AddWeekActiveDuration(s);
    AddFirstDayActiveDuration(s);
}

}  // namespace sol
