#pragma once
// Dear ImGui drawn over the game in a window. Panels register a draw function; the backquote
// key shows or hides the overlay.
#include <functional>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class DebugOverlay {
public:
    static DebugOverlay& Instance();

    bool Init(SDL_Window* window, SDL_Renderer* renderer);
    void Shutdown();
    bool initialized() const { return initialized_; }

    // True when the overlay takes this event (the game must not see it).
    bool ProcessEvent(const SDL_Event& event);
    // Draws the registered panels; call after the scene and before present.
    void Render();

    // The panel's function runs between its ImGui::Begin and End.
    int AddPanel(std::string title, std::function<void()> draw);
    void RemovePanel(int id);

    bool visible = false;

private:
    struct Panel {
        int id;
        std::string title;
        std::function<void()> draw;
    };
    std::vector<Panel> panels_;
    int nextId_ = 1;
    bool initialized_ = false;
};

}  // namespace engine
