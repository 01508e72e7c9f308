// Pictures decode from PNG only, into the renderer's pixel format, exactly as the image library
// reads them; a decoded picture keeps one copy (in software: it decodes straight into the
// renderer's texture); opaque regions are found for drawing without blending.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/image_decoder.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "scene_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

// Encodes the surface into a memory buffer and returns only the bytes written, or an empty vector
// when the encoder fails, which callers test for. The buffer must be large enough before encoding
// because a memory stream cannot grow: a 37 x 23 picture gets 851 * 8 + 4096 = 10904 bytes.
std::vector<uint8_t> Saved(SDL_Surface* s, bool jpeg = false) {
    std::vector<uint8_t> out(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 8 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    // The 0 argument leaves the stream open after saving. Its position is the encoded length, so
    // it has to be read before SDL_RWclose.
    const int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 90) : IMG_SavePNG_RW(s, rw, 0);
    out.resize(rc == 0 ? static_cast<size_t>(SDL_RWtell(rw)) : 0);
    SDL_RWclose(rw);
    return out;
}

// Every pixel as ARGB8888, the way the image library reads the same bytes.
std::vector<uint32_t> ReadByLibrary(const std::vector<uint8_t>& bytes) {
    // The 1 argument makes the library close the stream itself, also when loading fails, so the
    // early return leaks nothing.
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!s) return {};
    // The library picks a surface format by the file's contents, palette or 24-bit for instance.
    // Converting to one format lets a single pixel comparison serve every case.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    std::vector<uint32_t> out;
    // Rows are stepped by pitch, not by width, since SDL may pad them. The result is packed, with
    // pixel (x, y) at y * w + x.
    for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x)
            out.push_back(static_cast<const uint32_t*>(c->pixels)[y * (c->pitch / 4) + x]);
    SDL_FreeSurface(c);
    return out;
}

// Runs the two steps a caller needs: the size from the header first, then the pixels into a buffer
// of that size. The row stride is width * 4 bytes, so the output is packed just as ReadByLibrary
// packs its own and the vectors compare directly. A failed decode gives an empty vector.
std::vector<uint32_t> Decoded(const std::vector<uint8_t>& bytes) {
    const ImageSize size = image_decoder::ReadPngSize(bytes.data(), bytes.size());
    std::vector<uint32_t> out(static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
    std::string error;
    if (!image_decoder::DecodePng(bytes.data(), bytes.size(), out.data(), size.width * 4, &error)) return {};
    return out;
}

// A surface of the given format with a pattern that uses colour, alpha and the palette.
SDL_Surface* Pattern(uint32_t format, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
    // An indexed surface needs its palette filled before the pixel loop, because SDL_MapRGBA
    // searches that palette for the nearest colour. The blue values wrap at 256, for example entry
    // 40 gets 280 - 256 = 24.
    if (SDL_ISPIXELFORMAT_INDEXED(format)) {
        SDL_Color colors[256];
        for (int i = 0; i < 256; ++i)
            colors[i] = {static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 7), 255};
        SDL_SetPaletteColors(s->format->palette, colors, 0, 256);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Alpha is x * y modulo 256, so row 0 and column 0 are fully transparent and (17, 15)
            // is fully opaque with 255. Formats without alpha drop that value.
            const Uint32 px = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 9), static_cast<Uint8>(y * 5),
                                          static_cast<Uint8>((x ^ y) * 3), static_cast<Uint8>((x * y) % 256));
            // Filling a one-pixel rectangle lets SDL write the mapped value at any depth, be it 1,
            // 3 or 4 bytes per pixel.
            SDL_Rect r{x, y, 1, 1};
            SDL_FillRect(s, &r, px);
        }
    return s;
}

// Collects the text of each error log line, so a test can require silence or an exact number of
// complaints.
class ImageDecoderTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        token_ = AddLogListener([this](LogKind kind, std::string_view m, std::string_view) {
            if (kind == LogKind::Error) errors.emplace_back(m);
        });
    }
    void TearDown() override {
        // The listener captures this fixture, so it is removed while the fixture is still whole
        // and before the base class shuts down.
        RemoveLogListener(token_);
        HeadlessTest::TearDown();
    }
    std::vector<std::string> errors;
    int token_ = 0;
};

