/*
 * Checks a state machine built from JSON, two prompts that open through the view manager, and the
 * even speed of Bezier paths. The animator tests start from one sound controller document, spoil
 * or alter a copy of it, and move time by hand with Step. The prompt tests put their own template
 * loader under the view manager, so that opening a view can succeed, fail inside the call or fail
 * later, and then look at the stored marks. Settings, helper singletons and component
 * registrations outlive a test, so they have to be reset or handed back.
 */
#include <nlohmann/json.hpp>

#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "foundation/app_info/kpf_app_info.h"
#include "engine/anim/animator.h"
#include "engine/assets/asset.h"
#include "engine/scene/component_registry.h"
#include "ui/app_actions_helper.h"
#include "ui/views/ui_rate_view.h"
#include "ui/views/ui_small_views.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using nlohmann::json;

// The document that the tests play or spoil. Idle has no clip, Open plays its clip once and Loop
// repeats a clip of half a second. The transition to Loop names no "from" state and so applies
// from any state. A key is a time followed by its values, and a track without a path acts on the
// animator's own node.
json Controller() {
    return {
        {"parameters", {{"FadeState", "int"}, {"open", "trigger"}}},
        {"defaultState", "Idle"},
        {"states", json::array({{{"name", "Idle"}},
                                {{"name", "Open"}, {"clip", "open"}},
                                {{"name", "Loop"}, {"clip", "spin"}, {"loop", true}}})},
        {"transitions", json::array({{{"from", "Idle"}, {"to", "Open"}, {"trigger", "open"}},
                                     {{"to", "Loop"}, {"int", "FadeState"}, {"equals", 3}}})},
        {"clips",
         {{"open",
           {{"length", 1.0},
            {"tracks",
             json::array({{{"path", "Child"}, {"property", "position"}, {"keys", {{0, 0, 0}, {1, 100, 50}}}},
                          {{"path", "Child"}, {"property", "active"}, {"keys", {{0, 1}, {0.5, 0}}}},
                          {{"property", "alpha"}, {"keys", {{0, 0}, {1, 1}}}}})},
            {"events", json::array({{{"time", 0.25}, {"function", "Quarter"}},
                                    {{"time", 1.0}, {"function", "Done"}}})}}},
          {"spin", {{"length", 0.5}, {"events", json::array({{{"time", 0.5}, {"function", "Lap"}}})}}}}}};
}

class AnimatorTest : public UITest {
protected:
    // Builds the node tree that the clips expect: the tracks find their target by the name "Child"
    // below the animator's node. A document that does not parse fails the test with its reason and
    // leaves the animator without a controller.
    engine::Animator* Make(json controller = Controller()) {
        engine::Node* n = engine::Node::Create("Anim", uiArea_);
        child_ = engine::Node::Create("Child", n);
        auto* a = n->AddComponent<engine::Animator>();
        std::string why;
        auto c = engine::AnimatorController::FromJson(controller, &why);
        EXPECT_TRUE(c) << why;
        if (c) a->SetController(std::make_shared<const engine::AnimatorController>(std::move(*c)));
        return a;
    }
    // The node moved by the "Child" tracks of the last Make; the tree owns it.
    engine::Node* child_ = nullptr;
};

TEST_F(AnimatorTest, TriggersPlayClipsWithEventsAndClipEnd) {
    auto* a = Make();
    std::vector<std::string> heard;
    a->SetEventHandler("Quarter", [&] { heard.push_back("Quarter"); });
    a->SetEventHandler("Done", [&] { heard.push_back("Done"); });
    a->AddClipEndListener([&](const std::string& s) { heard.push_back("end:" + s); });
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->SetTrigger("open");
    // The state changes inside SetTrigger, before any time has passed.
    EXPECT_EQ(a->currentStateName(), "Open");
    // Half of the one-second clip: x is halfway from 0 to 100, the active track has just reached
    // its key that switches the child off, and only the event at 0.25 has been passed.
    a->Step(0.5f);
    EXPECT_FLOAT_EQ(child_->rect().anchoredPosition.x, 50);
    EXPECT_FALSE(child_->activeSelf());
    EXPECT_EQ(heard, std::vector<std::string>{"Quarter"});
    // The time is now 1.1, past the length of 1. The event at the very end must still be heard,
    // and before the listener for the clip's end, and the position stays at its last key.
    a->Step(0.6f);
    EXPECT_EQ(heard, (std::vector<std::string>{"Quarter", "Done", "end:Open"}));
    EXPECT_FLOAT_EQ(child_->rect().anchoredPosition.y, 50);
    a->SetTrigger("open");  // no transition from Open on the trigger: stays
    EXPECT_EQ(a->currentStateName(), "Open");
}

