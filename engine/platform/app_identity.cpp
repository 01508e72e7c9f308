/*
 * Supplies the app's names and version, decides whether the run is headless, and holds the
 * process-wide quit flag and exit code. The flags are atomics, so they can be set and read from
 * different threads. MoveTaskToBack ties in with AppEvents: it minimises a window if it finds one,
 * else reports the change itself.
 */
#include "engine/platform/app_identity.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/platform/app_events.h"
#include "engine/platform/paths.h"

#ifndef SOL_VERSION_NAME
#define SOL_VERSION_NAME "0.0.0"
#endif

namespace engine::platform {
namespace {

std::atomic<int> g_headless{-1};  // -1 unset
std::atomic<bool> g_quit{false};
std::atomic<int> g_exitCode{0};

}  // namespace

const std::string& ApplicationIdentifier() { return AppId(); }

const std::string& VersionName() {
    static const std::string name = SOL_VERSION_NAME;
    return name;
}

// "1.2.3" gives 10203, and "1.2.3-beta" gives the same, because a part ends at its first
// non-digit. "2.150" gives 29900: the 150 is capped at 99 so it cannot spill into the major part.
int VersionCodeFromName(const std::string& name) {
    int parts[3] = {0, 0, 0};
    std::istringstream in(name);
    std::string piece;
    for (int i = 0; i < 3 && std::getline(in, piece, '.'); ++i) {
        int v = 0;
        for (char c : piece) {
            if (c < '0' || c > '9') break;
            // Capping at every digit keeps long input from overflowing; the largest result,
            // 999999999, still fits a 32-bit int.
            v = std::min(v * 10 + (c - '0'), 99999);
        }
        parts[i] = v;
    }
    return parts[0] * 10000 + std::min(parts[1], 99) * 100 + std::min(parts[2], 99);
}

int VersionCode() {
    static const int code = VersionCodeFromName(VersionName());
    return code;
}

const std::string& ProductName() {
    static const std::string name = "Solitaire";
    return name;
}

const std::string& CompanyName() {
    static const std::string name = "KP";
    return name;
}

const std::string& InstallerName() {
    static const std::string name;
    return name;
}

void SetHeadless(bool headless) { g_headless = headless ? 1 : 0; }

bool IsHeadless() {
    int set = g_headless.load();
    if (set >= 0) return set == 1;
    // An explicit SetHeadless wins over this. The "dummy" and "offscreen" drivers count as
    // headless because they show no window.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

void RequestQuit(int exitCode) {
    // Stored before the quit flag, so a thread that sees the quit also sees its code.
    if (exitCode != 0) g_exitCode = exitCode;
    g_quit = true;
}
bool QuitRequested() { return g_quit.load(); }
int ExitCode() { return g_exitCode.load(); }
void SetFailureExitCode(int exitCode) {
    if (exitCode != 0) g_exitCode = exitCode;
}
void ClearQuitRequest() {
    g_quit = false;
    g_exitCode = 0;
}

void MoveTaskToBack() {
    SDL_Window* window = IsHeadless() ? nullptr : SDL_GetKeyboardFocus();
    // With no keyboard focus the window under the mouse is taken; if there is none either, the
    // reports below are given directly.
    if (window == nullptr && !IsHeadless()) window = SDL_GetMouseFocus();
    if (window != nullptr) {
        SDL_MinimizeWindow(window);  // the window events that follow report focus and pause
        return;
    }
    AppEvents::SetFocus(false);
    AppEvents::SetPaused(true);
}

}  // namespace engine::platform
