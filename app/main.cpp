// The solitaire program: the launcher's stepped start-up behind the splash, then the main page.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_wiring.h"
#include "app/hint_autoplay.h"
#include "app/persistence_hooks.h"
#include "engine/app/application.h"
#include "engine/core/process_state.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "foundation/log/kp_log.h"

namespace {

const auto kProcessStart = std::chrono::steady_clock::now();

}  // namespace

int main(int argc, char** argv) {
  // --exit-at-main-page: quit once the main page is up and print how long it took (start-up timing).
  // --server URL: the service addresses come from our own server.
  bool exitAtMainPage = false;
  // --play-hint-moves N (tests): plays N hint moves in free play, prints the table and quits.
  int hintMoves = -1;
  std::string server;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--exit-at-main-page") == 0) {
      exitAtMainPage = true;
    } else if (i > 0 && std::strcmp(argv[i], "--play-hint-moves") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || n < 0 || n > 100000) {
        std::fprintf(stderr, "solitaire: --play-hint-moves needs a whole number of moves\n");
        return 2;
      }
      hintMoves = static_cast<int>(n);
    } else if (i > 0 && std::strcmp(argv[i], "--server") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        std::fprintf(stderr, "solitaire: --server needs an address\n");
        return 2;
      }
      server = argv[++i];
    } else {
      args.push_back(argv[i]);
    }
  }
  std::string error;
  auto options = engine::AppOptions::Parse(static_cast<int>(args.size()), args.data(), &error);
  if (!options) {
    std::fprintf(stderr,
                 "solitaire: %s\nusage: solitaire [--headless] [--frames N] [--screenshot FILE.png] [--data-dir DIR] "
                 "[--exit-at-main-page] [--play-hint-moves N] [--server URL]\n",
                 error.c_str());
    return 2;
  }
  if ((exitAtMainPage || hintMoves >= 0) && options->headless && options->frames <= 1) options->frames = 100000;
  // Escape is the back key: the views and the table answer it; it quits only from the main page.
  options->quitOnEscape = false;
  int code = 1;
  {
    engine::Application app(*options);
    if (!app.Init()) {
      sol::PersistenceHooks::OnQuit();
      return 1;
    }
    std::string why;
    if (!sol::AppWiring::UseServer(server, &why)) {
      std::fprintf(stderr, "solitaire: --server %s: %s\n", server.c_str(), why.c_str());
      return 2;
    }
    sol::AppWiring::RegisterModules();
    sol::AppWiring::BuildFirstScreen();
    if (hintMoves >= 0) sol::HintAutoplay::Start(hintMoves, [&app] { app.RequestQuit(); });
    int64_t startFrame = engine::Time::frameCount();
    bool reported = false;
    app.onFrame = [&] {
      if (sol::AppWiring::BackKeyQuits()) app.RequestQuit();
      if (reported || !sol::AppWiring::IsMainPageShown()) return;
      reported = true;
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
      long long frames = static_cast<long long>(engine::Time::frameCount() - startFrame);
      if (exitAtMainPage) {
        std::printf("main page: %.1f ms wall, %lld frames (%.1f ms at 60 fps)\n", ms, frames, frames * 1000.0 / 60.0);
        std::fflush(stdout);
        app.RequestQuit();
      }
    };
    code = app.Run();
    // Every way out of Run (window close, Escape, SIGTERM/SIGINT, the frame limit) saves here.
    sol::PersistenceHooks::OnQuit();
  }
  // Flush and close the log sinks (the log file of this run), then drop every manager newest
  // first while everything each destructor reaches is still there.
  sol::KPLog::Close();
  engine::ProcessState::ResetAll();
  return code;
}
