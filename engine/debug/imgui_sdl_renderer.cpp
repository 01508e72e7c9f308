/*
 * Turns ImGui's draw lists into SDL_RenderGeometryRaw calls. Init uploads the font atlas as a
 * texture and hands its pointer to ImGui as the texture id, which comes back on the draw commands
 * that use it. Draw borrows the game's renderer, so it saves the viewport, clip and scale first
 * and restores them at the end. The renderer and font live in file-wide globals, so there is one
 * instance at a time, and Init needs a current ImGui context.
 */
#include "engine/debug/imgui_sdl_renderer.h"

#include <SDL.h>
#include <imgui.h>

namespace engine::debug {

namespace {
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_font = nullptr;
}  // namespace

bool ImGuiSdlRendererInit(SDL_Renderer* renderer) {
    g_renderer = renderer;
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "engine_sdl_renderer";
    // Tells ImGui that draws honour VtxOffset, so one list may hold more vertices than a 16-bit
    // index can reach.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    g_font = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!g_font) return false;
    SDL_UpdateTexture(g_font, nullptr, pixels, 4 * w);
    SDL_SetTextureBlendMode(g_font, SDL_BLENDMODE_BLEND);
    io.Fonts->SetTexID(static_cast<ImTextureID>(g_font));
    return true;
}

// Call it before the ImGui context is destroyed, so the font atlas can drop its id for the freed
// texture.
void ImGuiSdlRendererShutdown() {
    if (g_font) SDL_DestroyTexture(g_font);
    g_font = nullptr;
    g_renderer = nullptr;
    if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(nullptr);
}

void ImGuiSdlRendererDraw(ImDrawData* data) {
    if (!g_renderer || !data) return;
    float sx = data->FramebufferScale.x, sy = data->FramebufferScale.y;
    // A minimised window can report a zero size, which leaves nothing to draw.
    if (data->DisplaySize.x * sx <= 0 || data->DisplaySize.y * sy <= 0) return;
    SDL_Rect oldViewport;
    SDL_bool hadClip = SDL_RenderIsClipEnabled(g_renderer);
    SDL_Rect oldClip;
    SDL_RenderGetViewport(g_renderer, &oldViewport);
    SDL_RenderGetClipRect(g_renderer, &oldClip);
    float oldScaleX = 1, oldScaleY = 1;
    SDL_RenderGetScale(g_renderer, &oldScaleX, &oldScaleY);
    SDL_RenderSetViewport(g_renderer, nullptr);
    SDL_RenderSetScale(g_renderer, sx, sy);
    ImVec2 off = data->DisplayPos;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vtx = list->VtxBuffer.Data;
        const ImDrawIdx* idx = list->IdxBuffer.Data;
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value and not a real function, so
                // calling it would crash.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            SDL_Rect clip{static_cast<int>(cmd.ClipRect.x - off.x), static_cast<int>(cmd.ClipRect.y - off.y),
                          static_cast<int>(cmd.ClipRect.z - cmd.ClipRect.x),
                          static_cast<int>(cmd.ClipRect.w - cmd.ClipRect.y)};
            if (clip.w <= 0 || clip.h <= 0) continue;
            SDL_RenderSetClipRect(g_renderer, &clip);
            // Indices count from VtxOffset, so the base pointer moves forward and the vertex count
            // passed below shrinks by the same amount.
            const ImDrawVert* base = vtx + cmd.VtxOffset;
            const float* xy = reinterpret_cast<const float*>(reinterpret_cast<const char*>(base) +
                                                             offsetof(ImDrawVert, pos));
            const float* uv = reinterpret_cast<const float*>(reinterpret_cast<const char*>(base) +
                                                             offsetof(ImDrawVert, uv));
            const SDL_Color* col = reinterpret_cast<const SDL_Color*>(reinterpret_cast<const char*>(base) +
                                                                      offsetof(ImDrawVert, col));
            SDL_RenderGeometryRaw(g_renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), xy,
                                  sizeof(ImDrawVert), col, sizeof(ImDrawVert), uv, sizeof(ImDrawVert),
                                  list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), idx + cmd.IdxOffset,
                                  static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
        }
    }
    // The scale goes back first: SDL reads viewport and clip rectangles in units of the current
    // scale, and these were saved under the old one.
    SDL_RenderSetScale(g_renderer, oldScaleX, oldScaleY);
    SDL_RenderSetViewport(g_renderer, &oldViewport);
    SDL_RenderSetClipRect(g_renderer, hadClip ? &oldClip : nullptr);
}

}  // namespace engine::debug
