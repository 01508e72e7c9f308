#pragma once
// Draws the scene depth-first in sibling order. A frame's drawing is recorded first and compared
// with what the target shows: an unchanged frame leaves the target as it is (and a window keeps
// showing it); in software only the regions that changed are drawn again, so the target itself
// is the cache of everything that stays put (board, slots, bars, labels). Software drawing also
// copies opaque pixels without blending, skips what later opaque drawing hides and clears only
// the letterbox bars nothing covers. Accelerated in a window; software on an offscreen surface
// for headless runs.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/render/canvas_scaler.h"
#include "engine/scene/math.h"

#include <SDL.h>

namespace engine {

class Scene;
class Node;
class Texture;

// A vertex in canvas space; uv in texture coordinates (0..1, v downward as in the image).
struct Vertex {
    Vec2 pos;
    Vec2 uv;
    Color color;
};

// How drawn pixels combine with the target: over it by alpha, or added to it (glows, sparks).
enum class BlendMode { Alpha, Additive };

class Renderer {
public:
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window, bool vsync);
    static std::unique_ptr<Renderer> CreateOffscreen(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    bool offscreen() const { return surface_ != nullptr; }
    // The offscreen target's pixels (ARGB8888); null in a window.
    SDL_Surface* offscreenSurface() const { return surface_; }
    // Canvas <-> target pixel mapping of the current frame.
    const CanvasScaler& scaler() const { return scaler_; }
    void SetCanvasSize(Vec2 size) { scaler_.SetCanvasSize(size); }

    // Starts recording a frame (letterbox bars in barColor) and refreshes the mapping from the
    // output size.
    void BeginFrame(Color barColor = Color::Black());
    void DrawScene(const Scene& scene);
    // Draws what was recorded; call before drawing with SDL directly (the debug overlay).
    void Flush();
    // Flushes and, in a window, presents a frame that drew anything.
    void EndFrame();
    // Something else drew on the target, or its pixels were lost: this frame presents and the
    // next one draws everything.
    void Invalidate();
    // Off: every frame clears and draws everything in order, blending every picture, as a plain
    // renderer does (the reference that the pictures of the reusing renderer are compared with).
    void SetReuse(bool reuse);
    // Writes the current target as PNG (call after drawing, before EndFrame in a window).
    bool SaveScreenshot(const std::filesystem::path& file);

    // Triangles in canvas space; a null texture draws flat colour.
    void AddTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) {
        AddTriangles(texture, BlendMode::Alpha, vertices, vertexCount, indices, indexCount);
    }
    // Consecutive triangles of one texture and blend mode go out as one draw call.
    void AddTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount);
    // Quad corners in order bottom-left, bottom-right, top-right, top-left.
    void AddQuad(Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color color);

    int drawCallsLastFrame() const { return drawCallsLast_; }
    // Target pixels the last frame drew again (0 when it left the target as it was).
    int64_t pixelsDrawnLastFrame() const { return pixelsDrawnLast_; }

    struct Cmd;    // one recorded drawing operation
    struct Frame;  // what a frame draws, as recorded

private:
    struct Tile;
    struct Scratch;
    Renderer();
    void DrawNode(const Node& node, const Affine2D& parentWorld, const Rect& parentRect, float alpha);
    void RecordFill(const SDL_FRect& dst, SDL_Color color);
    void RecordCopy(Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color color, int flip);
    void ExecuteFrame();
    void DrawAll(const Frame& frame, bool clear);
    void Issue(const Frame& frame, const Cmd& c, const SDL_Rect* part);
    void DrawRegions(const Frame& frame, const std::vector<SDL_Rect>& regions);
    void FillTranslucent(const SDL_Rect& rect, SDL_Color color);
    SDL_Texture* TileFor(SDL_Color color);
    void DropTiles();
    static int WatchWindow(void* self, SDL_Event* event);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool software_ = false;
    bool windowWatched_ = false;
    CanvasScaler scaler_;
    std::unique_ptr<Frame> frame_;  // being recorded
    std::unique_ptr<Frame> shown_;  // what the target shows
    std::unique_ptr<Scratch> scratch_;
    bool executed_ = false;  // the frame's first flush ran
    bool reuse_ = true;
    bool redrawAll_ = true;  // the next frame may not rely on the target's pixels
    bool presentPending_ = false;
    bool drewThisFrame_ = false;
    bool backbufferValid_ = false;  // accelerated: the target holds shown_ (until a present)
    const void* key_ = nullptr;     // the graphic being recorded
    uint32_t piece_ = 0;
    std::vector<Tile> tiles_;
    int64_t frameNumber_ = 0;
    int drawCalls_ = 0;
    int drawCallsLast_ = 0;
    int64_t pixelsDrawn_ = 0;
    int64_t pixelsDrawnLast_ = 0;
};

}  // namespace engine
