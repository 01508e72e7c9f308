#pragma once
// Culture-independent parsing and formatting (the invariant culture of the phone's runtime).
// Every parser returns whether the text was accepted; on failure the value is zero, or for dates
// the earliest clock value. Parsers never throw.
#include <optional>
#include <string>
#include <string_view>

#include "foundation/time/kp_date_time.h"

namespace sol {

class KPValueUtils {
public:
    // White space, a leading sign, a decimal point and an exponent.
    static bool FloatTryParse(std::string_view value, float& num);
    // Any number style: also thousands separators, the currency sign, parentheses for negative
    // values and a trailing sign.
    static bool DoubleTryParse(std::string_view value, double& num);
    // A 32-bit integer: white space and a leading sign.
    static bool IntTryParse(std::string_view value, int& num);

    // Custom ("yyyyMMdd", "%z", "yyyy-MM-dd'T'HH:mm:ss'Z'") or standard ("G", "o", "s", ...)
    // date formats. No format: the full date-time pattern "dddd, dd MMMM yyyy HH:mm:ss".
    // An invalid format gives nullopt.
    static std::optional<std::string> TryDateTimeToString(const KPDateTime& dateTime,
                                                          std::optional<std::string_view> format = {});
    // As above, an invalid format gives the empty text.
    static std::string DateTimeToString(const KPDateTime& dateTime,
                                        std::optional<std::string_view> format = {});
    // Parses the whole text exactly against the format (no white-space allowances).
    static bool StringToDateTime(std::string_view dateTimeString, KPDateTime& result,
                                 std::optional<std::string_view> format = {});
};

}  // namespace sol
