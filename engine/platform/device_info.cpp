/*
 * Answers questions about the machine from small system files, libc calls and SDL, falling back to
 * a fixed or simpler answer when a source gives nothing. Several queries share the helpers that
 * read one trimmed line of a file. The screen and network queries first look for an override left
 * by their setters; the overrides and the cached network probe share one mutex. The identifier is
 * computed once per process and then reused.
 */
#include "engine/platform/device_info.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"

namespace engine::platform {
namespace {

// Guards both overrides and also the probe cache kept inside InternetReachability.
std::mutex g_mutex;
std::optional<ScreenInfo> g_screen;
std::optional<NetworkReachability> g_reach;

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// A file that cannot be opened gives the same empty string as a blank first line, so callers test
// only for empty.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return Trim(line);
}

// The product wraps modulo 2^64, which the hash relies on. The seed is a parameter so that two
// passes over one text give two different halves of an identifier.
uint64_t Fnv1a(const std::string& text, uint64_t seed) {
    uint64_t h = seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

bool AnyNetworkUp() {
    std::error_code ec;
    // With an error code passed in, a folder that cannot be opened gives an empty range, and the
    // answer is then false.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec)) {
        if (entry.path().filename() == "lo") continue;
        std::string state = FirstLine((entry.path() / "operstate").c_str());
        // Some drivers never report a state and stay at "unknown", so that counts as up.
        if (state == "up" || state == "unknown") return true;
    }
    return false;
}

}  // namespace

std::string DeviceModel() {
    std::string model = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    return model.empty() ? "Linux PC" : model;
}

std::string DeviceName() {
    char host[256] = {0};
    // One byte less than the buffer is offered, so the final zero stays and a cut-off name is
    // still terminated.
    if (gethostname(host, sizeof(host) - 1) != 0 || host[0] == '\0') return "localhost";
    return host;
}

std::string DeviceType() { return "Desktop"; }

std::string OperatingSystem() {
    struct utsname u {};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

std::string ProcessorType() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) == 0) {
            auto colon = line.find(':');
            if (colon != std::string::npos) return Trim(line.substr(colon + 1));
        }
    }
    // Reached when cpuinfo has no "model name" line, as on many ARM kernels; the architecture name
    // stands in.
    struct utsname u {};
    return uname(&u) == 0 ? std::string(u.machine) : "unknown";
}

int64_t SystemMemoryMB() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return SDL_GetSystemRAM();
    // Widened before multiplying so that a 32-bit long cannot overflow: 4194304 pages of 4096
    // bytes give 16384 MB.
    return static_cast<int64_t>(pages) * size / (1024 * 1024);
}

std::string DeviceUniqueIdentifier() {
    static std::once_flag once;
    static std::string id;
    std::call_once(once, [] {
        std::string machine = FirstLine("/etc/machine-id");
        if (machine.empty()) machine = FirstLine("/var/lib/dbus/machine-id");
        if (machine.empty()) {
            // No machine id: keep a random one in the data folder so the answer stays stable.
            auto file = DataDir() / "device_id";
            if (auto stored = ReadFile(file); stored && !Trim(*stored).empty()) {
                machine = Trim(*stored);
            } else {
                std::random_device rd;
                char buf[33];
                std::snprintf(buf, sizeof(buf), "%08x%08x%08x%08x", rd(), rd(), rd(), rd());
                machine = buf;
                WriteFileAtomic(file, machine);
            }
        }
        // The salt, the separator and both seeds shape the result: changing one of them changes
        // the identifier of existing installations.
        std::string salted = AppId() + ":" + machine;
        char out[33];
        // Each hash is padded to 16 hex digits, so the identifier has 32 characters and the buffer
        // one more for the terminator.
        std::snprintf(out, sizeof(out), "%016llx%016llx",
                      static_cast<unsigned long long>(Fnv1a(salted, 0xcbf29ce484222325ULL)),
                      static_cast<unsigned long long>(Fnv1a(salted, 0x84222325cbf29ce4ULL)));
        id = out;
    });
    return id;
}

ScreenInfo Screen() {
    {
        std::lock_guard lock(g_mutex);
        if (g_screen) return *g_screen;
    }
    // The answer when no override is set and SDL video is not running or reports no usable desktop
    // mode.
    ScreenInfo info{1242, 2208, 401.f};
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            info.width = mode.w;
            info.height = mode.h;
            float ddpi = 0, hdpi = 0, vdpi = 0;
            // A real display of unknown density gets 96, not the 401 of the fallback canvas, which
            // would not match its pixel size.
            info.dpi = SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0 && ddpi > 0 ? ddpi : 96.f;
        }
    }
    return info;
}

void SetScreenOverride(std::optional<ScreenInfo> screen) {
    std::lock_guard lock(g_mutex);
    g_screen = screen;
}

NetworkReachability InternetReachability() {
    // Scanning the interfaces takes tens of microseconds, and callers ask with every event record.
    static std::chrono::steady_clock::time_point probedAt{};
    static bool up = false;
    constexpr auto kFreshFor = std::chrono::seconds(1);
    std::lock_guard lock(g_mutex);
    if (g_reach) return *g_reach;
    const auto now = std::chrono::steady_clock::now();
    // The zero time point means "never probed" and forces the first scan even if the clock has run
    // for less than a second. The lock is held during the scan, so threads arriving together wait
    // and share one result.
    if (probedAt == std::chrono::steady_clock::time_point{} || now - probedAt >= kFreshFor) {
        up = AnyNetworkUp();
        probedAt = now;
    }
    return up ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void SetReachabilityOverride(std::optional<NetworkReachability> reachability) {
    std::lock_guard lock(g_mutex);
    g_reach = reachability;
}

}  // namespace engine::platform
