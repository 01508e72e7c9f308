#pragma once
// Draws Dear ImGui's output with SDL_Renderer (the package's library lacks that backend).
struct SDL_Renderer;
struct ImDrawData;

namespace engine::debug {

bool ImGuiSdlRendererInit(SDL_Renderer* renderer);
void ImGuiSdlRendererShutdown();
void ImGuiSdlRendererDraw(ImDrawData* data);

}  // namespace engine::debug
