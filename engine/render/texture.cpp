/*
 * Pictures loaded from encoded bytes start with only their size, and their pixels come into being
 * later, on the worker after Prefetch or on the calling thread in DecodeNow. Acquire is where
 * drawing gets its texture: it collects a pending decode, decodes if nothing exists yet, and
 * uploads CPU pixels when the GPU copy is missing or stale. Three globals describe the live
 * renderer, and a generation number tells whether a GPU copy belongs to it. SetLiveRenderer must
 * therefore run before Acquire can return anything. The cache at the end keeps shared pointers by
 * key.
 */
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
bool g_liveSoftware = false;
// Goes up with every SetLiveRenderer call. A GPU copy stamped with an older number is never
// touched again, because SDL destroys a renderer's textures together with the renderer. Comparing
// numbers also works when a new renderer happens to get the old one's address.
uint64_t g_liveGeneration = 0;
// Starts at 1, so no texture carries serial 0. Being atomic, it gives no number twice, even to
// textures made on different threads.
std::atomic<uint64_t> g_nextSerial{1};

SDL_Surface* NewSurface(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}

// A software renderer's texture is plain memory: a picture decodes straight into it (locked),
// so its pixels never exist twice.
SDL_Texture* LockedTextureFor(int w, int h, void** pixels, int* pitch) {
    // Null sends the caller to its CPU surface path; with a renderer that is not a software one
    // this is the normal outcome.
    if (!g_liveRenderer || !g_liveSoftware) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(g_liveRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    // On success the texture is returned still locked, and the caller must unlock it once the
    // pixels are written.
    if (t && SDL_LockTexture(t, nullptr, pixels, pitch) == 0) return t;
    if (t) SDL_DestroyTexture(t);
    return nullptr;
}
}  // namespace

// A picture decoding on the worker, into a CPU surface or into a locked texture of the live
// renderer. A surface belongs to whoever finishes last: the texture takes it when done, or the
// worker frees it when the texture went away first.
struct Texture::Decode {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Set by the destructor of a Texture that goes away while a CPU decode is still running; from
    // then on the surface is the worker's to free.
    bool abandoned = false;
    bool ok = false;
    std::string error;
    // Null means that pixels points into a locked texture. FinishDecode and the destructor tell
    // the two targets apart by this field alone.
    SDL_Surface* surface = nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    OpacityMap opacity;

    // Decodes and measures without holding the mutex, so a destructor that only wants to mark the
    // job abandoned does not wait for a whole picture. The lock covers just the publishing of the
    // results.
    void Run(const std::vector<uint8_t>& bytes, int w, int h) {
        std::string why;
        const bool good = image_decoder::DecodePng(bytes.data(), bytes.size(), pixels, pitch, &why);
        OpacityMap measured;
        // The map takes its stride in pixels, hence pitch / 4: a pitch of 1024 bytes is 256 ARGB
        // words.
        if (good) measured = OpacityMap::Measure(static_cast<const uint32_t*>(pixels), pitch / 4, w, h);
        std::lock_guard lock(mutex);
        done = true;
        ok = good;
        error = std::move(why);
        opacity = std::move(measured);
        if (abandoned && surface) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
        finished.notify_all();
    }
};

uint32_t Texture::PixelFormat() { return SDL_PIXELFORMAT_ARGB8888; }

void Texture::SetLiveRenderer(SDL_Renderer* renderer, bool software) {
    // Decodes still writing into the old renderer's textures end before it can go.
    image_decoder::WaitForWorker();
    g_liveRenderer = renderer;
    g_liveSoftware = software;
    ++g_liveGeneration;
}

Texture::Texture() : serial_(g_nextSerial.fetch_add(1)) {}

// The surface is used up on every path: it is adopted, or freed after conversion, whether or not
// the conversion worked. The caller must not free it afterwards.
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
    // A file that cannot be opened and an empty file both end here with the same message.
    if (bytes.empty()) {
        LogError("Texture: cannot load '" + path.string() + "'");
        return nullptr;
    }
    return FromEncoded(bytes, path.filename().string());
}

