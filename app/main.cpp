// The solitaire program: the launcher's stepped start-up behind the splash, then the main page.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analytics/ads/ads_module.h"
#include "app/ad_preview.h"
#include "app/app_wiring.h"
#include "app/hint_autoplay.h"
#include "app/prop_drive.h"
#include "app/stage_autoplay.h"
#include "app/theme_autopick.h"
#include "app/persistence_hooks.h"
#include "app/settings_drive.h"
#include "effects/effect_preview_tool.h"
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
    // --stage-map: opens the stage map from the main page; --win-stage-rounds N (tests): wins N
    // challenge rounds, prints the stage positions and quits.
    bool stageMap = false;
    int stageWins = -1;
    // --pick-themes IDS [--theme-shots DIR] (tests): picks themes through the screens, prints them.
    std::optional<std::vector<int>> themePicks;
    std::string themeShots;
    // --drive-settings WHERE[:TAPS] (tests): taps entries of the settings screen and prints what is in force.
    std::string settingsDrive;
    bool driveSettings = false;
    std::string server;
    // --effect-preview N: once the main page is up, plays win-animation preview tool N over it.
    int effectPreview = 0;
    // --ads none|fill|fail, --ad-seconds N, --ads-now: the desktop ad stand-in (developers).
    sol::AdsOptions ads;
    // --ad-preview banner|interstitial|rewarded (screenshots): enters free play and shows that ad.
    std::string adPreview;
    // --prop-drive WHAT (tests): once the free-play table rests, one prop step (app/prop_drive.h).
    std::string propDrive;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        std::string adsWhy;
        const auto adsArg = i > 0 ? sol::AdsModule::TakeArgument(argc, argv, &i, &ads, &adsWhy)
                                  : sol::AdsModule::Arg::NotOurs;
        if (adsArg == sol::AdsModule::Arg::Bad) {
            std::fprintf(stderr, "solitaire: %s\n", adsWhy.c_str());
            return 2;
        }
        if (adsArg == sol::AdsModule::Arg::Taken) continue;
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
        } else if (i > 0 && std::strcmp(argv[i], "--ad-preview") == 0 && i + 1 < argc) {
            adPreview = argv[++i];
            if (!sol::AdPreview::IsKind(adPreview)) {
                std::fprintf(stderr, "solitaire: --ad-preview takes banner, interstitial or rewarded\n");
                return 2;
            }
        } else if (i > 0 && std::strcmp(argv[i], "--stage-map") == 0) {
            stageMap = true;
        } else if (i > 0 && std::strcmp(argv[i], "--win-stage-rounds") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 0 || n > 10000) {
                std::fprintf(stderr, "solitaire: --win-stage-rounds needs a whole number of rounds\n");
                return 2;
            }
            stageWins = static_cast<int>(n);
        } else if (i > 0 && std::strcmp(argv[i], "--effect-preview") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || sol::EffectPreviewTool::ResourceOf(static_cast<int>(n)) == 0) {
                std::fprintf(stderr, "solitaire: --effect-preview needs a tool: 1 to 5 or 11\n");
                return 2;
            }
            effectPreview = static_cast<int>(n);
        } else if (i > 0 && std::strcmp(argv[i], "--pick-themes") == 0 && i + 1 < argc) {
            std::vector<int> ids;
            std::string list = argv[++i];
            for (size_t at = 0; at < list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                char* end = nullptr;
                const std::string part = list.substr(at, comma - at);
                const long id = std::strtol(part.c_str(), &end, 10);
                if (part.empty() || *end != '\0' || id < 11000 || id >= 14000) {
                    std::fprintf(stderr,
                                 "solitaire: --pick-themes needs resource ids of fronts, backs or boards\n");
                    return 2;
                }
                ids.push_back(static_cast<int>(id));
                at = comma + 1;
            }
            themePicks = std::move(ids);
        } else if (i > 0 && std::strcmp(argv[i], "--theme-shots") == 0 && i + 1 < argc) {
            themeShots = argv[++i];
        } else if (i > 0 && std::strcmp(argv[i], "--drive-settings") == 0 && i + 1 < argc) {
            settingsDrive = argv[++i];
            driveSettings = true;
        } else if (i > 0 && std::strcmp(argv[i], "--prop-drive") == 0 && i + 1 < argc) {
            propDrive = argv[++i];
            if (!sol::PropDrive::IsStep(propDrive)) {
                std::fprintf(stderr,
                             "solitaire: --prop-drive needs shuffle-use, shuffle-get, magic-use, magic-get, "
                             "shuffle, magic or stuck\n");
                return 2;
            }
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
                     "solitaire: %s\nusage: solitaire [--headless] [--frames N] [--screenshot FILE.png] "
                     "[--data-dir DIR] "
                     "[--exit-at-main-page] [--play-hint-moves N] [--drive-settings WHERE[:TAPS]] "
                     "[--pick-themes IDS [--theme-shots DIR]] [--stage-map] [--win-stage-rounds N] "
                     "[--effect-preview N] [--prop-drive WHAT] [--server URL] [--ads none|fill|fail] "
                     "[--ad-seconds N] [--ads-now] [--ad-preview KIND]\n",
                     error.c_str());
        return 2;
    }
    // With --frames given, a hint run goes on to the frame limit after its moves, so the screenshot
    // shows what the game did next (a win's screens, a dead end's prompt).
    if (!propDrive.empty() && hintMoves < 0) hintMoves = 0;
    const bool runToFrameLimit = hintMoves >= 0 && (options->frames > 1 || !propDrive.empty());
    if ((exitAtMainPage || hintMoves >= 0 || themePicks || driveSettings || stageWins >= 0) &&
        options->headless && options->frames <= 1)
        options->frames = 100000;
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
        sol::AdsModule::Configure(ads);
        sol::AppWiring::RegisterModules();
        sol::AppWiring::BuildFirstScreen();
        if (!adPreview.empty()) {
            if (hintMoves < 0) sol::HintAutoplay::Start(0, [] {});
            sol::AdPreview::Start(adPreview);
        }
        if (stageMap) sol::StageAutoplay::StartMap();
        if (stageWins >= 0) sol::StageAutoplay::StartWins(stageWins, [&app] { app.RequestQuit(); });
        if (hintMoves >= 0)
            sol::HintAutoplay::Start(hintMoves, [&app, runToFrameLimit, propDrive] {
                if (!propDrive.empty()) sol::PropDrive::Run(propDrive, [&app] { app.RequestQuit(); });
                if (!runToFrameLimit) app.RequestQuit();
            });
        if (themePicks) {
            std::function<void(const std::string&)> shot;
            if (!themeShots.empty())
                shot = [&app, themeShots](const std::string& name) {
                    app.SaveScreenshot(themeShots + "/" + name + ".png");
                };
            sol::ThemeAutopick::Start(*themePicks, std::move(shot), [&app] { app.RequestQuit(); });
        }
        if (driveSettings && !sol::SettingsDrive::Start(settingsDrive, &why)) {
            std::fprintf(stderr, "solitaire: --drive-settings %s: %s\n", settingsDrive.c_str(), why.c_str());
            return 2;
        }
        int64_t startFrame = engine::Time::frameCount();
        bool reported = false;
        app.onFrame = [&] {
            if (sol::AppWiring::BackKeyQuits()) app.RequestQuit();
            if (reported || !sol::AppWiring::IsMainPageShown()) return;
            reported = true;
            if (effectPreview) sol::AppWiring::OpenEffectPreview(effectPreview);
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart)
                    .count();
            long long frames = static_cast<long long>(engine::Time::frameCount() - startFrame);
            if (exitAtMainPage) {
                std::printf("main page: %.1f ms wall, %lld frames (%.1f ms at 60 fps)\n", ms, frames,
                            frames * 1000.0 / 60.0);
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
