#pragma once
// The "|"-joined integers of an effect or drop cell. Parsing never throws: a part that is not an
// integer stops the reading and is named in `error`, so one bad cell fails alone.
#include <string>
#include <string_view>
#include <vector>

namespace sol {

struct BarNumbers {
    // The numbers before the first part that is not one.
    std::vector<int> values;
    // Empty when every part parsed.
    std::string error;
    bool ok() const { return error.empty(); }
};

std::vector<std::string_view> SplitBar(std::string_view text);
BarNumbers ParseBarNumbers(std::string_view text);

}  // namespace sol
