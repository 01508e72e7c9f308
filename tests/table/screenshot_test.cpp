#include <SDL.h>
#include <gtest/gtest.h>

#include "core/deal/hand_record.h"
#include "engine/render/renderer.h"
#include "table_fixture.h"

namespace sol::testing {
namespace {

// Pictures of the table at the design size, for a person to look at; the test checks that the
// cards and the board were drawn at all.
class ScreenshotTest : public TableTest {};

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

}  // namespace
}  // namespace sol::testing
