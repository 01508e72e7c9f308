// The language table's conventions and the placeholder filler: a text, then NUL-separated
// arguments.
#include "fuzz_support.h"
#include "ui/localization/localization_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto pieces = fuzz::Pieces(fuzz::Text(data, size), 8);
    std::vector<std::string> args(pieces.begin() + 1, pieces.end());
    std::string raw(pieces[0]);
    std::string text = sol::LocalizationManager::Unescape(raw);
    fuzz::Check(text.find('^') == std::string::npos);
    (void)sol::LocalizationManager::FillText(text, args);
    (void)sol::LocalizationManager::FillText(raw, {});
    return 0;
}
