// Base64 of the A/B exchange: round trips, and text that is not whole Base64 refused.
#include <gtest/gtest.h>

#include "foundation/utils/kp_base64.h"

namespace {

using sol::KPBase64;

TEST(Base64Test, RoundTripsAndRefusesWhatIsNotBase64) {
    const std::vector<std::pair<std::string, std::string>> known = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xff", 2), "AP8="}};
    for (const auto& [plain, text] : known) {
        EXPECT_EQ(KPBase64::Encode(plain), text);
        EXPECT_EQ(KPBase64::Decode(text), plain) << text;
    }
    for (const char* bad : {"Zg=", "Z===", "Zg=a", "Zm9v\n", "Zm 9", "Zm9-", "=Zm9"})
        EXPECT_EQ(KPBase64::Decode(bad), std::nullopt) << bad;
}

}  // namespace
