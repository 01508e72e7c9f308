// The renderer draws only what changed and skips what is hidden; its pictures must stay those of
// a plain renderer that clears and draws everything, blending every picture. An animated scene
// with every kind of drawing is compared with plain drawing at checkpoints, the frames between
// them drawn incrementally.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "scene_fixture.h"
#include "tests/frame_comparison.h"

using namespace engine;
using namespace enginetest;

namespace {

// A card face: opaque inside, soft transparent rounded corners, a pattern to see misplacement.
TexturePtr CardTexture(int w, int h, int radius, uint8_t tint) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float cx = static_cast<float>(std::clamp(x, radius, w - 1 - radius));
            const float cy = static_cast<float>(std::clamp(y, radius, h - 1 - radius));
            const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
            const bool corner = (x < radius || x >= w - radius) && (y < radius || y >= h - radius);
            const float a = corner ? std::clamp(static_cast<float>(radius) - d, 0.f, 1.f) : 1.f;
            uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>((x * 7 + y * 3) % 256);
            p[1] = tint;
            p[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
            p[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return Texture::FromRGBA(w, h, px.data(), "card");
}

// Opaque gradient, drawn stretched (a scaled copy).
TexturePtr Gradient(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(20 + x);
            p[1] = static_cast<uint8_t>(60 + y / 2);
            p[2] = static_cast<uint8_t>(90 + (x + y) / 4);
            p[3] = 255;
        }
    return Texture::FromRGBA(w, h, px.data(), "gradient");
}

class FrameReuseTest : public HeadlessTest {
protected:
    int DifferenceFromPlainDrawing() { return soltest::DifferenceFromPlainDrawing(*app_->renderer()); }
    Node* Box(const char* name, Node* parent, Vec2 size, Vec2 pos) {
        Node* n = Node::Create(name, parent);
        n->SetSize(size);
        n->rect().anchoredPosition = pos;
        return n;
    }
};

// At the design size everything but the stretched icon draws unscaled; on a wider canvas
// everything is scaled and letterbox bars show above and below.
class FrameReuseScenes : public FrameReuseTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FrameReuseScenes, IncrementalFramesMatchPlainDrawing) {
    const bool letterboxed = GetParam();
    if (letterboxed) {
        scene().SetCanvasSize({1600, 2208});
        app_->renderer()->SetCanvasSize({1600, 2208});
    }
    Node* root = Node::Create("Root");
    root->rect().Stretch();
    auto* board = root->AddComponent<Image>();
    board->sprite = Sprite::Whole(Gradient(1242, 2208));
    Node* icon = Box("Icon", root, {150, 150}, {450, -700});
    icon->AddComponent<Image>()->sprite = Sprite::Whole(Gradient(40, 40));
    TexturePtr card = CardTexture(160, 238, 12, 200), other = CardTexture(160, 238, 12, 40);

    Node* panel = Box("Panel", root, {700, 500}, {-300, 600});
    panel->AddComponent<Image>()->color = Color::FromRGBA8(30, 30, 30);  // opaque fill
    std::vector<Node*> stack;
    for (int i = 0; i < 12; ++i) {  // the same card twelve times on one spot, as on a stock
        Node* n = Box("Stacked", root, {160, 238}, {400, 600});
        n->AddComponent<RawImage>()->texture = card;
        stack.push_back(n);
    }
    std::vector<Node*> column;
    for (int i = 0; i < 6; ++i) {  // a fanned column: each covers most of the one before
        Node* n = Box("Column", root, {160, 238}, {-200, 100 - 45.f * i});
        n->AddComponent<RawImage>()->texture = i % 2 ? other : card;
        column.push_back(n);
    }
    Node* bar = Box("Bar", root, {1600, 150}, {0, 1020});
    bar->AddComponent<Image>()->color = Color::FromRGBA8(0, 0, 0, 70);
    Node* button = Box("Button", bar, {120, 120}, {-600, 0});
    button->AddComponent<Image>()->color = Color::FromRGBA8(255, 255, 255, 40);
    Node* label = Box("Label", bar, {400, 80}, {100, 0});
    auto* text = label->AddComponent<Text>();
    text->settings.fontSize = 48;
    Node* spinner = Box("Spinner", root, {160, 238}, {300, -400});
    spinner->AddComponent<RawImage>()->texture = other;
    Node* mirrored = Box("Mirrored", root, {160, 238}, {-400, -400});
    mirrored->AddComponent<RawImage>()->texture = card;
    mirrored->rect().scale = {-1, 1};
    Node* sliced = Box("Sliced", root, {300, 200}, {0, -800});
    auto* slicedImage = sliced->AddComponent<Image>();
    slicedImage->sprite = Sprite::Whole(card);
    slicedImage->sprite->borderLeft = slicedImage->sprite->borderRight = 20;
    slicedImage->sprite->borderTop = slicedImage->sprite->borderBottom = 20;
    slicedImage->type = Image::Type::Sliced;
    Node* fading = Box("Fading", root, {160, 238}, {100, 300});
    fading->AddComponent<RawImage>()->texture = card;
    auto* group = fading->AddComponent<CanvasGroup>();
    Node* flyer = Box("Flyer", root, {160, 238}, {-500, -200});
    flyer->AddComponent<RawImage>()->texture = other;

