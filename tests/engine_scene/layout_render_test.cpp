/*
 * Checks geometry first and then real pixels: anchors to canvas rectangles, canvas to window
 * mapping, and what a frame leaves in the offscreen surface. The pixel tests build nodes, run a
 * frame and read colours back at canvas points through the renderer's own scaler, so a change to
 * the nodes shows only after another frame. The canvas has y growing upward and the window has it
 * growing downward, which most expected values depend on. The last tests cover text, the fake
 * clock, command line parsing and a run of the built program as a separate process.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/canvas_scaler.h"
#include "engine/render/renderer.h"
#include "engine/scene/canvas_group.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "scene_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

// Gives the upright box around the node's four transformed corners. All four are needed because
// scaling, turning or mirroring may make any of them the extreme one.
Rect CanvasRectOf(const Node& n) {
    Rect r = n.LocalRect();
    Affine2D m = n.WorldMatrix();
    Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.xMax(), r.yMax()}),
                 m.Apply({r.x, r.yMax()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

class LayoutTest : public HeadlessTest {};

TEST_F(LayoutTest, AnchorsPivotAndAnchoredPositionGiveCanvasRects) {
    // Parent: 1000 x 800 centred on the canvas, spanning x 121..1121 and y 704..1504.
    Node* parent = Node::Create("Parent");
    parent->SetSize({1000, 800});
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        float scale;
        Rect expected;
    };
    // The anchor is a fraction of the parent, the position offsets the pivot from it, and
    // sizeDelta adds to the anchors' span. For the top-right corner: anchor (1121, 1504) moved by
    // (-10, -20) is (1111, 1484), and taking off the size gives (1011, 1434). For the stretched
    // one: 1000 - 40 = 960 wide, which leaves 20 on each side, so x is 121 + 20 = 141.
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, 1, {571, 1079, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, 1, {131, 724, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, 1, {1011, 1434, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20}, 1, {141, 714, 960, 780}},
        {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, -160}, {-80, 200}, 1, {161, 1144, 920, 200}},
        {"pivot at its corner", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 50}, 1, {621, 1104, 100, 50}},
        {"scaled about the pivot",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         2,
         {521, 1054, 200, 100}},
    };
    for (const Case& c : cases) {
        Node* n = Node::Create(c.what, parent);
        RectTransform& rt = n->rect();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.pos;
        rt.sizeDelta = c.sizeDelta;
        rt.scale = {c.scale, c.scale};
        Rect got = CanvasRectOf(*n);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-3) << c.what;
        EXPECT_NEAR(got.width, c.expected.width, 1e-3) << c.what;
        EXPECT_NEAR(got.height, c.expected.height, 1e-3) << c.what;
        // Local position round trip keeps the layout.
        Vec2 lp = n->LocalPosition();
        // Writing back the position just read must arrive at the same anchored position whatever
        // the anchors are, for instance -10 for the top-right case.
        n->SetLocalPosition(lp);
        EXPECT_NEAR(n->rect().anchoredPosition.x, c.pos.x, 1e-3) << c.what;
    }
}

TEST(CanvasScalerTest, MapsExactlyAtOneToOneAndLetterboxed) {
    // At scale 1 only the y axis turns over: canvas y 200 becomes window y 2208 - 200 = 2008.
    CanvasScaler same({1242, 2208}, 1242, 2208);
    EXPECT_EQ(same.CanvasToWindow({0, 0}), Vec2(0, 2208));
    EXPECT_EQ(same.CanvasToWindow({1242, 2208}), Vec2(1242, 0));
    EXPECT_EQ(same.CanvasToWindow({100, 200}), Vec2(100, 2008));
    EXPECT_EQ(same.WindowToCanvas({100, 2008}), Vec2(100, 200));

    struct Case {
        int w, h;
        float scale;
        Rect viewport;
    };
    // The scale is the smaller of the width and height ratios, so the whole canvas fits. In a 1000
    // x 1000 window the height decides: the canvas is about 562.5 wide, half the rest is 218.75,
    // and the viewport starts at the whole pixel 218. At 1000 x 3000 the width decides and the
    // bars are 611.
    const Case cases[] = {
        {1000, 1000, 1000.f / 2208, {218, 0, 1242 * (1000.f / 2208), 1000}},  // bars left and right
        {1000, 3000, 1000.f / 1242, {0, 611, 1000, 2208 * (1000.f / 1242)}},  // bars top and bottom
        {621, 1104, 0.5f, {0, 0, 621, 1104}},                                 // half size, no bars
    };
    for (const Case& c : cases) {
        CanvasScaler s({1242, 2208}, c.w, c.h);
        EXPECT_FLOAT_EQ(s.scale(), c.scale);
        Rect v = s.Viewport();
        EXPECT_FLOAT_EQ(v.x, c.viewport.x);
        EXPECT_FLOAT_EQ(v.y, c.viewport.y);
        // Canvas corners land on the viewport's corners (window y grows downward).
        Vec2 bl = s.CanvasToWindow({0, 0}), tr = s.CanvasToWindow({1242, 2208});
        EXPECT_NEAR(bl.x, v.x, 1e-3);
        EXPECT_NEAR(bl.y, v.y + v.height, 1e-3);
        EXPECT_NEAR(tr.x, v.x + v.width, 1e-3);
        EXPECT_NEAR(tr.y, v.y, 1e-3);
        // Both directions must undo each other, also for fractional points, or input would land
        // beside what is drawn.
        for (Vec2 p : {Vec2{0, 0}, Vec2{621, 1104}, Vec2{1241.5f, 3.25f}}) {
            Vec2 back = s.WindowToCanvas(s.CanvasToWindow(p));
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
        // Half the bar's width is a point in the middle of the left bar, which is inside the
        // window but off the canvas. The check is skipped when there is no bar.
        if (v.x > 0) {
            EXPECT_FALSE(s.IsOnCanvas({v.x / 2, c.h / 2.f}));
        }
        if (v.y > 0) {
            EXPECT_FALSE(s.IsOnCanvas({c.w / 2.f, v.y / 2}));
        }
        EXPECT_TRUE(s.IsOnCanvas({c.w / 2.f, c.h / 2.f}));
    }
}

// Offscreen pixels after a real frame.
class RenderTest : public HeadlessTest {
protected:
    // Maps the canvas point to a surface pixel and truncates it to whole coordinates. The point
    // must lie inside the canvas: at y 0 the window row equals the surface height, one past the
    // last row. Dividing the pitch by 4 relies on 32-bit pixels.
    SDL_Color PixelAt(Vec2 canvas) {
        SDL_Surface* s = app_->renderer()->offscreenSurface();
        Vec2 w = app_->renderer()->scaler().CanvasToWindow(canvas);
        int x = static_cast<int>(w.x), y = static_cast<int>(w.y);
        Uint32 px = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        SDL_Color c;
        SDL_GetRGBA(px, s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    // Each channel may be off by up to 7, which leaves room for rounding in blending and scaling
    // while the plain test colours stay far apart.
    static bool Near(SDL_Color c, int r, int g, int b) {
        return std::abs(c.r - r) < 8 && std::abs(c.g - g) < 8 && std::abs(c.b - b) < 8;
    }
    // Fills the canvas with dark green. It has to be created before the other nodes so that it is
    // drawn under them, and finding its colour at a point then means nothing covered it.
    Node* Board() {
        Node* board = Node::Create("Board");
        board->rect().Stretch();
        board->AddComponent<Image>()->color = Color::FromRGBA8(0, 100, 0);
        return board;
    }
};

TEST_F(RenderTest, DrawsInSiblingOrderWithUvCellsFillsAndGroups) {
    Board();
    // 2 x 2 texture: red, green on the top row; blue, white below.
    const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto tex = Texture::FromRGBA(2, 2, px, "cells");
    Node* cell = Node::Create("Cell");
    cell->SetSize({200, 200});
    cell->SetPosition({300, 300});
    auto* raw = cell->AddComponent<RawImage>();
    raw->texture = tex;
    raw->uvRect = {0.5f, 0.5f, 0.5f, 0.5f};  // y-up: the top-right cell

    // Turned half-way round its vertical axis: mirrored left to right.
    Node* mirror = Node::Create("Mirror");
    mirror->SetSize({200, 200});
    mirror->SetPosition({300, 700});
    mirror->rect().flipAngle = 180;
    mirror->AddComponent<RawImage>()->texture = tex;
    // Rotated a quarter turn counter-clockwise: the top-right texel moves to the top-left.
    Node* turned = Node::Create("Turned");
    turned->SetSize({200, 200});
    turned->SetPosition({800, 700});
    turned->rect().rotation = 90;
    turned->AddComponent<RawImage>()->texture = tex;

    // Under and Over share one place and size, so the colour found there tells only which was
    // drawn last. Over comes later among the siblings and wins at first.
    Node* under = Node::Create("Under");
    under->SetSize({100, 100});
    under->SetPosition({800, 300});
    under->AddComponent<Image>()->color = Color::FromRGBA8(255, 0, 0);
    Node* over = Node::Create("Over");
    over->SetSize({100, 100});
    over->SetPosition({800, 300});
    over->AddComponent<Image>()->color = Color::FromRGBA8(0, 0, 255);

    Node* dial = Node::Create("Dial");
    dial->SetSize({200, 200});
    dial->SetPosition({621, 1500});
    auto* fill = dial->AddComponent<Image>();
    fill->color = Color::FromRGBA8(255, 255, 0);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillOrigin = Image::Top;
    fill->fillAmount = 0.25f;  // clockwise from 12 o'clock: the top-right quarter

    Node* hidden = Node::Create("Hidden");
    hidden->SetSize({100, 100});
    hidden->SetPosition({300, 1000});
    // The image is white and would stand out, so finding the board's green at (300, 1000) shows
    // that the group's alpha reaches the image on the same node.
    hidden->AddComponent<CanvasGroup>()->alpha = 0;
    hidden->AddComponent<Image>()->color = Color::FromRGBA8(255, 255, 255);

    Frames(1);
    EXPECT_TRUE(Near(PixelAt({300, 300}), 0, 255, 0));
    EXPECT_TRUE(Near(PixelAt({800, 300}), 0, 0, 255));
    // The texture's top-right cell is green and its bottom-left is blue. Mirroring brings green to
    // the upper left and blue to the lower right, and the quarter turn of the other node does the
    // same.
    EXPECT_TRUE(Near(PixelAt({250, 750}), 0, 255, 0));
    EXPECT_TRUE(Near(PixelAt({350, 650}), 0, 0, 255));
    EXPECT_TRUE(Near(PixelAt({750, 750}), 0, 255, 0));
    EXPECT_TRUE(Near(PixelAt({850, 650}), 0, 0, 255));
    // Seen from the dial's centre at (621, 1500), this point is up and to the right, inside the
    // filled quarter. The next two are to the upper left and the lower right, where the board must
    // show.
    EXPECT_TRUE(Near(PixelAt({660, 1540}), 255, 255, 0));
    EXPECT_TRUE(Near(PixelAt({580, 1540}), 0, 100, 0));
    EXPECT_TRUE(Near(PixelAt({660, 1460}), 0, 100, 0));
    EXPECT_TRUE(Near(PixelAt({300, 1000}), 0, 100, 0));
    EXPECT_TRUE(Near(PixelAt({50, 2150}), 0, 100, 0));

    over->SetAsFirstSibling();  // now under the board
    Frames(1);
    EXPECT_TRUE(Near(PixelAt({800, 300}), 255, 0, 0));
}

TEST_F(RenderTest, SlicedImagesKeepTheirBordersAtTexelSize) {
    Board();
    // 30 x 30: a red ring 10 texels wide around a blue centre.
    std::vector<uint8_t> px(30 * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            bool centre = x >= 10 && x < 20 && y >= 10 && y < 20;
            uint8_t* p = &px[static_cast<size_t>(y * 30 + x) * 4];
            // Green is never written because the vector starts out as zeros.
            p[0] = centre ? 0 : 255;
            p[2] = centre ? 255 : 0;
            p[3] = 255;
        }
    auto sprite = Sprite::Whole(Texture::FromRGBA(30, 30, px.data(), "frame"));
    // Borders count in texels of the sprite, so the red ring is exactly the border and the blue
    // centre is the part that may stretch.
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 10;
    Node* sliced = Node::Create("Sliced");
    sliced->SetSize({300, 300});
    sliced->SetPosition({300, 400});
    auto* img = sliced->AddComponent<Image>();
    img->sprite = sprite;
    img->type = Image::Type::Sliced;
    Node* simple = Node::Create("Simple");
    simple->SetSize({300, 300});
    simple->SetPosition({800, 400});
    simple->AddComponent<Image>()->sprite = sprite;
    Frames(1);
    // The sliced node's left edge is at x 150. So 155 is 5 pixels in, on the border, and 200 is 50
    // in, well past it. The simple node starts at 650, and its pixel at 700 is also 50 in, yet
    // still red because its ring has grown tenfold.
    EXPECT_TRUE(Near(PixelAt({155, 400}), 255, 0, 0));  // inside the 10 px border
    EXPECT_TRUE(Near(PixelAt({200, 400}), 0, 0, 255));  // centre stretched to the borders
    EXPECT_TRUE(Near(PixelAt({300, 400}), 0, 0, 255));
    EXPECT_TRUE(Near(PixelAt({700, 400}), 255, 0, 0));  // simple: the ring scales to 100 px
}

TEST_F(RenderTest, TextRendersLatinAndCjkRuns) {
    Node* label = Node::Create("Label");
    label->SetSize({600, 200});
    auto* text = label->AddComponent<Text>();
    text->text = "Score <b>120</b> <color=#ff0000>得分</color>";
    text->settings.fontSize = 60;
    Frames(1);
    ASSERT_NE(text->cachedTexture(), nullptr);
    // Kept as the measure for the wide box, to compare with the narrow one below.
    Vec2 need = text->PreferredSize();
    EXPECT_GT(need.x, 200);
    EXPECT_LT(need.x, 600);
    // Red pixels exist only if the CJK run rendered with its rich-text colour.
    SDL_Surface* s = text->cachedTexture()->surface();
    int red = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g, &b, &a);
            // Asking for little green keeps white or grey glyph pixels out of the count, and the
            // alpha limit leaves out the soft edges.
            if (a > 200 && r > 200 && g < 60) ++red;
        }
    EXPECT_GT(red, 50);

    // Wrapping: a narrow box needs more lines.
    label->SetSize({150, 600});
    EXPECT_GT(text->PreferredSize().y, need.y * 1.5f);
    // A word wider than the box breaks inside instead of overflowing it.
    TextSettings plain;
    plain.fontSize = 40;
    // Width 0 measures the word unwrapped. Half of that width then forces at least two lines,
    // which is what the doubled height checks.
    Vec2 word = TextRenderer::Instance().Measure("Incomprehensibilities", plain, 0);
    Vec2 broken = TextRenderer::Instance().Measure("Incomprehensibilities", plain, word.x / 2);
    EXPECT_LE(broken.x, word.x / 2);
    EXPECT_GE(broken.y, word.y * 2);
    // Unknown tags stay literal.
    auto spans = TextRenderer::Parse("<i>x</i>", text->settings);
    // A single span shows that the tags did not split the text. It is asserted because the next
    // line reads the first element.
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].text, "<i>x</i>");
}

TEST_F(RenderTest, HeadlessFramesAdvanceTheFakeClockExactly) {
    Frames(3);
    EXPECT_EQ(Time::frameCount(), 3);
    // Each headless frame adds exactly 1/60 of a second whatever the real time, so three frames
    // make 0.05.
    EXPECT_NEAR(Time::time(), 3.0 / 60.0, 1e-9);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 60.0, 1e-6);
}

TEST(AppOptionsTest, ParsesTheCommandLine) {
    const char* ok[] = {"solitaire",    "--headless", "--frames",   "3",
                        "--screenshot", "out.png",    "--data-dir", "/tmp/d"};
    // The count includes the program name, and a null error pointer is accepted when the caller
    // wants no message.
    auto o = AppOptions::Parse(8, ok, nullptr);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 3);
    EXPECT_EQ(o->screenshot, "out.png");
    EXPECT_EQ(o->dataDir, "/tmp/d");
    // The empty string only fills the row to three entries. The call tests its first character and
    // passes a count of 2, so the parser sees "--bogus" as the last argument, while "x" and "-2"
    // are passed with a count of 3.
    const char* bad[][3] = {
        {"solitaire", "--frames", "x"}, {"solitaire", "--frames", "-2"}, {"solitaire", "--bogus", ""}};
    for (auto& args : bad) {
        std::string err;
        EXPECT_FALSE(AppOptions::Parse(args[2][0] ? 3 : 2, args, &err)) << args[1];
        EXPECT_FALSE(err.empty());
    }
}

TEST(HeadlessRunTest, WritesAScreenshotOfTheCanvas) {
    namespace fs = std::filesystem;
    // The process id in the folder name keeps test runs at the same time from sharing files.
    fs::path dir = fs::temp_directory_path() / ("e1_headless_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path png = dir / "out.png";
    // Runs the built program through the shell, with the paths in single quotes so that spaces
    // survive. The dummy video driver lets it start without a display.
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy '") + SOL_BINARY_DIR +
                      "/app/solitaire' --headless --frames 3 --screenshot '" + png.string() +
                      "' --data-dir '" + (dir / "data").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SDL_Surface* s = IMG_Load(png.string().c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1242);
    EXPECT_EQ(s->h, 2208);
    // In this format the bytes lie in memory as red, green, blue, alpha on any machine, so p[1]
    // below is green.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // Steps to the middle of the picture, column 621 of row 1104. The pitch is already in bytes,
    // while the column needs 4 bytes per pixel.
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + 1104 * rgba->pitch + 621 * 4;
    EXPECT_GT(p[1], p[0] + 40);  // the green board
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    // The test itself creates only the outer folder, so the data folder must come from the
    // program's run.
    EXPECT_TRUE(fs::exists(dir / "data"));
    fs::remove_all(dir);
}

}  // namespace