TEST_F(ImageDecoderTest, PngDecodesAsTheImageLibraryReadsIt) {
    struct Case {
        const char* what;
        uint32_t format;
    };
    const Case cases[] = {{"RGBA", SDL_PIXELFORMAT_RGBA32},
                          {"RGB", SDL_PIXELFORMAT_RGB24},
                          {"palette", SDL_PIXELFORMAT_INDEX8},
                          {"ARGB", SDL_PIXELFORMAT_ARGB8888}};
    // The odd size of 37 x 23 makes 24-bit and 8-bit rows end off a 4-byte boundary, so a mix-up
    // of stride and width would show in the pixels.
    for (const Case& c : cases) {
        SDL_Surface* s = Pattern(c.format, 37, 23);
        const auto bytes = Saved(s);
        SDL_FreeSurface(s);
        ASSERT_FALSE(bytes.empty()) << c.what;
        EXPECT_EQ(Decoded(bytes), ReadByLibrary(bytes)) << c.what;
        auto t = Texture::FromEncoded(bytes, c.what);
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(t->width(), 37);
        EXPECT_EQ(t->height(), 23);
    }
    // The shipped pictures.
    int shipped = 0;
    std::error_code ec;
    // With an error code a missing folder gives an empty iteration instead of an exception. The
    // count then stays 0 and the check after the loop reports it.
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(SOL_BINARY_DIR) / "art", ec)) {
        if (e.path().extension() != ".png") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(Decoded(bytes), ReadByLibrary(bytes)) << e.path();
        if (++shipped == 4) break;  // the big ones are alike
    }
    EXPECT_GT(shipped, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ImageDecoderTest, OtherFormatsAndBrokenPicturesAreRefusedWithALogLine) {
    SDL_Surface* s = Pattern(SDL_PIXELFORMAT_RGB24, 16, 16);
    // Room enough for this BMP: a 54-byte header and 16 rows of 48 bytes make 822.
    std::vector<uint8_t> bmp(4096);
    SDL_RWops* rw = SDL_RWFromMem(bmp.data(), static_cast<int>(bmp.size()));
    SDL_SaveBMP_RW(s, rw, 0);
    bmp.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    const auto jpeg = Saved(s, true);
    const auto png = Saved(s);
    SDL_FreeSurface(s);
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"><rect/></svg>";
    std::vector<uint8_t> huge = png;  // a header that claims 100000 x 16
    // A PNG stores its width big-endian in bytes 16 to 19, and 0x000186A0 is 100000. The height in
    // bytes 20 to 23 stays 16.
    huge[16] = 0, huge[17] = 1, huge[18] = 0x86, huge[19] = 0xA0;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The 20-byte prefix holds the signature, the chunk length and type, and the width, but stops
    // just before the height.
    const Case refused[] = {{"BMP", bmp},
                            {"JPEG", jpeg},
                            {"SVG", {svg.begin(), svg.end()}},
                            {"empty", {}},
                            {"truncated header", {png.begin(), png.begin() + 20}},
                            {"absurd size", huge}};
    for (const Case& c : refused) {
        // Cleared for each case, so the count of 1 belongs to this picture alone.
        errors.clear();
        EXPECT_EQ(Texture::FromEncoded(c.bytes, c.what), nullptr) << c.what;
        EXPECT_EQ(errors.size(), 1u) << c.what;
    }
    // A sound header over damaged data: accepted, then it draws nothing and says why, once.
    std::vector<uint8_t> damaged = png;
    // The signature and the IHDR chunk fill the first 33 bytes. Damage from byte 40 on therefore
    // leaves the size readable while the data behind it is ruined.
    for (size_t i = 40; i < damaged.size(); ++i) damaged[i] ^= 0x5A;
    errors.clear();
    auto t = Texture::FromEncoded(damaged, "damaged");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Acquire(app_->renderer()->sdl()), nullptr);
    EXPECT_EQ(t->Acquire(app_->renderer()->sdl()), nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ImageDecoderTest, ADrawnPictureKeepsOneCopyAndANewRendererDecodesItAgain) {
    SDL_Surface* s = Pattern(SDL_PIXELFORMAT_RGBA32, 64, 48);
    const auto bytes = Saved(s);
    SDL_FreeSurface(s);
    auto t = Texture::FromEncoded(bytes, "picture");
    ASSERT_NE(t, nullptr);
    t->Prefetch();
    Node* n = Node::Create("Picture");
    n->SetSize({64, 48});
    n->AddComponent<RawImage>()->texture = t;
    Frames(1);
    EXPECT_EQ(t->surface(), nullptr) << "the CPU pixels stay after the upload";
    // The pattern's first row and column are transparent along their whole length, which no set of
    // corner squares can enclose, so -1 is the expected answer.
    EXPECT_EQ(t->CornerInset(0, 0, 64, 48), -1) << "what was measured while decoding stays";
    // Another renderer: the picture comes back from its file bytes, the same pixels.
    app_.reset();
    engine::AppOptions o;
    o.headless = true;
    app_ = std::make_unique<engine::Application>(o);
    ASSERT_TRUE(app_->Init());
    // Only the texture is carried across. The node is created anew because the old one belonged to
    // the application that was just reset.
    n = Node::Create("Picture");
    n->SetSize({64, 48});
    n->SetPosition({32, 24});
    n->AddComponent<RawImage>()->texture = t;
    Frames(1);
    SDL_Surface* target = app_->renderer()->offscreenSurface();
    const auto want = ReadByLibrary(bytes);
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t src = want[static_cast<size_t>(y * 64 + x)];
            // A 64 x 48 node centred at (32, 24) sits in the canvas's bottom-left corner. The
            // canvas counts y upward and the surface downward, so picture row y lies at target row
            // h - 48 + y.
            const uint32_t got =
                static_cast<const uint32_t*>(target->pixels)[(target->h - 48 + y) * (target->pitch / 4) + x];
            // Blended over the black clear: only the fully opaque pixels can be compared exactly.
            if ((src >> 24) == 0xFF && src != got) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(errors.empty());
}

