/*
 * Turns clock instants into local calendar dates and dates into day numbers, so that the distance
 * between two dates is a plain subtraction. A text that is not a real date gives none, and that
 * result passes up through DaysBetween to DaysSinceStored, which logs it.
 */
#include "rewards/reward_date.h"

#include <chrono>
#include <fmt/format.h>

#include "foundation/log/kp_log.h"
#include "foundation/time/kp_clock.h"

namespace sol {
namespace {

// The caller makes sure that at + n lies within the text. Signs and spaces are refused like
// letters.
std::optional<int> Digits(std::string_view text, size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::string RewardDate::LocalDateOf(int64_t utcMs) {
    // The offset is added before the day is cut: 23:30 UTC with an offset of one hour is already
    // the next date.
    const CivilDay d = CivilDayOfMs(utcMs + LocalUtcOffsetMs(utcMs));
    return fmt::format("{:04d}-{:02d}-{:02d}", d.year, d.month, d.day);
}

std::string RewardDate::Today() { return LocalDateOf(KPClock::UtcNowMs()); }

std::optional<int64_t> RewardDate::DayNumber(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    const auto y = Digits(date, 0, 4);
    const auto m = Digits(date, 5, 2);
    const auto d = Digits(date, 8, 2);
    if (!y || !m || !d) return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
    // Refuses dates such as 2023-02-29, which pass the digit checks.
    if (!ymd.ok()) return std::nullopt;
    return sys_days{ymd}.time_since_epoch().count();
}

std::optional<int> RewardDate::DaysBetween(std::string_view from, std::string_view to) {
    const auto a = DayNumber(from);
    const auto b = DayNumber(to);
    if (!a || !b) return std::nullopt;
    // 2024-02-28 to 2024-03-01 gives 2, because the leap day counts.
    return static_cast<int>(*b - *a);
}

std::optional<int> RewardDate::DaysSinceStored(std::string_view stored, std::string_view what) {
    auto days = DaysBetween(stored, Today());
    if (!days)
        KPLog::LogWarning("{0}: stored date \"{1}\" does not read as yyyy-MM-dd; skipped",
                          {std::string(what), std::string(stored)});
    return days;
}

}  // namespace sol
