#include "foundation/game/app_actions_helper.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

#include "foundation/app_info/kpf_app_info.h"
#include "foundation/log/kp_log.h"

extern char** environ;

namespace sol {
namespace {

std::mutex g_mutex;
std::function<bool(const std::string&)> g_opener;

bool SpawnOpener(const std::string& address) {
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the opener so it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace

bool AppActionsHelper::IsOpenableAddress(const std::string& address) {
    bool scheme = address.rfind("https://", 0) == 0 || address.rfind("market://", 0) == 0;
    if (!scheme) return false;
    for (unsigned char c : address) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool AppActionsHelper::OpenAddress(const std::string& address) {
    if (!IsOpenableAddress(address)) {
        KPLog::Log("OpenAddress refused an address that is not https or market: \"" + address + "\"");
        return false;
    }
    std::function<bool(const std::string&)> opener;
    {
        std::lock_guard lock(g_mutex);
        opener = g_opener;
    }
    bool started = opener ? opener(address) : SpawnOpener(address);
    if (!started) KPLog::Log("OpenAddress could not start the opener for " + address);
    return started;
}

bool AppActionsHelper::OpenStorePage() {
    return OpenAddress("market://details?id=" + KPFAppInfo::GetIdentifier());
}

void AppActionsHelper::SetOpenerForTests(std::function<bool(const std::string&)> opener) {
    std::lock_guard lock(g_mutex);
    g_opener = std::move(opener);
}

}  // namespace sol
