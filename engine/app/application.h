#pragma once
// Owns the window (or the offscreen target) and runs the frame loop at 60 fps:
// events -> input -> time -> fixed steps -> Update -> routines/timers/tweens -> LateUpdate ->
// deferred destroys -> render -> present.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

class Renderer;
class FakeClock;

struct AppOptions {
    bool headless = false;
    int64_t frames = 0;      // stop after this many frames; 0 runs until quit
    std::string screenshot;  // PNG of the last frame
    std::string dataDir;
    std::string title = "Solitaire";
    int windowWidth = 0, windowHeight = 0;  // 0: fitted to the display
    bool vsync = true;
    bool quitOnEscape = true;
    // Headless tests that step many frames may skip drawing them (a screenshot still draws).
    bool renderHeadless = true;

    // --headless, --frames N, --screenshot FILE, --data-dir DIR. Unknown arguments are an error.
    static std::optional<AppOptions> Parse(int argc, const char* const* argv, std::string* error);
};

class Application {
public:
    explicit Application(AppOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // SDL, the window or offscreen target, the renderer, the clock. False on failure (logged).
    bool Init();
    // Runs frames until quit or the frame limit, then writes the screenshot. Returns the exit code:
    // the quit request's (platform::ExitCode), else 2 for a screenshot that could not be written.
    int Run();
    // One frame; headless runs advance the fake clock by exactly 1/60 s first.
    void StepFrame();
    // The process-wide quit request (platform::RequestQuit), which Run honours.
    void RequestQuit(int exitCode = 0);
    bool quitRequested() const;
    bool SaveScreenshot(const std::string& file);

    // Called after the scene's LateUpdate each frame (game-level per-frame work).
    std::function<void()> onFrame;

    const AppOptions& options() const { return options_; }
    Renderer* renderer() const { return renderer_.get(); }
    SDL_Window* window() const { return window_; }
    int64_t framesRun() const { return framesRun_; }

    static constexpr double kFrameSeconds = 1.0 / 60.0;

private:
    void PollEvents();
    void HandleEvent(const SDL_Event& e);
    void Render();

    AppOptions options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    FakeClock* fakeClock_ = nullptr;
    bool sdlReady_ = false;
    int64_t framesRun_ = 0;
    double nextFrameAt_ = 0;
    int focusToken_ = 0, pauseToken_ = 0, enginePanel_ = 0;
};

}  // namespace engine