std::shared_ptr<Texture> Texture::FromEncoded(const std::vector<uint8_t>& bytes, std::string name) {
    // Only the size is read here, so width and height are known for layout long before any pixel
    // is decoded.
    const ImageSize size = image_decoder::ReadPngSize(bytes.data(), bytes.size());
    if (size.width <= 0) {
        LogError("Texture: cannot decode '" + name + "': not a PNG image");
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->width_ = size.width;
    t->height_ = size.height;
    // The bytes are copied into shared, constant storage, so a worker job can go on reading them
    // after the Texture is gone.
    t->encoded_ = std::make_shared<const std::vector<uint8_t>>(bytes);
    return t;
}

std::shared_ptr<Texture> Texture::FromRGBA(int width, int height, const uint8_t* rgba, std::string name) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    SDL_Surface* s = NewSurface(width, height);
    if (!s) return nullptr;
    for (int y = 0; y < height; ++y) {
        // Source rows are packed, while a surface row may be padded, so each row start is computed
        // from its own stride. The bytes 11 22 33 44 (hex, in R, G, B, A order) become the word
        // 0x44112233. Widening to size_t before multiplying keeps large pictures from overflowing
        // int.
        const uint8_t* src = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        auto* dst =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = (uint32_t{src[3]} << 24) | (uint32_t{src[0]} << 16) | (uint32_t{src[1]} << 8) |
                     uint32_t{src[2]};
    }
    return FromSurface(s, std::move(name));
}

void Texture::Adopt(SDL_Surface* surface) {
    surface_ = surface;
    width_ = surface->w;
    height_ = surface->h;
}

std::shared_ptr<Texture> Texture::CreateStreaming(int width, int height, std::string name) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = NewSurface(width, height);
    if (!s) return nullptr;
    // Alpha is 255, because a zeroed surface would be transparent rather than black.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 255));
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->Adopt(s);
    t->streaming_ = true;
    return t;
}

bool Texture::UpdatePixels(const uint8_t* pixels, int pitch) {
    const int row = width_ * (surface_ ? surface_->format->BytesPerPixel : 0);
    // Without a CPU surface there is nothing to copy into, which is also the case for an encoded
    // picture after its upload. At width 100 a row is 400 bytes, so a pitch of 384 is refused; a
    // larger pitch is fine, as only the row itself is copied.
    if (!surface_ || !pixels || pitch < row) return false;
    auto* dst = static_cast<uint8_t*>(surface_->pixels);
    for (int y = 0; y < height_; ++y)
        std::copy_n(pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch), static_cast<size_t>(row),
                    dst + static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch));
    MarkDirty();
    return true;
}

