// The answers of the time sources: an SNTP reply (against the originate of its request), an HTTP
// "Date" header and the "sntp_host" setting.
#include <cstring>

#include "foundation/network_time/network_time_helper.h"
#include "foundation/network_time/ntp_time_client.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fuzz::Text(data, size);
    uint64_t stamp = 0;
    if (size >= 32) std::memcpy(&stamp, data + 24, sizeof(stamp));  // often the reply's own originate
    std::string why;
    if (auto t = sol::NtpTimeClient::ParseReply(text, stamp, &why)) {
        fuzz::Check(size >= 48);
    } else {
        fuzz::Check(!why.empty());
    }
    if (auto d = sol::NetworkTimeHelper::ParseHttpDate(text)) fuzz::Check(d->value >= 0);
    if (auto hp = sol::NtpTimeClient::ParseHostPort(text))
        fuzz::Check(hp->second >= 1 && hp->second <= 65535 && !hp->first.empty());
    return 0;
}
