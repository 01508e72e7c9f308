// The log's composite formatter: a format text, then NUL-separated arguments.
#include <algorithm>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto pieces = fuzz::Pieces(fuzz::Text(data, size), 8);
    sol::LogArgs args(pieces.begin() + 1, pieces.end());
    std::string out;
    if (sol::TryFormatComposite(pieces[0], args, out)) {
        // Each item (three characters at least) gives its argument, padded to no more than a sink
        // can show.
        size_t longest = 0;
        for (const auto& a : args) longest = std::max(longest, a.size());
        const size_t items = pieces[0].size() / 3 + 1;
        fuzz::Check(out.size() <= pieces[0].size() + items * (longest + sol::LogConstValue::LogCapacity));
    }
    fuzz::Check(sol::FormatComposite(pieces[0], args) ==
                (sol::TryFormatComposite(pieces[0], args, out) ? out : std::string(pieces[0])));
    return 0;
}
