// The stored dates of the daily rewards ("yyyy-MM-dd" in the preferences, as a damaged or edited
// store may hold them): a date that reads is a real calendar day and writes back as the same text.
#include <fmt/format.h>

#include <chrono>

#include "fuzz_support.h"
#include "rewards/reward_date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fuzz::Text(data, size);
    const std::optional<int64_t> day = sol::RewardDate::DayNumber(text);
    if (!day) {
        fuzz::Check(!sol::RewardDate::DaysBetween(text, "2026-12-24"));
        return 0;
    }
    using namespace std::chrono;
    const year_month_day ymd{sys_days{days{*day}}};
    const std::string back =
        fmt::format("{:04d}-{:02d}-{:02d}", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                    static_cast<unsigned>(ymd.day()));
    fuzz::Check(back == text);
    fuzz::Check(sol::RewardDate::DaysBetween(text, text) == 0);
    return 0;
}
