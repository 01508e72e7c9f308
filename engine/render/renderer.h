#pragma once
// Draws the scene: depth-first in sibling order, consecutive triangles of one texture batched
// into one call. Accelerated in a window; software on an offscreen surface for headless runs.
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

  // Clears the target (letterbox bars in barColor) and refreshes the mapping from the output size.
  void BeginFrame(Color barColor = Color::Black());
  void DrawScene(const Scene& scene);
  // Sends what is batched; call before drawing with SDL directly (the debug overlay).
  void Flush();
  // Flushes and, in a window, presents.
  void EndFrame();
  // Writes the current target as PNG (call after drawing, before EndFrame in a window).
  bool SaveScreenshot(const std::filesystem::path& file);

  // Triangles in canvas space; a null texture draws flat colour.
  void AddTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount) {
    AddTriangles(texture, BlendMode::Alpha, vertices, vertexCount, indices, indexCount);
  }
  // Consecutive triangles of one texture and blend mode go out as one draw call.
  void AddTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount, const int* indices,
                    int indexCount);
  // Quad corners in order bottom-left, bottom-right, top-right, top-left.
  void AddQuad(Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color color);

  int drawCallsLastFrame() const { return drawCallsLast_; }

 private:
  Renderer() = default;
  void DrawNode(const Node& node, const Affine2D& parentWorld, const Rect& parentRect, float alpha);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  CanvasScaler scaler_;
  Texture* batchTexture_ = nullptr;
  BlendMode batchBlend_ = BlendMode::Alpha;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  int drawCalls_ = 0;
  int drawCallsLast_ = 0;
};

}  // namespace engine
