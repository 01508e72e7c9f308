/*
 * Checks an address against a narrow set of rules and hands it to the desktop's handler as a
 * separate process. OpenAddress runs the check before it picks a launcher, so a test launcher sees
 * the same accepted addresses as the real one. The launcher is shared state behind the mutex.
 */
#include "engine/platform/open_address.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace engine::platform {
namespace {

constexpr size_t kMaxAddress = 2048;

std::mutex g_mutex;
std::function<bool(const std::string&)> g_launcher;

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool SpawnXdgOpen(const std::string& address) {
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself and does not report through errno. The address
    // is one argument of its own, so no shell interprets it.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        LogError(std::string("cannot start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // Reap the child so it does not linger as a zombie; its exit status is not ours to judge.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait without the child having ended, so EINTR waits again.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

bool IsOpenableAddress(std::string_view address) {
    if (address.empty() || address.size() > kMaxAddress) return false;
    for (unsigned char c : address) {
        // The bounds refuse control characters and the space below, DEL and all non-ASCII bytes
        // above.
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>')
            return false;
    }
    if (StartsWith(address, "https://")) {
        std::string_view rest = address.substr(8);
        size_t hostEnd = rest.find_first_of("/?#");
        std::string_view host = rest.substr(0, hostEnd);
        return !host.empty() && host.front() != '.' && host.front() != '-' &&
               host.find('@') == std::string_view::npos;
    }
    if (StartsWith(address, "market://")) return address.size() > 9;
    return false;
}

bool OpenAddress(std::string_view address) {
    std::string text(address);
    if (!IsOpenableAddress(address)) {
        LogWarning("refused to open an address that is not https:// or market:// (" +
                   std::to_string(address.size()) + " bytes)");
        return false;
    }
    std::function<bool(const std::string&)> launcher;
    {
        std::lock_guard lock(g_mutex);
        // Copied so that it runs without the lock; a launcher that calls
        // SetAddressLauncherForTests would otherwise deadlock.
        launcher = g_launcher;
    }
    if (launcher) return launcher(text);
    return SpawnXdgOpen(text);
}

void SetAddressLauncherForTests(std::function<bool(const std::string&)> launcher) {
    std::lock_guard lock(g_mutex);
    g_launcher = std::move(launcher);
}

}  // namespace engine::platform
