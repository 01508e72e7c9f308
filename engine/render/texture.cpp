#include "engine/render/texture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {
SDL_Renderer* g_liveRenderer = nullptr;
uint64_t g_liveGeneration = 0;
std::atomic<uint64_t> g_nextSerial{1};

SDL_Surface* NewSurface(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}
}  // namespace

// A picture decoding on the worker. The surface belongs to whoever finishes last: the texture
// takes it when done, or the worker frees it when the texture went away first.
struct Texture::Decode {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool abandoned = false;
  bool ok = false;
  std::string error;
  SDL_Surface* surface = nullptr;
  OpacityMap opacity;
};

uint32_t Texture::PixelFormat() { return SDL_PIXELFORMAT_ARGB8888; }

void Texture::SetLiveRenderer(SDL_Renderer* renderer) {
  g_liveRenderer = renderer;
  ++g_liveGeneration;
}

Texture::Texture() : serial_(g_nextSerial.fetch_add(1)) {}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
  if (!surface) return nullptr;
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!converted) {
      LogError(std::string("Texture: cannot convert '") + name + "': " + SDL_GetError());
      return nullptr;
    }
    surface = converted;
  }
  std::shared_ptr<Texture> t(new Texture());
  t->name_ = std::move(name);
  t->Adopt(surface);
  return t;
}

std::shared_ptr<Texture> Texture::FromFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes;
  if (in.is_open()) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    LogError("Texture: cannot load '" + path.string() + "'");
    return nullptr;
  }
  return FromEncoded(bytes, path.filename().string());
}

std::shared_ptr<Texture> Texture::FromEncoded(const std::vector<uint8_t>& bytes, std::string name) {
  const ImageSize size = image_decoder::ReadPngSize(bytes.data(), bytes.size());
  if (size.width <= 0) {
    LogError("Texture: cannot decode '" + name + "': not a PNG image");
    return nullptr;
  }
  std::shared_ptr<Texture> t(new Texture());
  t->name_ = std::move(name);
  t->width_ = size.width;
  t->height_ = size.height;
  t->encoded_ = std::make_shared<const std::vector<uint8_t>>(bytes);
  return t;
}

std::shared_ptr<Texture> Texture::FromRGBA(int width, int height, const uint8_t* rgba, std::string name) {
  if (width <= 0 || height <= 0 || !rgba) return nullptr;
  SDL_Surface* s = NewSurface(width, height);
  if (!s) return nullptr;
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < width; ++x, src += 4)
      dst[x] = (uint32_t{src[3]} << 24) | (uint32_t{src[0]} << 16) | (uint32_t{src[1]} << 8) | uint32_t{src[2]};
  }
  return FromSurface(s, std::move(name));
}

void Texture::Adopt(SDL_Surface* surface) {
  surface_ = surface;
  width_ = surface->w;
  height_ = surface->h;
}

