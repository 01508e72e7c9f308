// The culture-independent number and date parsers and the game's list and colour parsers.
#include "core/deal/hand_record.h"
#include "foundation/game/string_parse_utils.h"
#include "foundation/utils/kp_value_utils.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto pieces = fuzz::Pieces(fuzz::Text(data, size), 1);
    std::string_view value = pieces[0];
    // The outputs start at 1 so the checks can tell that a failed parse wrote 0 and did not just
    // leave the variable alone.
    float f = 1;
    if (!sol::KPValueUtils::FloatTryParse(value, f)) fuzz::Check(f == 0);
    double d = 1;
    if (!sol::KPValueUtils::DoubleTryParse(value, d)) fuzz::Check(d == 0);
    int i = 1;
    if (!sol::KPValueUtils::IntTryParse(value, i)) fuzz::Check(i == 0);
    sol::KPDateTime when;
    // Stays empty without a second piece, so both date calls are also tried with no format.
    std::optional<std::string_view> format;
    if (pieces.size() > 1) format = pieces[1];
    // A date that reads is written with the same format; the text is not compared.
    if (sol::KPValueUtils::StringToDateTime(value, when, format))
        (void)sol::KPValueUtils::TryDateTimeToString(when, format);
    (void)sol::KPValueUtils::TryDateTimeToString(when, value);
    (void)sol::ParseInt32(value);
    (void)sol::ParseIntList(value, '|');
    (void)sol::ParseIntList(value, ',');
    (void)sol::StringParseUtils::ParseColor(value);
    return 0;
}