    int checked = 0;
    for (int f = 1; f <= 90; ++f) {
        const float t = static_cast<float>(f);
        // The flyer crosses the column, the stack, the icon, the bar and the letterbox edge.
        flyer->rect().anchoredPosition = {-500 + 11 * t, -200 + 14 * t};
        if (f == 30) flyer->rect().anchoredPosition = {450, -650};
        if (f % 15 == 0) flyer->SetAsLastSibling();
        if (f == 10) column[2]->SetAsLastSibling();
        if (f == 32) column[1]->SetAsLastSibling();   // reorders of unchanged cards
        if (f == 50) column[3]->SetAsFirstSibling();  // under the board: out of sight
        if (f == 40) stack.back()->SetActive(false);
        if (f == 55) Destroy(column[4]);
        spinner->rect().rotation = 4 * t;
        group->alpha = 0.5f + 0.5f * std::sin(t / 6);
        if (f % 10 == 0) text->text = "Score " + std::to_string(f * 25);
        mirrored->rect().anchoredPosition.x = -400 + (f % 30 < 15 ? 0 : 3);
        Frames(1);
        if (f % 9 == 0) {
            EXPECT_LE(DifferenceFromPlainDrawing(), 2) << "frame " << f;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 10);
}

INSTANTIATE_TEST_SUITE_P(DesignSizeAndLetterboxed, FrameReuseScenes, ::testing::Bool());

TEST_F(FrameReuseTest, UnchangedFramesDrawNothingAndSmallChangesDrawLittle) {
    Node* root = Node::Create("Root");
    root->rect().Stretch();
    root->AddComponent<Image>()->color = Color::FromRGBA8(10, 80, 40);
    TexturePtr card = CardTexture(160, 238, 12, 200);
    Node* mover = Box("Mover", root, {160, 238}, {0, 0});
    mover->AddComponent<RawImage>()->texture = card;
    Renderer* r = app_->renderer();
    const int64_t target = int64_t{r->offscreenSurface()->w} * r->offscreenSurface()->h;
    Frames(1);
    EXPECT_EQ(r->pixelsDrawnLastFrame(), target);  // the first frame draws everything
    Frames(3);
    EXPECT_EQ(r->pixelsDrawnLastFrame(), 0);
    EXPECT_EQ(r->drawCallsLastFrame(), 0);
    mover->rect().anchoredPosition = {5, 0};
    Frames(1);
    EXPECT_GT(r->pixelsDrawnLastFrame(), 0);
    EXPECT_LT(r->pixelsDrawnLastFrame(), 2 * 170 * 250);  // where it was and where it is
    EXPECT_LE(DifferenceFromPlainDrawing(), 2);
    // A texture whose pixels change redraws where it is drawn.
    Frames(1);
    card->MarkDirty();
    Frames(1);
    EXPECT_GT(r->pixelsDrawnLastFrame(), 0);
    r->Invalidate();
    Frames(1);
    EXPECT_EQ(r->pixelsDrawnLastFrame(), target);
}

}  // namespace
