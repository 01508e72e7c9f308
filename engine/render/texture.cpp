#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {
SDL_Renderer* g_liveRenderer = nullptr;
uint64_t g_liveGeneration = 0;
}  // namespace

void Texture::SetLiveRenderer(SDL_Renderer* renderer) {
  g_liveRenderer = renderer;
  ++g_liveGeneration;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
  if (!surface) return nullptr;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!converted) {
      LogError(std::string("Texture: cannot convert '") + name + "': " + SDL_GetError());
      return nullptr;
    }
    surface = converted;
  }
  std::shared_ptr<Texture> t(new Texture());
  t->surface_ = surface;
  t->width_ = surface->w;
  t->height_ = surface->h;
  t->name_ = std::move(name);
  return t;
}

std::shared_ptr<Texture> Texture::FromFile(const std::filesystem::path& path) {
  SDL_Surface* s = IMG_Load(path.string().c_str());
  if (!s) {
    LogError("Texture: cannot load '" + path.string() + "': " + IMG_GetError());
    return nullptr;
  }
  return FromSurface(s, path.filename().string());
}

std::shared_ptr<Texture> Texture::FromEncoded(const std::vector<uint8_t>& bytes, std::string name) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    LogError("Texture: cannot decode '" + name + "': " + IMG_GetError());
    return nullptr;
  }
  return FromSurface(s, std::move(name));
}

std::shared_ptr<Texture> Texture::FromRGBA(int width, int height, const uint8_t* rgba, std::string name) {
  if (width <= 0 || height <= 0 || !rgba) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < height; ++y)
    std::copy_n(rgba + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4,
                static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
  return FromSurface(s, std::move(name));
}

std::shared_ptr<Texture> Texture::CreateStreaming(int width, int height, std::string name) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 255));
  std::shared_ptr<Texture> t(new Texture());
  t->surface_ = s;
  t->width_ = width;
  t->height_ = height;
  t->name_ = std::move(name);
  t->streaming_ = true;
  return t;
}

bool Texture::UpdatePixels(const uint8_t* pixels, int pitch) {
  const int row = width_ * (surface_ ? surface_->format->BytesPerPixel : 0);
  if (!surface_ || !pixels || pitch < row) return false;
  auto* dst = static_cast<uint8_t*>(surface_->pixels);
  for (int y = 0; y < height_; ++y)
    std::copy_n(pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch), static_cast<size_t>(row),
                dst + static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch));
  dirty_ = true;
  return true;
}

Texture::~Texture() {
  if (gpu_ && gpuGeneration_ == g_liveGeneration) SDL_DestroyTexture(gpu_);
  if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* Texture::Acquire(SDL_Renderer* renderer) {
  if (!renderer || !surface_) return nullptr;
  if (streaming_) return AcquireStreaming(renderer);
  bool current = gpu_ && gpuGeneration_ == g_liveGeneration && renderer == g_liveRenderer;
  if (current && !dirty_) return gpu_;
  if (gpu_ && gpuGeneration_ == g_liveGeneration) SDL_DestroyTexture(gpu_);
  gpu_ = SDL_CreateTextureFromSurface(renderer, surface_);
  gpuGeneration_ = g_liveGeneration;
  dirty_ = false;
  if (!gpu_) {
    LogError("Texture: upload of '" + name_ + "' failed: " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
  return gpu_;
}

SDL_Texture* Texture::AcquireStreaming(SDL_Renderer* renderer) {
  bool current = gpu_ && gpuGeneration_ == g_liveGeneration && renderer == g_liveRenderer;
  if (!current) {
    if (gpu_ && gpuGeneration_ == g_liveGeneration) SDL_DestroyTexture(gpu_);
    gpu_ = SDL_CreateTexture(renderer, surface_->format->format, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    gpuGeneration_ = g_liveGeneration;
    if (!gpu_) {
      LogError("Texture: streaming texture '" + name_ + "' failed: " + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
    dirty_ = true;
  }
  if (dirty_ && SDL_UpdateTexture(gpu_, nullptr, surface_->pixels, surface_->pitch) != 0)
    LogError("Texture: update of '" + name_ + "' failed: " + SDL_GetError());
  dirty_ = false;
  return gpu_;
}

TextureCache& TextureCache::Instance() {
  static TextureCache cache;
  return cache;
}

TexturePtr TextureCache::Get(const std::string& key) const {
  for (auto& [k, t] : entries_)
    if (k == key) return t;
  return nullptr;
}

void TextureCache::Put(const std::string& key, TexturePtr texture) {
  for (auto& [k, t] : entries_)
    if (k == key) {
      t = std::move(texture);
      return;
    }
  entries_.emplace_back(key, std::move(texture));
}

TexturePtr TextureCache::Load(const std::filesystem::path& path) {
  std::string key = path.string();
  if (auto t = Get(key)) return t;
  auto t = Texture::FromFile(path);
  if (t) entries_.emplace_back(key, t);
  return t;
}

void TextureCache::UnloadUnused() {
  std::erase_if(entries_, [](auto& e) { return e.second.use_count() <= 1; });
}

void TextureCache::Clear() { entries_.clear(); }
size_t TextureCache::size() const { return entries_.size(); }

}  // namespace engine
