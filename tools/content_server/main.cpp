// The content server as a command: serves a folder on a loopback port until interrupted.
// Usage: content_server [--root DIR] [--host HOST] [--port N] [--ab-secret SECRET] [--sntp-port N]
//                       [--sntp-mode MODE] [--fault /PREFIX:switches]...
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/content_server/ab_routes.h"
#include "tools/content_server/config_routes.h"
#include "tools/content_server/collect_routes.h"
#include "tools/content_server/content_server.h"
#include "tools/content_server/sntp_responder.h"

namespace {

// Written by the signal handler and read by the loop at the end of main, so it has a type the
// language lets a handler store to.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

int Usage(const char* why) {
    std::fprintf(
        stderr,
        "content_server: %s\n"
        "usage: content_server [--root DIR] [--host HOST] [--port N] [--ab-secret SECRET] [--sntp-port N]\n"
        "                      [--sntp-mode MODE] [--fault /PREFIX:switches]...\n"
        "  switches: delay=S status=CODE stall=BYTES[@S] cut=BYTES|PERCENT%% wrong norange rate=BYTES_PER_S "
        "times=N noanswer\n"
        "  SNTP on UDP --sntp-port (8766; 0: none); modes: correct kod zeroed wrong-originate silent\n",
        why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = "build/server", host = "127.0.0.1", abSecret = SOL_AB_DEV_SECRET;
    int port = 8765, sntpPort = 8766;
    content_server::SntpMode sntpMode = content_server::SntpMode::Correct;
    std::vector<content_server::Fault> faults;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Steps i past the option's value so that the loop doesn't read the value as the next
        // option; null when the option is the last argument.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--root" || arg == "--host" || arg == "--port" || arg == "--fault" ||
            arg == "--sntp-port" || arg == "--sntp-mode" || arg == "--ab-secret") {
            const char* v = value();
            if (!v) return Usage((arg + " needs a value").c_str());
            if (arg == "--root") root = v;
            if (arg == "--host") host = v;
            if (arg == "--ab-secret") abSecret = v;
            if (arg == "--port" || arg == "--sntp-port") {
                char* end = nullptr;
                long p = std::strtol(v, &end, 10);
                // *end is non-zero when text follows the digits, so "80x" is refused. A number too
                // large for long comes back as the largest long and fails the range test. Zero
                // passes only for --sntp-port, where it turns SNTP off.
                if (*end || p < (arg == "--port" ? 1 : 0) || p > 65535) return Usage("bad port");
                (arg == "--port" ? port : sntpPort) = static_cast<int>(p);
            }
            if (arg == "--sntp-mode") {
                auto m = content_server::ParseSntpMode(v);
                if (!m) return Usage("bad SNTP mode");
                sntpMode = *m;
            }
            if (arg == "--fault") {
                std::string why;
                auto f = content_server::ParseFault(v, &why);
                // The joined string is a temporary that lives until Usage returns, so its c_str()
                // stays valid for the print.
                if (!f) return Usage(("bad fault: " + why).c_str());
                // Faults add up in command-line order and wait here until the server exists; for
                // the other options the last value given wins.
                faults.push_back(*f);
            }
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }
    content_server::ContentServer server(root);
    server.Add(content_server::MakeResRoutes());
    server.Add(content_server::MakeTimeRoutes());
    server.Add(content_server::MakeConfigRoutes());
    server.Add(content_server::MakeAbRoutes(abSecret));
    server.Add(content_server::MakeCollectRoutes(content_server::DevCollectorKeys(),
                                                 std::filesystem::path(root) / "collected"));
    for (auto& f : faults) server.AddFault(f);
    // Flushing after each line makes it appear at once even when stdout is a pipe or a file, which
    // would otherwise be block-buffered.
    server.logger = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    if (!server.Start(host, port)) {
        std::fprintf(stderr, "content_server: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    std::printf("serving %s on %s\n", root.c_str(), server.BaseUrl().c_str());
    // Declared after server, so it is destroyed first; its destructor stops the thread on the
    // early return below as well.
    content_server::SntpResponder sntp;
    if (sntpPort > 0) {
        // Mode and logger are set before Start because the responder's thread reads logger without
        // a lock.
        sntp.SetMode(sntpMode);
        sntp.logger = server.logger;
        if (!sntp.Start(host, sntpPort)) {
            std::fprintf(stderr, "content_server: cannot listen for SNTP on %s:%d\n", host.c_str(), sntpPort);
            return 1;
        }
        std::printf("SNTP (%s) on udp %s:%d\n", content_server::SntpModeName(sntpMode), host.c_str(),
                    sntpPort);
    }
    std::fflush(stdout);
    // The handlers go in only once both listeners are up; before that, an interrupt normally ends
    // the process at once instead of setting the flag.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) server.Sleep(0.1);
    // Joins the SNTP thread before the content server stops, so no SNTP line is logged after this
    // returns.
    sntp.Stop();
    server.Stop();
    return 0;
}
