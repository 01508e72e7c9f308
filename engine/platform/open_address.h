#pragma once
// Opens a web or store address in the system's handler, without a shell.
#include <functional>
#include <string>
#include <string_view>

namespace engine::platform {

// Only "https://" addresses with a host and "market://" store addresses pass; no spaces, quotes,
// control characters or non-ASCII bytes, at most 2048 bytes.
bool IsOpenableAddress(std::string_view address);

// Starts "xdg-open <address>" with posix_spawnp and an argument array. False (and a log line)
// when the address is refused or the handler cannot be started.
bool OpenAddress(std::string_view address);

// Tests replace the launcher so nothing is started; nullptr restores xdg-open.
void SetAddressLauncherForTests(std::function<bool(const std::string&)> launcher);

}  // namespace engine::platform
