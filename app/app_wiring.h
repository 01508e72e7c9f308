#pragma once
// Start-up wiring of the game: registers each module's launch steps and the services the mode
// switch and the main page use, then builds the first screen (canvases, splash, launcher).
#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace sol {

class SolitaireLauncher;

struct FirstScreen {
    engine::Node* mainCanvas = nullptr;
    engine::Node* topCanvas = nullptr;
    engine::Node* launcherNode = nullptr;
    SolitaireLauncher* launcher = nullptr;
};

class AppWiring {
public:
    // The modules' launch steps and services (idempotent).
    static void RegisterModules();
    // The canvases, and the launcher with its splash; the launch starts on the next frame.
    static FirstScreen BuildFirstScreen();
    // The launch is over and the main page is up and bound.
    static bool IsMainPageShown();
    // The win-animation preview tool over the whole canvas.
    static void OpenEffectPreview(int tool);
    // The service addresses come from one server: `url` (--server), else the stored setting
    // "server_url"; with neither nothing is requested. False (with the reason) when the address
    // given is refused.
    static bool UseServer(const std::string& url, std::string* why);
    static constexpr const char* kServerUrlSetting = "server_url";
    // This frame's back-key press, when no view took it: it belongs to the page itself.
    static bool BackKeyReachesPage();
    // The back key pressed on the main page itself: the program quits (called once a frame).
    static bool BackKeyQuits();
    // Undoes RegisterModules and every process-wide service (tests).
    static void ResetForTests();
};

}  // namespace sol