TEST_F(AnimatorTest, IntParametersAndLoops) {
    auto* a = Make();
    int laps = 0;
    a->SetEventHandler("Lap", [&] { ++laps; });
    a->SetInteger("FadeState", 3);
    EXPECT_EQ(a->currentStateName(), "Loop");
    // Ten steps make 2.6 seconds of a clip of 0.5, so its end is passed at 0.5, 1, 1.5, 2 and 2.5:
    // five laps. A step of 0.26 never falls exactly on an end, so the time left over must carry
    // into the next pass.
    for (int i = 0; i < 10; ++i) a->Step(0.26f);
    EXPECT_EQ(laps, 5);
    a->SetInteger("FadeState", 3);  // not into itself again
    EXPECT_EQ(a->currentStateName(), "Loop");
    // The list names events of clips that have not been played too: the clip "open" never ran
    // here.
    EXPECT_EQ(a->MissingEventHandlers(), (std::vector<std::string>{"Quarter", "Done"}));
}

// Each case damages one member of a sound document, so the refusal can only come from that member.
// A controller is refused as a whole, with a reason.
TEST_F(AnimatorTest, MalformedControllersAreRefused) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
    } cases[] = {
        {"missing clip", [](json& j) { j["states"][1]["clip"] = "nope"; }},
        {"unknown property", [](json& j) { j["clips"]["open"]["tracks"][0]["property"] = "colour"; }},
        {"unknown parameter", [](json& j) { j["transitions"][0]["trigger"] = "shut"; }},
        {"int used as trigger", [](json& j) { j["transitions"][0]["trigger"] = "FadeState"; }},
        {"missing state", [](json& j) { j["transitions"][0]["to"] = "Gone"; }},
        {"bad key",
         [](json& j) {
             j["clips"]["open"]["tracks"][0]["keys"] = {{"a", 1}};
         }},
        // Members of the wrong kind: refused with a reason, never thrown out of the parser.
        {"loop as text", [](json& j) { j["states"][2]["loop"] = "yes"; }},
        {"length as text", [](json& j) { j["clips"]["open"]["length"] = "1"; }},
        {"path as a list", [](json& j) { j["clips"]["open"]["tracks"][0]["path"] = json::array(); }},
        {"speed as text", [](json& j) { j["states"][1]["speed"] = "fast"; }},
        {"negative speed", [](json& j) { j["states"][1]["speed"] = -1; }},
        {"clip as a number", [](json& j) { j["states"][1]["clip"] = 1; }},
        {"default state as a number", [](json& j) { j["defaultState"] = 0; }},
        {"equals beyond int", [](json& j) { j["transitions"][1]["equals"] = 1e300; }},
        {"equals not whole", [](json& j) { j["transitions"][1]["equals"] = 2.5; }},
        {"from as an object", [](json& j) { j["transitions"][0]["from"] = json::object(); }},
        {"key time beyond float",
         [](json& j) {
             // 1e300 is a valid JSON number and fits a double, but the greatest float is about
             // 3.4e38.
             j["clips"]["open"]["tracks"][0]["keys"] = {{1e300, 1, 1}};
         }},
        {"event time as text", [](json& j) { j["clips"]["open"]["events"][0]["time"] = "0.25"; }},
        {"states as an object",
         [](json& j) {
             // A brace list whose elements are all pairs starting with a string becomes a JSON
             // object, which is what this case wants. The real list in Controller is wrapped in
             // json::array.
             j["states"] = {{"name", "Idle"}};
         }},
        {"tracks as text", [](json& j) { j["clips"]["open"]["tracks"] = "none"; }},
        {"events as an object", [](json& j) { j["clips"]["spin"]["events"] = json::object(); }},
        {"transitions as a number", [](json& j) { j["transitions"] = 3; }},
    };
    for (const auto& c : cases) {
        // A fresh document for each case, so that the damage does not add up.
        json j = Controller();
        c.spoil(j);
        std::string why;
        EXPECT_FALSE(engine::AnimatorController::FromJson(j, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

// The list is valid JSON, 200000 levels deep. Copying a json value recurses once per level, so a
// copy of it could exhaust the stack. The refusal comes from the outermost element, which is a
// list and has no name.
TEST_F(AnimatorTest, ADeepListIsRefusedWithoutBeingCopied) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    json j = json::parse("{\"states\":" + deep + "}");
    std::string why;
    EXPECT_FALSE(engine::AnimatorController::FromJson(j, &why));
    EXPECT_EQ(why, "a state without a name");
}

TEST_F(AnimatorTest, ALoopFarShorterThanAStepNeverSpins) {
    json j = Controller();
    j["clips"]["spin"]["length"] = 1e-6;
    // Close to the greatest float, about 3.4e38. A step of 1000 seconds at this speed is 3e41 and
    // no longer fits a float, so the step has to be cut down before it is used as a state time.
    j["states"][2]["speed"] = 3e38;
    auto* a = Make(j);
    int laps = 0;
    a->SetEventHandler("Lap", [&] { ++laps; });
    a->SetInteger("FadeState", 3);
    a->Step(1000.f);  // 1e44 passes folded into a few
    a->Step(0.016f);
    EXPECT_EQ(a->currentStateName(), "Loop");
    // The event at 0.5 now lies far beyond the clip's length, and it must still be heard at least
    // once. The upper bound shows that the laps are not run one by one.
    EXPECT_GE(laps, 1);
    EXPECT_LE(laps, 20);
    // The time left over stays inside the clip. A NaN from an infinite step would fail both
    // comparisons.
    EXPECT_GE(a->stateTime(), 0.f);
    EXPECT_LE(a->stateTime(), 1e-6f);
}

// Replaces the template loader and registers a plain view under the real view's name, so the
// prompts run without package files. The two flags choose whether a template is found and whether
// the answer comes at once or later.
class RatePromptTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        engine::ComponentRegistry::Register<sol::UIBaseView>("UIRateView");
        // Each request is noted, even one that then gets no template. The template's only
        // component has the view's own name, so the registry decides which class is created for
        // it.
        vm().SetTemplateLoader([this](int resId, sol::UIViewManager::TemplateCallback cb) {
            std::string name(sol::UIViewIdName(static_cast<sol::UIViewId>(resId)));
            opened_.push_back(name);
            engine::assets::AssetPtr asset;
            if (haveTemplate_)
                asset = std::make_shared<engine::assets::JsonAsset>(
                    engine::assets::AssetType::Prefab, name,
                    json{{"name", name}, {"components", {{{"type", name}}}}});
            if (deferred_) {
                // The callback and the asset are copied into the closure, because the test runs it
                // after this loader has returned.
                pending_.push_back([cb, asset] { cb(asset); });
            } else {
                cb(asset);
            }
        });
        // The helper is a singleton and keeps its continuation, which would otherwise refer to a
        // variable of an earlier test.
        sol::ui::AppActionsHelper::ResetForTests();
    }
    void TearDown() override {
        sol::ui::AppActionsHelper::ResetForTests();
        // The stand-ins give the names back to the real views for the tests that follow.
        engine::ComponentRegistry::Register<sol::UIRateView>("UIRateView");
        engine::ComponentRegistry::Register<sol::UIGuidanceTipView>("UIGuidanceTipView");
        UITest::TearDown();
    }
    // Any text under the key counts as shown; a missing key reads as empty.
    bool Marked() { return !engine::Settings::Instance().GetString("pref_key_rate_first_show").empty(); }
    std::vector<std::string> opened_;
    // Answers held back while deferred_ is set; a test runs them to play the late load.
    std::vector<std::function<void()>> pending_;
    bool haveTemplate_ = true;
    bool deferred_ = false;
};

