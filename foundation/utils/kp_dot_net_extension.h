#pragma once
// List and map to text in the bracketed form the event and A/B records use, and the culture
// independent TryParse forms.
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/utils/kp_value_utils.h"

namespace sol {

class KPDotNetExtension {
public:
    static bool TryParseWithCulture(std::string_view text, float& num) {
        return KPValueUtils::FloatTryParse(text, num);
    }
    static bool TryParseWithCulture(std::string_view text, int& num) {
        return KPValueUtils::IntTryParse(text, num);
    }
    static bool TryParseWithCulture(std::string_view text, double& num) {
        return KPValueUtils::DoubleTryParse(text, num);
    }

    // "[1, 2, 3]"; items are not quoted; "[]" when empty.
    template <class Range>
    requires(!requires { typename Range::mapped_type; }) static std::string ToJsonString(const Range& items) {
        std::ostringstream out;
        out << '[';
        bool first = true;
        for (const auto& item : items) {
            if (!first) out << ", ";
            first = false;
            WriteItem(out, item);
        }
        out << ']';
        return out.str();
    }

    // "[{"a": 1}, {"b": 2}]" in the map's order; values are not quoted; "[]" when empty.
    template <class Map>
    requires requires { typename Map::mapped_type; }
    static std::string ToJsonString(const Map& map) {
        std::ostringstream out;
        out << '[';
        bool first = true;
        for (const auto& [key, value] : map) {
            if (!first) out << ", ";
            first = false;
            out << "{\"" << key << "\": ";
            WriteItem(out, value);
            out << '}';
        }
        out << ']';
        return out.str();
    }

private:
    template <class T>
    static void WriteItem(std::ostringstream& out, const T& item) {
        if constexpr (std::is_same_v<T, bool>) out << (item ? "True" : "False");
        else out << item;
    }
};

// The game's name for the same helpers.
using DotNetExtensions = KPDotNetExtension;

}  // namespace sol