// The expected inset is the side of the smallest corner squares that hold every translucent pixel
// of the region. Pixel (1, 0) needs squares of 2 and (0, 10) needs 11. Pixels (0, 14) and (0, 15)
// would need 15, half the height, and the answer is -1, as for a hole. A pixel outside the region
// does not count.
TEST(OpacityMapTest, FindsTheCornerSquaresOutsideWhichAllIsOpaque) {
    // 40 x 30 opaque, with translucent pixels placed per case.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> translucent;
        SDL_Rect region;
        int inset;
    };
    const Case cases[] = {
        {"opaque", {}, {0, 0, 40, 30}, 0},
        {"rounded corners",
         {{0, 0}, {1, 0}, {0, 1}, {39, 0}, {39, 29}, {38, 29}, {0, 29}},
         {0, 0, 40, 30},
         2},
        {"a hole inside", {{20, 15}}, {0, 0, 40, 30}, -1},
        {"a translucent edge", {{0, 14}, {0, 15}}, {0, 0, 40, 30}, -1},
        {"an edge near a corner", {{0, 10}}, {0, 0, 40, 30}, 11},
        {"a hole outside the region", {{20, 15}}, {0, 0, 20, 15}, 0},
        {"a cell of an atlas", {{10, 10}, {29, 10}, {10, 19}, {29, 19}}, {10, 10, 20, 10}, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> px(40 * 30, 0xFF336699u);
        for (auto [x, y] : c.translucent) px[static_cast<size_t>(y * 40 + x)] = 0x80336699u;
        OpacityMap m = OpacityMap::Measure(px.data(), 40, 40, 30);
        ASSERT_TRUE(m.known()) << c.what;
        EXPECT_EQ(m.CornerInset(c.region.x, c.region.y, c.region.w, c.region.h), c.inset) << c.what;
    }
    // Text: translucent all over; not worth a map.
    std::vector<uint32_t> text(400 * 30);
    // Every second pixel is transparent, so no large opaque area exists and Measure is expected to
    // return a map that is not known.
    for (size_t i = 0; i < text.size(); ++i) text[i] = (i % 2) ? 0xFF000000u : 0x00000000u;
    EXPECT_FALSE(OpacityMap::Measure(text.data(), 400, 400, 30).known());
}

}  // namespace