TEST_F(RatePromptTest, OpensOnceAfterTheSecondWinAndKeepsTheContinuation) {
    auto& h = sol::ui::AppActionsHelper::Instance();
    int continued = 0;
    // One win is not enough, but the refused call still leaves its continuation with the helper,
    // which the end of this test relies on.
    sol::GamePrefsStore::SetWinAmount({true, false, sol::GameModeType::traditional}, 1);
    EXPECT_FALSE(h.TryShowRatePrompt([&] { ++continued; }));
    EXPECT_TRUE(opened_.empty());
    // The second win is in another mode: the wins are added up over the modes, 1 + 1 = 2.
    sol::GamePrefsStore::SetWinAmount({true, false, sol::GameModeType::stage}, 1);
    EXPECT_TRUE(h.TryShowRatePrompt());  // no continuation: the kept one stays
    EXPECT_EQ(opened_, std::vector<std::string>{"UIRateView"});
    EXPECT_TRUE(Marked());
    EXPECT_EQ(continued, 0);
    // The prompt is marked shown now, so it is not offered again although the wins still suffice.
    EXPECT_FALSE(h.TryShowRatePrompt());
    h.InvokeRateFinishedCallback();
    // Running the continuation does not use it up: the second call runs it again, hence the 2
    // below.
    h.InvokeRateFinishedCallback();
    EXPECT_EQ(continued, 2);
}

