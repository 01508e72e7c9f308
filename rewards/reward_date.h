#pragma once
// The one "today" of the daily rewards: the local calendar date of the game's clock as
// "yyyy-MM-dd". Days between rewards are differences of calendar dates, never spans of 24 hours,
// so a reward taken late in the evening is due again just after midnight.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sol {

class RewardDate {
public:
    // Today's local date, "yyyy-MM-dd".
    static std::string Today();
    // The local date of a UTC instant (milliseconds since 1970).
    static std::string LocalDateOf(int64_t utcMs);

    // Days since 1970-01-01 of a "yyyy-MM-dd" text (exactly that form, a real calendar date);
    // none otherwise.
    static std::optional<int64_t> DayNumber(std::string_view date);
    // Whole days from `from` to `to` (negative when `to` is earlier); none when either does not
    // read as a date.
    static std::optional<int> DaysBetween(std::string_view from, std::string_view to);
    // Days from a stored date to today. A stored date that does not read is logged under `what`
    // and gives none, so the caller skips it.
    static std::optional<int> DaysSinceStored(std::string_view stored, std::string_view what);
};

}  // namespace sol
