// The main page's animator: the shipped clips lead from "Init" through "Enter" to the start-up
// popups, calling both of the page's events; a page without an animator hands over at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/routines/routine.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/singleton_obj.h"
#include "launcher_fixture.h"

namespace sol::testing {
namespace {

// Two runs of the main page with the popup service replaced by a counter. The first builds the
// whole first screen, finds the page under the tagged canvas and lets its animator play. The
// second puts the controller on a bare node and starts its Refresh routine by hand. In both the
// service is replaced before the page exists, so the call is counted however early it comes, and
// the count must end at 1.
TEST(MainPageTest, ShippedClipsCallBothEventsAndStartThePopupsOnce) {
    WholeRun run("main_page");
    int popups = 0;
    MainAreaController::Services().showNextPopup = [&popups] { ++popups; };
    {
        HeadlessApp app;
        ASSERT_TRUE(app.ok);
        AppWiring::BuildFirstScreen();
        ASSERT_TRUE(app.StepUntil(AppWiring::IsMainPageShown, 600));
        engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
        engine::Node* page = canvas ? canvas->Find("MainArea") : nullptr;
        ASSERT_NE(page, nullptr);
        auto* animator = page->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr) << "the page comes from its template";
        const std::vector<std::string> events = animator->controller()->EventNames();
        for (const char* e : {"TriggerEventOnEnterAnimFinish", "TriggerEventOnInAnimFinish"})
            EXPECT_NE(std::find(events.begin(), events.end(), e), events.end()) << e;
        // Event names are only strings in the clips, so being listed is not enough; each must also
        // find its handler on the page.
        EXPECT_TRUE(animator->MissingEventHandlers().empty());
        EXPECT_TRUE(app.StepUntil([&] { return popups > 0; }, 120)) << "the clips reach the popups";
        // The wait above ends at the first call. These further frames give a second one time to
        // show up, so that the 1 below means once and not at least once.
        app.Step(120);
        EXPECT_EQ(popups, 1);
        // The page is whole once the clips are done.
        for (const char* child : {"Title", "Button1", "Button2", "Button3", "Button4"}) {
            auto* group = page->Find(child)->GetComponent<engine::CanvasGroup>();
            EXPECT_TRUE(!group || group->alpha == 1.f) << child;
        }
        // Inside the inner scope, so the singletons go while the app still stands.
        SingletonObj::ReleaseAll();
    }
}

TEST(MainPageTest, WithoutAnAnimatorThePopupsStartAtOnce) {
    WholeRun run("main_page_plain");
    int popups = 0;
    MainAreaController::Services().showNextPopup = [&popups] { ++popups; };
    HeadlessApp app;
    ASSERT_TRUE(app.ok);
    engine::Node* area = engine::Node::Create("MainArea", nullptr);
    auto* page = area->AddComponent<MainAreaController>();
    engine::Routines::Start(area->ownerId(), page->Refresh());
    app.Step(2);
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(page->refreshed());
    engine::Destroy(area);
    app.Step();
}

}  // namespace
}  // namespace sol::testing
