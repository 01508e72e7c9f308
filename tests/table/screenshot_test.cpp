#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/deal/hand_record.h"
#include "engine/render/renderer.h"
#include "table_fixture.h"
#include "tests/frame_comparison.h"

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
    int DifferenceFromPlainDrawing() { return soltest::DifferenceFromPlainDrawing(R()); }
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
        es.InjectPointerMove(from +
                             engine::Vec2{-25.f * static_cast<float>(i), 22.f * static_cast<float>(i)});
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
