#pragma once
// Pixels kept on the CPU side (so assets load without a renderer) and uploaded to the current
// renderer on first draw.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture {
 public:
  // Takes ownership of the surface (converted to 32-bit RGBA when needed); null on failure.
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name = {});
  static std::shared_ptr<Texture> FromFile(const std::filesystem::path& path);
  // Encoded image bytes (PNG, JPEG...).
  static std::shared_ptr<Texture> FromEncoded(const std::vector<uint8_t>& bytes, std::string name = {});
  // Tightly packed 8-bit RGBA rows.
  static std::shared_ptr<Texture> FromRGBA(int width, int height, const uint8_t* rgba, std::string name = {});
  // Opaque pixels that change every frame (video): the GPU copy is one streaming texture updated
  // in place on the next draw instead of a texture created anew. Its pixels are ARGB8888 words (B,
  // G, R, A in memory), the renderers' own order, so drawing converts nothing. Starts black.
  static std::shared_ptr<Texture> CreateStreaming(int width, int height, std::string name = {});

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Every pixel is opaque: drawn at full opacity it needs no blending (a software renderer
  // stretches a blended picture several times slower).
  bool opaque() const { return streaming_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  SDL_Surface* surface() const { return surface_; }
  // The surface changed: upload again on the next draw.
  void MarkDirty() { dirty_ = true; }
  // Copies rows of pixels in the surface's format (pitch bytes apart) into it and marks it for
  // upload. False when the pitch is too short for a row.
  bool UpdatePixels(const uint8_t* pixels, int pitch);

  // The texture on this renderer, uploaded when missing or stale.
  SDL_Texture* Acquire(SDL_Renderer* renderer);

  // The renderer that live textures belong to; textures of an older renderer are re-uploaded.
  static void SetLiveRenderer(SDL_Renderer* renderer);

 private:
  Texture() = default;
  SDL_Texture* AcquireStreaming(SDL_Renderer* renderer);
  SDL_Surface* surface_ = nullptr;
  SDL_Texture* gpu_ = nullptr;
  uint64_t gpuGeneration_ = 0;
  bool dirty_ = false;
  bool streaming_ = false;
  int width_ = 0, height_ = 0;
  std::string name_;
};

using TexturePtr = std::shared_ptr<Texture>;

// Textures by file path, loaded once.
class TextureCache {
 public:
  static TextureCache& Instance();
  TexturePtr Load(const std::filesystem::path& path);
  void Put(const std::string& key, TexturePtr texture);
  TexturePtr Get(const std::string& key) const;
  // Drops entries nothing else holds.
  void UnloadUnused();
  void Clear();
  size_t size() const;

 private:
  std::vector<std::pair<std::string, TexturePtr>> entries_;
};

}  // namespace engine