// A pending decode has three endings. A job writing into a texture is waited for, a finished
// surface that nobody collected is freed here, and an unfinished one is left to the worker. The
// mutex makes the last two exclusive, so the surface is freed exactly once.
Texture::~Texture() {
    if (decode_) {
        std::unique_lock lock(decode_->mutex);
        if (!decode_->surface) {
            // Writing into our texture: it must not go before the worker is done with it.
            decode_->finished.wait(lock, [&] { return decode_->done; });
        } else if (decode_->done) {
            SDL_FreeSurface(std::exchange(decode_->surface, nullptr));
        } else {
            decode_->abandoned = true;
        }
    }
    // Only a copy of the current generation is destroyed; an older pointer died with its renderer.
    if (gpu_ && gpuGeneration_ == g_liveGeneration) SDL_DestroyTexture(gpu_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool Texture::GpuCurrent() const { return gpu_ && gpuGeneration_ == g_liveGeneration && g_liveRenderer; }

// Does nothing for a broken picture, so a damaged file is not decoded again and again. When the
// target is a locked texture, gpu_ is set before its pixels are complete, which is why Acquire and
// EnsurePixels settle decode_ before they trust GpuCurrent.
void Texture::Prefetch() {
    if (surface_ || decode_ || !encoded_ || broken_ || GpuCurrent()) return;
    auto job = std::make_shared<Decode>();
    if (SDL_Texture* t = LockedTextureFor(width_, height_, &job->pixels, &job->pitch)) {
        gpu_ = t;
        gpuGeneration_ = g_liveGeneration;
    } else {
        job->surface = NewSurface(width_, height_);
        if (!job->surface) return;
        job->pixels = job->surface->pixels;
        job->pitch = job->surface->pitch;
    }
    decode_ = job;
    // The job captures shared pointers and plain numbers but never this, so the Texture may be
    // destroyed while the job is queued or running.
    image_decoder::RunOnWorker([job, bytes = encoded_, w = width_, h = height_] { job->Run(*bytes, w, h); });
}

// Needs decode_ to be set and blocks until the worker is done. True means that the decode
// succeeded, not that pixels exist: if the renderer changed meanwhile they are lost, and the
// callers then fall through to DecodeNow.
bool Texture::FinishDecode() {
    // The move clears decode_ on success and failure alike. The job is declared before the lock,
    // so the mutex outlives the lock that releases it.
    std::shared_ptr<Decode> job = std::move(decode_);
    std::unique_lock lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done; });
    SDL_Surface* s = std::exchange(job->surface, nullptr);
    const bool intoTexture = s == nullptr;
    // A texture of a renderer that went meanwhile: its pixels went with it.
    const bool lost = intoTexture && !GpuCurrent();
    if (intoTexture && !lost) SDL_UnlockTexture(gpu_);
    if (!job->ok) {
        LogError("Texture: cannot decode '" + name_ + "': " + job->error);
        if (s) SDL_FreeSurface(s);
        if (intoTexture && !lost) SDL_DestroyTexture(gpu_);
        if (intoTexture) gpu_ = nullptr;
        broken_ = true;
        return false;
    }
    // The opacity describes the picture, not the texture it was written to, so it is kept even
    // when the pixels were lost.
    opacity_ = std::move(job->opacity);
    opacityMeasured_ = true;
    insets_.clear();
    if (lost) gpu_ = nullptr;
    if (s) surface_ = s;
    return true;
}

// Runs the same job on this thread, on the stack. Afterwards the pixels are in exactly one place:
// in gpu_ with surface_ null, or in surface_ waiting for Acquire to upload them.
bool Texture::DecodeNow() {
    if (!encoded_ || broken_) return false;
    Decode job;
    SDL_Texture* t = LockedTextureFor(width_, height_, &job.pixels, &job.pitch);
    if (!t) {
        job.surface = NewSurface(width_, height_);
        if (!job.surface) {
            LogError("Texture: no memory for '" + name_ + "'");
            return false;
        }
        job.pixels = job.surface->pixels;
        job.pitch = job.surface->pitch;
    }
    job.Run(*encoded_, width_, height_);
    if (t) SDL_UnlockTexture(t);
    if (!job.ok) {
        LogError("Texture: cannot decode '" + name_ + "': " + job.error);
        if (job.surface) SDL_FreeSurface(job.surface);
        if (t) SDL_DestroyTexture(t);
        broken_ = true;
        return false;
    }
    if (t) {
        if (GpuCurrent()) SDL_DestroyTexture(gpu_);
        gpu_ = t;
        gpuGeneration_ = g_liveGeneration;
        dirty_ = false;
    }
    surface_ = job.surface;
    opacity_ = std::move(job.opacity);
    opacityMeasured_ = true;
    insets_.clear();
    return true;
}

bool Texture::EnsurePixels() {
    if (surface_) return true;
    if (decode_ && !FinishDecode()) return false;
    if (surface_ || GpuCurrent()) return true;
    return DecodeNow();
}

void Texture::MeasureOpacity() {
    if (!surface_) return;
    opacity_ = OpacityMap::Measure(static_cast<const uint32_t*>(surface_->pixels), surface_->pitch / 4,
                                   surface_->w, surface_->h);
    opacityMeasured_ = true;
}

SDL_Surface* Texture::surface() {
    // An encoded picture whose pixels already sit in the live renderer is not decoded again just
    // to answer this call; the result is then null.
    if (!surface_ && !(GpuCurrent() && encoded_)) EnsurePixels();
    return surface_;
}

void Texture::MarkDirty() {
    dirty_ = true;
    ++version_;
    // Forgetting the measurement makes the next CornerInset drop its stored answers and measure
    // the new pixels.
    opacityMeasured_ = false;
}