Texture::~Texture() {
  if (decode_) {
    std::lock_guard lock(decode_->mutex);
    if (decode_->done) {
      if (decode_->surface) SDL_FreeSurface(decode_->surface);
    } else {
      decode_->abandoned = true;
    }
  }
  if (gpu_ && gpuGeneration_ == g_liveGeneration) SDL_DestroyTexture(gpu_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Texture::Prefetch() {
  if (surface_ || decode_ || !encoded_ || broken_) return;
  if (gpu_ && gpuGeneration_ == g_liveGeneration) return;
  auto job = std::make_shared<Decode>();
  job->surface = NewSurface(width_, height_);
  if (!job->surface) return;
  decode_ = job;
  image_decoder::RunOnWorker([job, bytes = encoded_] {
    SDL_Surface* s = job->surface;
    std::string error;
    const bool ok = image_decoder::DecodePng(bytes->data(), bytes->size(), s->pixels, s->pitch, &error);
    OpacityMap opacity;
    if (ok) opacity = OpacityMap::Measure(static_cast<const uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h);
    std::lock_guard lock(job->mutex);
    job->done = true;
    job->ok = ok;
    job->error = std::move(error);
    job->opacity = std::move(opacity);
    if (job->abandoned) {
      SDL_FreeSurface(job->surface);
      job->surface = nullptr;
    }
    job->finished.notify_all();
  });
}

bool Texture::EnsurePixels() {
  if (surface_) return true;
  if (broken_) return false;
  if (decode_) {
    std::shared_ptr<Decode> job = std::move(decode_);
    std::unique_lock lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done; });
    SDL_Surface* s = std::exchange(job->surface, nullptr);
    if (!job->ok) {
      LogError("Texture: cannot decode '" + name_ + "': " + job->error);
      if (s) SDL_FreeSurface(s);
      broken_ = true;
      return false;
    }
    surface_ = s;
    opacity_ = std::move(job->opacity);
    opacityMeasured_ = true;
    return true;
  }
  if (!encoded_) return false;
  SDL_Surface* s = NewSurface(width_, height_);
  std::string error = s ? "" : SDL_GetError();
  if (s && !image_decoder::DecodePng(encoded_->data(), encoded_->size(), s->pixels, s->pitch, &error)) {
    SDL_FreeSurface(s);
    s = nullptr;
  }
  if (!s) {
    LogError("Texture: cannot decode '" + name_ + "': " + error);
    broken_ = true;
    return false;
  }
  surface_ = s;
  if (!opacityMeasured_) MeasureOpacity();
  return true;
}

void Texture::MeasureOpacity() {
  if (!surface_) return;
  opacity_ = OpacityMap::Measure(static_cast<const uint32_t*>(surface_->pixels), surface_->pitch / 4, surface_->w,
                                 surface_->h);
  opacityMeasured_ = true;
}

SDL_Surface* Texture::surface() {
  const bool uploaded = gpu_ && gpuGeneration_ == g_liveGeneration && !dirty_;
  if (!surface_ && !(uploaded && encoded_)) EnsurePixels();
  return surface_;
}

void Texture::MarkDirty() {
  dirty_ = true;
  ++version_;
  opacityMeasured_ = false;
}

int Texture::CornerInset(int x, int y, int w, int h) {
  if (!opacityMeasured_) {
    insets_.clear();
    if (!surface_) EnsurePixels();
    if (!opacityMeasured_) MeasureOpacity();
  }
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > 0xFFFF || y > 0xFFFF || w > 0xFFFF || h > 0xFFFF) return -1;
  // Drawing asks every frame for the same few regions (the cells of an atlas).
  const uint64_t key = (uint64_t(x) << 48) | (uint64_t(y) << 32) | (uint64_t(w) << 16) | uint64_t(h);
  if (auto it = insets_.find(key); it != insets_.end()) return it->second;
  const int k = opacity_.CornerInset(x, y, w, h);
  insets_.emplace(key, k);
  return k;
}

bool Texture::FullyOpaque() { return CornerInset(0, 0, width_, height_) == 0; }

SDL_Texture* Texture::Acquire(SDL_Renderer* renderer) {
  if (!renderer) return nullptr;
  bool current = gpu_ && gpuGeneration_ == g_liveGeneration && renderer == g_liveRenderer;
  if (current && !dirty_) return gpu_;
  if (!EnsurePixels()) return nullptr;
  if (gpu_ && gpuGeneration_ == g_liveGeneration) SDL_DestroyTexture(gpu_);
  gpu_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
  gpuGeneration_ = g_liveGeneration;
  dirty_ = false;
  if (!gpu_ || SDL_UpdateTexture(gpu_, nullptr, surface_->pixels, surface_->pitch) != 0) {
    LogError("Texture: upload of '" + name_ + "' failed: " + SDL_GetError());
    if (gpu_) SDL_DestroyTexture(gpu_);
    gpu_ = nullptr;
    return nullptr;
  }
  SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
  // A picture keeps one copy: the renderer's. Its file bytes bring the pixels back if needed.
  if (encoded_) {
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }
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
