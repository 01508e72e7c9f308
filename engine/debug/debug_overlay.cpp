/*
 * Hosts Dear ImGui on top of the game and runs the panels registered with it. Init brings up the
 * ImGui context, then the SDL platform backend, then the renderer in engine::debug, and Shutdown
 * takes them down in reverse. Each frame, events go through ProcessEvent and Render then draws the
 * panels while visible is set; neither touches ImGui before Init has succeeded.
 */
#include "engine/debug/debug_overlay.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>

#include "engine/debug/imgui_sdl_renderer.h"

namespace engine {

DebugOverlay& DebugOverlay::Instance() {
    static DebugOverlay o;
    return o;
}

bool DebugOverlay::Init(SDL_Window* window, SDL_Renderer* renderer) {
    // A repeated call returns true and keeps the running context; a null window or renderer gives
    // false.
    if (initialized_ || !window || !renderer) return initialized_;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the binary
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window)) {
        ImGui::DestroyContext();
        return false;
    }
    if (!debug::ImGuiSdlRendererInit(renderer)) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    initialized_ = true;
    return true;
}

void DebugOverlay::Shutdown() {
    if (!initialized_) return;
    debug::ImGuiSdlRendererShutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    initialized_ = false;
}

bool DebugOverlay::ProcessEvent(const SDL_Event& event) {
    if (!initialized_) return false;
    // Tested before visible, because the key must also work while the overlay is hidden. Repeats
    // are left out, or holding the key would make the overlay flicker.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKQUOTE && !event.key.repeat) {
        visible = !visible;
        return true;
    }
    if (!visible) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void DebugOverlay::Render() {
    if (!initialized_ || !visible) return;
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    auto panels = panels_;  // a panel may add or remove panels
    for (size_t i = 0; i < panels.size(); ++i) {
        // Cascaded at first, so every panel's title bar shows.
        const float at = 10.f + 28.f * static_cast<float>(i);
        ImGui::SetNextWindowPos(ImVec2(at, at), ImGuiCond_FirstUseEver);
        // End has to follow Begin even when Begin returns false for a collapsed window, so only
        // the draw call is conditional.
        if (ImGui::Begin(panels[i].title.c_str())) panels[i].draw();
        ImGui::End();
    }
    ImGui::Render();
    debug::ImGuiSdlRendererDraw(ImGui::GetDrawData());
}

int DebugOverlay::AddPanel(std::string title, std::function<void()> draw) {
    panels_.push_back({nextId_, std::move(title), std::move(draw)});
    return nextId_++;
}

void DebugOverlay::RemovePanel(int id) {
    std::erase_if(panels_, [id](const Panel& p) { return p.id == id; });
}

}  // namespace engine