int Texture::CornerInset(int x, int y, int w, int h) {
    // Opaque by kind, and measuring every new frame would cost more than drawing it.
    if (streaming_) return 0;
    if (!opacityMeasured_) {
        insets_.clear();
        EnsurePixels();
        // Decoding already measures, so this serves textures made from surfaces and those changed
        // since.
        if (!opacityMeasured_) MeasureOpacity();
    }
    // Each value must fit 16 bits to share one 64-bit key without collisions. Region (1, 2, 3, 4)
    // gives 0x0001000200030004.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > 0xFFFF || y > 0xFFFF || w > 0xFFFF || h > 0xFFFF) return -1;
    // Drawing asks every frame for the same few regions (the cells of an atlas).
    const uint64_t key = (uint64_t(x) << 48) | (uint64_t(y) << 32) | (uint64_t(w) << 16) | uint64_t(h);
    if (auto it = insets_.find(key); it != insets_.end()) return it->second;
    const int k = opacity_.CornerInset(x, y, w, h);
    insets_.emplace(key, k);
    return k;
}

// A picture with a side over 65535 gets -1 from CornerInset and so counts as not opaque.
bool Texture::FullyOpaque() { return CornerInset(0, 0, width_, height_) == 0; }

// The returned texture still belongs to this object, so callers must not destroy it. Null means a
// renderer that is not live, a picture that does not decode, or a failed upload.
SDL_Texture* Texture::Acquire(SDL_Renderer* renderer) {
    if (!renderer || renderer != g_liveRenderer) return nullptr;
    if (streaming_) return AcquireStreaming(renderer);
    if (decode_ && !FinishDecode()) return nullptr;
    if (GpuCurrent() && !dirty_) return gpu_;
    // Reached with a stale or missing GPU copy. DecodeNow may fill surface_ for the upload below,
    // or a new gpu_ directly, which the next check catches.
    if (!surface_ && !(encoded_ && DecodeNow())) return nullptr;
    if (GpuCurrent() && !dirty_) {  // decoded straight into the renderer's memory
        SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
        return gpu_;
    }
    if (GpuCurrent()) SDL_DestroyTexture(gpu_);
    gpu_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
    gpuGeneration_ = g_liveGeneration;
    dirty_ = false;
    if (!gpu_ || SDL_UpdateTexture(gpu_, nullptr, surface_->pixels, surface_->pitch) != 0) {
        LogError("Texture: upload of '" + name_ + "' failed: " + SDL_GetError());
        if (gpu_) SDL_DestroyTexture(gpu_);
        // With gpu_ null, the next Acquire tries the upload again.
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

SDL_Texture* Texture::AcquireStreaming(SDL_Renderer* renderer) {
    bool current = gpu_ && gpuGeneration_ == g_liveGeneration && renderer == g_liveRenderer;
    if (!current) {
        if (gpu_ && gpuGeneration_ == g_liveGeneration) SDL_DestroyTexture(gpu_);
        gpu_ = SDL_CreateTexture(renderer, surface_->format->format, SDL_TEXTUREACCESS_STREAMING, width_,
                                 height_);
        gpuGeneration_ = g_liveGeneration;
        if (!gpu_) {
            LogError("Texture: streaming texture '" + name_ + "' failed: " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
        // A new texture has no contents yet, so the frame held on the CPU must be uploaded even if
        // it did not change.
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

// A linear search; null stands for a missing key.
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
    // The key is the path as spelled, so two spellings of one file load two textures.
    std::string key = path.string();
    if (auto t = Get(key)) return t;
    auto t = Texture::FromFile(path);
    // Failures are not stored, so a later Load reads the file again.
    if (t) entries_.emplace_back(key, t);
    return t;
}

void TextureCache::UnloadUnused() {
    // A count of 1 is the cache's own reference.
    std::erase_if(entries_, [](auto& e) { return e.second.use_count() <= 1; });
}

// Textures still held elsewhere live on; the cache only gives up its references.
void TextureCache::Clear() { entries_.clear(); }
size_t TextureCache::size() const { return entries_.size(); }

}  // namespace engine
