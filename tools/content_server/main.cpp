// The content server as a command: serves a folder on a loopback port until interrupted.
// Usage: content_server [--root DIR] [--host HOST] [--port N] [--fault /PREFIX:switches]...
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/content_server/collect_routes.h"
#include "tools/content_server/content_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

int Usage(const char* why) {
  std::fprintf(stderr,
               "content_server: %s\n"
               "usage: content_server [--root DIR] [--host HOST] [--port N] [--fault /PREFIX:switches]...\n"
               "  switches: delay=S status=CODE stall=BYTES[@S] cut=BYTES|PERCENT%% wrong norange rate=BYTES_PER_S "
               "times=N noanswer\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = "build/server", host = "127.0.0.1";
  int port = 8765;
  std::vector<content_server::Fault> faults;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--root" || arg == "--host" || arg == "--port" || arg == "--fault") {
      const char* v = value();
      if (!v) return Usage((arg + " needs a value").c_str());
      if (arg == "--root") root = v;
      if (arg == "--host") host = v;
      if (arg == "--port") {
        char* end = nullptr;
        long p = std::strtol(v, &end, 10);
        if (*end || p < 1 || p > 65535) return Usage("bad port");
        port = static_cast<int>(p);
      }
      if (arg == "--fault") {
        std::string why;
        auto f = content_server::ParseFault(v, &why);
        if (!f) return Usage(("bad fault: " + why).c_str());
        faults.push_back(*f);
      }
    } else {
      return Usage(("unknown argument " + arg).c_str());
    }
  }
  content_server::ContentServer server(root);
  server.Add(content_server::MakeResRoutes());
  server.Add(content_server::MakeCollectRoutes(content_server::DevCollectorKeys(),
                                               std::filesystem::path(root) / "collected"));
  for (auto& f : faults) server.AddFault(f);
  server.logger = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  if (!server.Start(host, port)) {
    std::fprintf(stderr, "content_server: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  std::printf("serving %s on %s\n", root.c_str(), server.BaseUrl().c_str());
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) server.Sleep(0.1);
  server.Stop();
  return 0;
}
