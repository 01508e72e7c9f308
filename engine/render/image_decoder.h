#pragma once
// Decodes the images the content ships (PNG) straight into the pixel layout the renderer draws
// (ARGB8888), on the calling thread or on a worker, and measures where the pixels are opaque.
// Other formats are refused: nothing else is sniffed or parsed, and no general image library
// (with its vector and other decoders) is linked in. Screenshots are written as PNG here too.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ImageSize {
    int width = 0, height = 0;
};

// Where an image is opaque, row by row: the runs of pixels whose alpha is below 255.
class OpacityMap {
public:
    // Scans ARGB8888 rows; gives up (stays unknown) when the translucent runs are too many to be
    // worth keeping, as in text or soft shapes.
    static OpacityMap Measure(const uint32_t* pixels, int pitchPixels, int width, int height);

    bool known() const { return known_; }
    bool fullyOpaque() const { return known_ && runs_.empty(); }
    // For the region (pixels from the top-left): -1 when it cannot be split, 0 when every pixel is
    // opaque, else k > 0: every pixel is opaque except in the four k x k corner squares (rounded
    // card corners), so the region draws as opaque bands and four small blended corners.
    int CornerInset(int x, int y, int w, int h) const;

private:
    struct Run {
        uint16_t begin, end;
    };
    bool known_ = false;
    std::vector<uint32_t> rowStart_;  // height + 1 offsets into runs_
    std::vector<Run> runs_;
};

namespace image_decoder {

// Width and height from a PNG's header; nullopt-like {0, 0} for anything else or absurd sizes.
ImageSize ReadPngSize(const uint8_t* bytes, size_t size);

// Decodes into `pixels` (ARGB8888, pitch in bytes) of the size ReadPngSize gave. False, with
// the reason, when the image is damaged.
bool DecodePng(const uint8_t* bytes, size_t size, void* pixels, int pitch, std::string* error);

// Writes ARGB8888 pixels (pitch in bytes) as an 8-bit RGBA PNG. False, with the reason, when
// the file cannot be written.
bool WritePng(const char* file, const void* pixels, int width, int height, int pitch, std::string* error);

// Runs work on the decoding thread, in order. The work must not touch main-thread state.
void RunOnWorker(std::function<void()> work);
// Returns once everything posted so far has run.
void WaitForWorker();

}  // namespace image_decoder
}  // namespace engine
