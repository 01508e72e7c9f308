#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/deal/hand_record.h"
#include "engine/render/renderer.h"
#include "table_fixture.h"

namespace sol::testing {
namespace {

// Pictures of the table at the design size, for a person to look at, and the table drawn frame by
// frame (only what changed is drawn) compared with the same frames drawn plainly.
class ScreenshotTest : public TableTest {
  protected:
    engine::Renderer& R() { return *app->renderer(); }
    void Render() {
        R().BeginFrame();
        R().DrawScene(engine::Scene::Instance());
        R().EndFrame();
    }
    void RenderedFrames(int n) {
        for (int i = 0; i < n; ++i) {
            app->StepFrame();
            Render();
        }
    }
    void RenderedTap(engine::Vec2 canvas) {
        engine::EventSystem::Instance().InjectPointerDown(canvas);
        RenderedFrames(1);
        engine::EventSystem::Instance().InjectPointerUp(canvas);
        RenderedFrames(40);
    }
    // The target as the frames left it, for a person to look at.
    void Save(const char* name) {
        const std::filesystem::path dir = std::filesystem::path(SOL_BINARY_DIR) / "table_screenshots";
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(R().SaveScreenshot(dir / name));
    }
    std::vector<uint32_t> Capture() {
        SDL_Surface* s = R().offscreenSurface();
        std::vector<uint32_t> out(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
        for (int y = 0; y < s->h; ++y)
            std::copy_n(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch), s->w,
                        out.begin() + static_cast<std::ptrdiff_t>(y) * s->w);
        return out;
    }
    // The largest channel difference between the target as the frames left it and this frame
    // drawn plainly (clear, everything in order, every picture blended).
    int DifferenceFromPlainDrawing() {
        const auto kept = Capture();
        R().SetReuse(false);
        Render();
        const auto plain = Capture();
        R().SetReuse(true);
        int worst = 0;
        for (size_t i = 0; i < plain.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((kept[i] >> shift) & 0xFF) -
                                                 static_cast<int>((plain[i] >> shift) & 0xFF)));
        return worst;
    }
};

TEST_F(ScreenshotTest, DealtTableAtTheDesignSize) {
    TableTheme::ResetForTests();
    OpenTable();
    Deal(HandRecord::BuiltInHand().CardIds());
    const std::filesystem::path dir = std::filesystem::path(SOL_BINARY_DIR) / "table_screenshots";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(app->SaveScreenshot((dir / "dealt.png").string()));
    for (int i = 0; i < 3; ++i) Tap(StockTop());
    Tap(WasteTop());
    ASSERT_TRUE(app->SaveScreenshot((dir / "played.png").string()));
    SDL_Surface* shot = app->renderer()->offscreenSurface();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 1242);
    EXPECT_EQ(shot->h, 2208);
    EXPECT_FALSE(log->Contains("table theme")) << "the card art did not load";
}

TEST_F(ScreenshotTest, FramesDrawnIncrementallyMatchPlainDrawingThroughAGame) {
    TableTheme::ResetForTests();
    OpenTable();
    ASSERT_TRUE(table->StartGameWithDeal(HandRecord::BuiltInHand().CardIds()));
    const int64_t whole = int64_t{1242} * 2208;
    // The deal: cards fly from the stock to the columns.
    RenderedFrames(25);
    EXPECT_LE(DifferenceFromPlainDrawing(), 2) << "mid-deal";
    RenderedFrames(40);
    EXPECT_LE(DifferenceFromPlainDrawing(), 2) << "late in the deal";
    for (int i = 0; i < 600 && (AnyCardFlying() || Data().PlayState() == GamePlayState::STARTING); ++i)
        RenderedFrames(1);
    RenderedFrames(2);
    EXPECT_LT(R().pixelsDrawnLastFrame(), whole / 50) << "a table at rest redraws (almost) nothing";
    EXPECT_LE(DifferenceFromPlainDrawing(), 2) << "dealt";

    // Draws from the stock and a tap on the waste.
    for (int i = 0; i < 3; ++i) RenderedTap(Canvas(GrabPoint(StockTop())));
    RenderedTap(Canvas(GrabPoint(WasteTop())));
    EXPECT_LE(DifferenceFromPlainDrawing(), 2) << "after draws";

    // A column's top card dragged over the other columns, the piles and the top bar.
    TableCardView* dragged = ColumnCard(0, 6);
    ASSERT_NE(dragged, nullptr);
    const engine::Vec2 from = Canvas(GrabPoint(dragged));
    auto& es = engine::EventSystem::Instance();
    es.InjectPointerDown(from);
    RenderedFrames(1);
    for (int i = 1; i <= 30; ++i) {
        es.InjectPointerMove(from + engine::Vec2{-25.f * static_cast<float>(i), 22.f * static_cast<float>(i)});
        RenderedFrames(1);
        if (i == 10 || i == 30) {
            EXPECT_LT(R().pixelsDrawnLastFrame(), whole / 4) << "a drag frame redraws around the card";
            if (i == 30) Save("dragging.png");
            EXPECT_LE(DifferenceFromPlainDrawing(), 2) << "dragging, step " << i;
            RenderedFrames(1);
        }
    }
    es.InjectPointerUp(from + engine::Vec2{-750, 660});
    RenderedFrames(60);
    EXPECT_LE(DifferenceFromPlainDrawing(), 2) << "after the card flew back";

    // A hint: ghost cards fading in over the table and flying to where the move goes.
    table->GetHintController().ShowHint(false, false);
    ASSERT_TRUE(table->IsShowingHint());
    RenderedFrames(20);
    Save("hint.png");
    EXPECT_LE(DifferenceFromPlainDrawing(), 2) << "hint";
}

}  // namespace
}  // namespace sol::testing