// A prompt that cannot open is not marked shown, and the interrupted flow goes on exactly once:
// at once when the open fails inside the call, through the continuation when it fails later.
TEST_F(RatePromptTest, PromptWithoutItsViewLetsTheFlowGoOn) {
    const struct {
        const char* name;
        bool deferred;
    } cases[] = {{"template missing", false}, {"template fails to load later", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sol::ui::AppActionsHelper::ResetForTests();
        // Removes the shown mark that the end of the previous case leaves; with it no prompt would
        // be tried.
        engine::Settings::Instance().DeleteAll();
        haveTemplate_ = false;
        deferred_ = c.deferred;
        auto& h = sol::ui::AppActionsHelper::Instance();
        sol::GamePrefsStore::SetWinAmount({true, false, sol::GameModeType::traditional}, 2);
        int continued = 0;
        const bool shown = h.TryShowRatePrompt([&] { ++continued; });
        EXPECT_EQ(shown, c.deferred) << "only a request still loading counts as showing";
        // In neither case has the continuation run yet. With a late failure it is still waiting;
        // with an immediate one the return value of false already tells the caller to go on.
        EXPECT_EQ(continued, 0);
        // The list is taken out before it is run, so an answer that asks for another template adds
        // to pending_ and does not change the vector being walked. A moved-from vector may hold
        // anything, hence the clear.
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& p : pending) p();
        EXPECT_EQ(continued, c.deferred ? 1 : 0) << "the caller continues by itself when told at once";
        EXPECT_FALSE(Marked());
        EXPECT_TRUE(vm().IsNoViewOpen());
        // Its view back, the next win asks again.
        haveTemplate_ = true;
        deferred_ = false;
        EXPECT_TRUE(h.TryShowRatePrompt());
        EXPECT_TRUE(Marked());
        EXPECT_TRUE(vm().GetView("UIRateView") != nullptr);
        // The next case expects no open view, so this one is closed and given a frame.
        vm().Close("UIRateView");
        Frames(1);
    }
}

TEST_F(RatePromptTest, GuideTipNeedsTheRemoteSwitch) {
    EXPECT_FALSE(sol::GuideTipsHelper::Instance().TryShowUserGuideTips());  // switch off by default
    EXPECT_TRUE(opened_.empty());
}

class GuideSwitchOn : public sol::DefaultConfigValues {
public:
    // Turns on only the guide switch; other keys keep the caller's default.
    int GetInt(std::string_view key, int d) const override { return key == "new_guidance_switch" ? 1 : d; }
};

