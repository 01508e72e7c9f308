#pragma once
// Start-up wiring of the game: registers each module's launch steps and the services the mode
// switch and the main page use, then builds the first screen (canvases, splash, launcher).
#include <functional>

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
    // No view is open over the page (the back key then belongs to the page itself).
    static bool NoViewOpen();
    // Undoes RegisterModules and every process-wide service (tests).
    static void ResetForTests();
};

}  // namespace sol
