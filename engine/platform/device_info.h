#pragma once
// Facts about the machine, with desktop answers. Tests may override the screen and the network.
#include <cstdint>
#include <optional>
#include <string>

namespace engine::platform {

enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

struct ScreenInfo {
    int width = 0;   // pixels
    int height = 0;  // pixels
    float dpi = 0.f;
};

std::string DeviceModel();      // e.g. the board's product name, else "Linux PC"
std::string DeviceName();       // host name
std::string DeviceType();       // "Desktop" here; "Handheld" on phones and tablets
std::string OperatingSystem();  // "Linux 6.1.0 x86_64"
std::string ProcessorType();    // model name from /proc/cpuinfo
int64_t SystemMemoryMB();
// Stable per machine and app, not the raw machine id (it is hashed with the app id).
std::string DeviceUniqueIdentifier();

// The desktop display when SDL video runs, else the design canvas at a phone's density.
ScreenInfo Screen();
void SetScreenOverride(std::optional<ScreenInfo> screen);

// Whether an interface other than loopback is up, probed at most once a second. Any thread.
NetworkReachability InternetReachability();
void SetReachabilityOverride(std::optional<NetworkReachability> reachability);

}  // namespace engine::platform
