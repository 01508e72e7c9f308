// The "|"-joined numbers of the item effects and drop entries, as a remote table may hold them.
#include "fuzz_support.h"
#include "rewards/bar_numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fuzz::Text(data, size);
    const auto parts = sol::SplitBar(text);
    fuzz::Check(!parts.empty());
    size_t joined = parts.size() - 1;
    for (auto p : parts) joined += p.size();
    fuzz::Check(joined == text.size());
    const sol::BarNumbers n = sol::ParseBarNumbers(text);
    if (n.ok()) fuzz::Check(n.values.size() == parts.size());
    else fuzz::Check(n.values.size() < parts.size());
    return 0;
}
