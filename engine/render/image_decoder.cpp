/*
 * Finds where a picture is opaque, reads and writes PNG through libpng's simplified API, and runs
 * jobs on one background thread. A caller asks ReadPngSize for the dimensions first, allocates
 * rows of that size, then lets DecodePng fill them; Measure can scan the result, and CornerInset
 * answers from its runs without touching the pixels again. The pixel functions share no state, so
 * they can run on either thread, while the job queue is guarded by its own mutex.
 */
#include "engine/render/image_decoder.h"

#include <SDL_endian.h>
#include <png.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

// ---- opacity ---------------------------------------------------------------------------------

OpacityMap OpacityMap::Measure(const uint32_t* pixels, int pitchPixels, int width, int height) {
    OpacityMap m;
    // Runs hold 16-bit columns and their end may equal the width, so wider pictures stay unknown.
    if (!pixels || width <= 0 || height <= 0 || width > 0xFFFF) return m;
    // Beyond this many runs the splitting saves nothing and the map costs memory.
    const size_t limit = static_cast<size_t>(height) * 32 + 64;
    m.rowStart_.reserve(static_cast<size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        // Row y owns the runs from rowStart_[y] up to rowStart_[y + 1]; a fully opaque row stores
        // two equal offsets.
        m.rowStart_.push_back(static_cast<uint32_t>(m.runs_.size()));
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitchPixels);
        int x = 0;
        while (x < width) {
            while (x < width && (row[x] >> 24) == 0xFF) ++x;
            if (x == width) break;
            const int begin = x;
            while (x < width && (row[x] >> 24) != 0xFF) ++x;
            m.runs_.push_back({static_cast<uint16_t>(begin), static_cast<uint16_t>(x)});
            if (m.runs_.size() > limit) return OpacityMap{};
        }
    }
    m.rowStart_.push_back(static_cast<uint32_t>(m.runs_.size()));
    m.runs_.shrink_to_fit();
    m.known_ = true;
    return m;
}

int OpacityMap::CornerInset(int x, int y, int w, int h) const {
    if (!known_ || w <= 0 || h <= 0 || x < 0 || y < 0) return -1;
    const int rows = static_cast<int>(rowStart_.size()) - 1;
    if (y + h > rows) return -1;
    const int limit = (std::min(w, h) - 1) / 2;  // the corner squares leave a band between them
    auto dx = [&](int px) { return std::min(px - x, x + w - 1 - px); };
    const int mid = x + (w - 1) / 2;
    int k = 0;
    for (int py = y; py < y + h; ++py) {
        const int dy = std::min(py - y, y + h - 1 - py);
        auto first = runs_.begin() + rowStart_[static_cast<size_t>(py)];
        auto last = runs_.begin() + rowStart_[static_cast<size_t>(py) + 1];
        // Runs in a row are sorted and apart, so the search skips those that end at or before the
        // left edge.
        first = std::lower_bound(first, last, x, [](const Run& r, int v) { return r.end <= v; });
        for (auto r = first; r != last && r->begin < x + w; ++r) {
            const int a = std::max<int>(r->begin, x), b = std::min<int>(r->end, x + w) - 1;
            // Distance to the side edges peaks in the middle column, so a run across it is judged
            // there, otherwise by its ends.
            const int far = (a <= mid && mid <= b) ? dx(mid) : std::max(dx(a), dx(b));
            // A pixel lies in a corner square of side k when its distances to the nearest side
            // edge and to the nearest top or bottom edge are both below k. In a 10 x 10 region a
            // run over columns 0 to 2 of the top row has far 2 and dy 0, so k becomes 3; the limit
            // there is 4.
            k = std::max(k, std::max(far, dy) + 1);
            if (k > limit) return -1;
        }
    }
    return k;
}

// ---- PNG -------------------------------------------------------------------------------------

namespace image_decoder {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Larger than any picture a phone can hold as a texture.
constexpr uint32_t kMaxSide = 16384;

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

ImageSize ReadPngSize(const uint8_t* bytes, size_t size) {
    // Signature, then the IHDR chunk: length 13, type, width, height.
    if (!bytes || size < 33 || std::memcmp(bytes, kPngSignature, 8) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return {};
    // The width follows 8 signature, 4 length and 4 type bytes, hence offset 16.
    const uint32_t w = BigEndian32(bytes + 16), h = BigEndian32(bytes + 20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return {};
    return {static_cast<int>(w), static_cast<int>(h)};
}

bool DecodePng(const uint8_t* bytes, size_t size, void* pixels, int pitch, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // begin_read fills in the file's own format; the wanted one must be set after it and before
    // finish_read, which converts.
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        if (error) *error = image.message;
        return false;
    }
    // ARGB8888 is a packed 32-bit value: B, G, R, A in memory on little-endian machines.
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    if (!png_image_finish_read(&image, nullptr, pixels, pitch, nullptr)) {
        if (error) *error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool WritePng(const char* file, const void* pixels, int width, int height, int pitch, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    // The stride counts components: one byte each.
    if (!png_image_write_to_file(&image, file, 0, pixels, pitch, nullptr)) {
        if (error) *error = image.message;
        return false;
    }
    return true;
}

namespace {

// One thread, started on first use; it ends with the process.
class Worker {
public:
    static Worker& Instance() {
        // Never destroyed: textures still decoding at exit hold it.
        static auto* worker = new Worker;
        return *worker;
    }
    bool started() {
        std::lock_guard lock(mutex_);
        return started_;
    }
    void Post(std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
            // The start is decided under the lock, so two first posts cannot start two threads.
            if (!started_) {
                started_ = true;
                std::thread([this] { Loop(); }).detach();
            }
        }
        wake_.notify_one();
    }

private:
    void Loop() {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !queue_.empty(); });
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            // Run outside the lock, so others can post meanwhile and the work may post more
            // itself.
            work();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool started_ = false;
};

}  // namespace

void RunOnWorker(std::function<void()> work) { Worker::Instance().Post(std::move(work)); }

void WaitForWorker() {
    // Nothing was ever posted, so don't start a thread just to wait for it.
    if (!Worker::Instance().started()) return;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    Worker::Instance().Post([&] {
        // Notifying under the lock keeps the waiter from returning and destroying cv, which lives
        // on its stack, too early. Called from the worker itself, this wait would never end.
        std::lock_guard lock(m);
        done = true;
        cv.notify_all();
    });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done; });
}

}  // namespace image_decoder
}  // namespace engine