// The tip is marked shown only once it is on screen; a tip that cannot open is offered again.
TEST_F(RatePromptTest, GuideTipWithoutItsViewIsNotMarkedShown) {
    sol::CoreServices::SetConfig(std::make_shared<GuideSwitchOn>());
    // A plain view stands in for the tip; the real one is back for the tests after this one.
    struct PlainTipView {
        PlainTipView() { engine::ComponentRegistry::Register<sol::UIBaseView>("UIGuidanceTipView"); }
        // The destructor also runs when an ASSERT leaves the test early, so the real view is
        // registered again in that case too.
        ~PlainTipView() { engine::ComponentRegistry::Register<sol::UIGuidanceTipView>("UIGuidanceTipView"); }
    } plainTip;
    // Asserted first, so that the refusal below can be put down to the missing template.
    ASSERT_TRUE(sol::KPFAppInfo::IsNewUser());
    auto& tips = sol::GuideTipsHelper::Instance();
    haveTemplate_ = false;
    EXPECT_FALSE(tips.TryShowUserGuideTips());
    EXPECT_FALSE(engine::Settings::Instance().HasKey(sol::GuideTipsHelper::kShownKey));
    haveTemplate_ = true;
    EXPECT_TRUE(tips.TryShowUserGuideTips());
    EXPECT_TRUE(engine::Settings::Instance().HasKey(sol::GuideTipsHelper::kShownKey));
    // Two requests for the same view: the failed attempt had reached the loader, and having no
    // mark it was made again.
    EXPECT_EQ(opened_, (std::vector<std::string>{"UIGuidanceTipView", "UIGuidanceTipView"}));
}

}  // namespace
}  // namespace uitest

#include "engine/anim/bezier_path.h"

namespace uitest {
namespace {

// A path takes four control points for the first segment and three for each further one, since
// neighbours share an end: 4 and 7 are accepted below, 2 and 5 refused.
TEST(BezierPathTest, EvenSpeedAlongTheArc) {
    EXPECT_FALSE(engine::BezierPath::FromControlPoints({{0, 0}, {1, 1}}));
    EXPECT_FALSE(engine::BezierPath::FromControlPoints({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    // A straight line whose control points bunch at one end: by parameter the speed is uneven, by
    // arc length it is even.
    auto line = engine::BezierPath::FromControlPoints({{0, 0}, {0, 0}, {0, 0}, {300, 0}}, 64);
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->length(), 300, 0.5);
    // With three points at 0 and one at 300, the cubic at 0.5 is 0.5 * 0.5 * 0.5 * 300 = 37.5, far
    // short of the middle. By arc length the middle is 150.
    EXPECT_LT(line->PointAtParameter(0.5f).x, 100);
    EXPECT_NEAR(line->PointAtFraction(0.5f).x, 150, 1.5);
    // The tangent has length 1 whatever the spacing of the control points, so along the x axis its
    // x is 1.
    EXPECT_NEAR(line->TangentAtFraction(0.5f).x, 1, 1e-3);
    // Two segments of a half circle of radius 100 (the usual four-point arc approximation).
    const float k = 55.228f;
    auto arc = engine::BezierPath::FromControlPoints(
        {{-100, 0}, {-100, k}, {-k, 100}, {0, 100}, {k, 100}, {100, k}, {100, 0}}, 64);
    ASSERT_TRUE(arc);
    // Half the circumference, pi times the radius: about 314.16.
    EXPECT_NEAR(arc->length(), 3.14159f * 100, 1.0);
    // The two quarter arcs are equally long, so half the way is the point where they meet, at the
    // top. Evenness must hold across the join.
    engine::Vec2 top = arc->PointAtFraction(0.5f);
    EXPECT_NEAR(top.x, 0, 1);
    EXPECT_NEAR(top.y, 100, 1);
    // Compared without a margin, because fraction 1 must give the last control point and not a
    // sample just before it.
    EXPECT_FLOAT_EQ(arc->PointAtFraction(1).x, 100);
}

}  // namespace
}  // namespace uitest
