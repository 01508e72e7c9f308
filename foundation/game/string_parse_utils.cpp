/*
 * Turns setting texts into colours and numbers into labels, and owns the random engine behind the
 * shuffles that are given none. FormatRangeBucket writes its bounds through FloatText, so labels
 * share one number format.
 */
#include "foundation/game/string_parse_utils.h"

#include <fmt/format.h>

#include "foundation/utils/kp_value_utils.h"

namespace sol {

std::mt19937_64& KPRandom::Engine() {
    // Seeded from the system on first use; Seed replaces that state for later draws.
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

void KPRandom::Seed(uint64_t seed) { Engine().seed(seed); }

engine::Color StringParseUtils::ParseColor(std::string_view text) {
    std::vector<int> numbers;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        std::string_view piece =
            text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        int value = 0;
        // A skipped piece takes no slot: "x|10|20|30" gives red 10, green 20, blue 30.
        if (KPValueUtils::IntTryParse(piece, value)) numbers.push_back(value);
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    if (numbers.size() < 3) return engine::Color::White();
    return engine::Color{numbers[0] / 255.0f, numbers[1] / 255.0f, numbers[2] / 255.0f, 1.0f};
}

std::string StringParseUtils::FloatText(float value) {
    std::string text = fmt::format("{:.7g}", value);
    if (text.find('e') != std::string::npos) {
        // Exponent form as "1E+10".
        size_t e = text.find('e');
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        char sign = exponent[0] == '-' ? '-' : '+';
        // Strips the sign and leading zeros, then pads to two digits: "1e-05" becomes "5", then
        // "1E-05".
        size_t digits = exponent.find_first_not_of("+-0");
        std::string expDigits = digits == std::string::npos ? "0" : exponent.substr(digits);
        if (expDigits.size() < 2) expDigits.insert(0, 2 - expDigits.size(), '0');
        return mantissa + "E" + sign + expDigits;
    }
    return text;
}

std::string StringParseUtils::FormatRangeBucket(float value, std::span<const float> t,
                                                std::string_view separator) {
    if (t.empty()) return "0";
    const size_t n = t.size();
    // The first and last thresholds belong to the open ends. With 1, 5, 10 and "-": 1 gives "<=1",
    // 5 gives "1-5", 7 gives "5-10", 10 gives ">=10".
    if (value <= t[0]) return separator.empty() ? FloatText(t[0]) : "<=" + FloatText(t[0]);
    if (value >= t[n - 1]) return separator.empty() ? FloatText(t[n - 1]) : ">=" + FloatText(t[n - 1]);
    for (size_t i = 1; i < n; ++i) {
        if (t[i - 1] < value && value <= t[i]) {
            if (separator.empty()) return FloatText(t[i]);
            return FloatText(t[i - 1]) + std::string(separator) + FloatText(t[i]);
        }
    }
    // Also reached by NaN, which fails each comparison above.
    return "";
}

}  // namespace sol
