/*
 * Steps a real windowed application through three frames and checks that overlay panels are called
 * only while the overlay is visible and that the canvas is letterboxed in a square window.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/debug/debug_overlay.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"

using namespace engine;

namespace {

// The windowed loop on SDL's dummy video driver: letterboxed canvas and the overlay's panel hook.
TEST(WindowTest, LetterboxedWindowDrawsOverlayPanels) {
    // Has to be set before Init, because SDL picks its video driver when video starts; the 1
    // replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SetConsoleOutputEnabled(false);
    Scene::Instance().Clear();
    int panelCalls = 0;
    {
        AppOptions o;
        o.windowWidth = 600;
        o.windowHeight = 600;
        o.vsync = false;
        Application app(o);
        ASSERT_TRUE(app.Init());
        Node* board = Node::Create("Board");
        board->rect().Stretch();
        board->AddComponent<Image>()->color = Color::FromRGBA8(0, 120, 0);
        DebugOverlay& overlay = DebugOverlay::Instance();
        ASSERT_TRUE(overlay.initialized());
        int id = overlay.AddPanel("Probe", [&] { ++panelCalls; });
        overlay.visible = true;
        app.StepFrame();
        app.StepFrame();
        overlay.visible = false;
        app.StepFrame();
        overlay.RemovePanel(id);
        const CanvasScaler& sc = app.renderer()->scaler();
        EXPECT_EQ(sc.targetWidth(), 600);
        // About 0.272. The canvas leaves bars at the sides, so the height is what limits it and
        // 2208 is the canvas height.
        EXPECT_FLOAT_EQ(sc.scale(), 600.f / 2208);
        EXPECT_GT(sc.Viewport().x, 0);  // bars at the sides
    }
    // Two frames with the overlay visible give two calls; the third, hidden one adds none.
    EXPECT_EQ(panelCalls, 2);
    SetConsoleOutputEnabled(true);
}

}  // namespace
