#pragma once
// Pixels in the renderer's format (ARGB8888), uploaded to the current renderer on first draw.
// Pictures decoded from files keep one copy: after the upload only the renderer holds their
// pixels, and a new renderer gets them by decoding the kept file bytes again. Decoding waits
// for the first draw, or starts on a worker as soon as Prefetch is called.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/image_decoder.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture {
public:
    // The pixel format of every texture and of the offscreen target (SDL_PIXELFORMAT_ARGB8888).
    static uint32_t PixelFormat();

    // Takes ownership of the surface (converted to the pixel format when needed); null on failure.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name = {});
    static std::shared_ptr<Texture> FromFile(const std::filesystem::path& path);
    // Encoded image bytes: PNG, the only format the content ships. Null, with a log line, for
    // anything that is not a PNG of a sane size; a PNG damaged past its header draws nothing and
    // logs when it is decoded.
    static std::shared_ptr<Texture> FromEncoded(const std::vector<uint8_t>& bytes, std::string name = {});
    // Tightly packed 8-bit RGBA rows.
    static std::shared_ptr<Texture> FromRGBA(int width, int height, const uint8_t* rgba,
                                             std::string name = {});
    // Opaque pixels that change every frame (video): the GPU copy is one streaming texture updated
    // in place on the next draw instead of a texture created anew. Its pixels are ARGB8888 words (B,
    // G, R, A in memory), the renderers' own order, so drawing converts nothing. Starts black.
    static std::shared_ptr<Texture> CreateStreaming(int width, int height, std::string name = {});

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // The CPU pixels, decoded first when needed; null once a decoded picture has been uploaded.
    SDL_Surface* surface();
    // The surface changed: upload again on the next draw.
    void MarkDirty();

    // Starts decoding on the worker (pictures only; no-op when the pixels exist).
    void Prefetch();
    // Decoded or decoding: a picture that nobody drew or prefetched holds only its file bytes.
    bool decoded() const { return surface_ || decode_ || gpu_; }
    // Identity and content version for the renderer's frame-to-frame comparison.
    uint64_t serial() const { return serial_; }
    uint64_t version() const { return version_; }
    // See OpacityMap::CornerInset; -1 until the pixels were seen.
    int CornerInset(int x, int y, int w, int h);
    bool FullyOpaque();
    // Copies rows of pixels in the surface's format (pitch bytes apart) into it and marks it for
    // upload. False when the pitch is too short for a row.
    bool UpdatePixels(const uint8_t* pixels, int pitch);

    // The texture on this renderer, uploaded when missing or stale.
    SDL_Texture* Acquire(SDL_Renderer* renderer);

    // The renderer that live textures belong to; textures of an older renderer are re-uploaded.
    // A software renderer's textures take decoded pictures straight into their memory.
    static void SetLiveRenderer(SDL_Renderer* renderer, bool software = false);

private:
    struct Decode;
    Texture();
    // Makes the pixels exist, on the CPU or in the live software renderer's texture (decoding on
    // this thread, or waiting for the worker).
    bool EnsurePixels();
    bool FinishDecode();
    bool DecodeNow();
    bool GpuCurrent() const;
    void Adopt(SDL_Surface* surface);
    void MeasureOpacity();

    SDL_Texture* AcquireStreaming(SDL_Renderer* renderer);
    SDL_Surface* surface_ = nullptr;
    // The file a picture came from, to decode again for a new renderer.
    std::shared_ptr<const std::vector<uint8_t>> encoded_;
    std::shared_ptr<Decode> decode_;  // in flight on the worker
    bool broken_ = false;             // the encoded picture does not decode
    SDL_Texture* gpu_ = nullptr;
    uint64_t gpuGeneration_ = 0;
    bool dirty_ = false;
    bool streaming_ = false;
    int width_ = 0, height_ = 0;
    uint64_t serial_ = 0, version_ = 0;
    OpacityMap opacity_;
    bool opacityMeasured_ = false;
    std::unordered_map<uint64_t, int> insets_;  // CornerInset answers by region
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
