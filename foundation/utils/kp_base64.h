#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). Free of the engine, so the
// content server compiles it alone.
#include <optional>
#include <string>
#include <string_view>

namespace sol {

class KPBase64 {
public:
    static std::string Encode(std::string_view bytes);
    // None for text that is not whole Base64 (wrong length, a character outside the alphabet,
    // padding in the middle). Line breaks and other white space are refused too.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace sol
