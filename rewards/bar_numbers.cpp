/*
 * Cuts a cell's text at each "|" and reads the pieces in order as 32-bit integers.
 */
#include "rewards/bar_numbers.h"

#include "foundation/csv/record_schema.h"

namespace sol {

// The parts are views into the caller's text, which must outlive them. An empty text gives one
// empty part, not an empty list, and "7|" gives "7" and "".
std::vector<std::string_view> SplitBar(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
}

BarNumbers ParseBarNumbers(std::string_view text) {
    BarNumbers out;
    const std::vector<std::string_view> parts = SplitBar(text);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        int v = 0;
        if (!cell::ParseInt32(parts[i], v)) {
            // Parts are counted from 1: "5|x|7" leaves values {5} and names part 2.
            out.error = "part " + std::to_string(i + 1) + " of \"" + std::string(text) +
                        "\" is not an integer: \"" + std::string(parts[i]) + "\"";
            return out;
        }
        out.values.push_back(v);
    }
    return out;
}

}  // namespace sol
