/*
 * Drives the view manager through a probe view that logs its protocol steps and an in-memory
 * template loader that stands in for asset loading. Each test opens and closes views by name, then
 * compares the manager's state, the opened stack and the logged steps. Fading views need simulated
 * time before their state moves on, while the others open and close within the request. Setting
 * `defer_` queues the template callbacks until `Deliver()`, which is how tests act on a view that
 * is still loading. The stack is compared with the top view first.
 */
#include <nlohmann/json.hpp>

#include "engine/scene/component_registry.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using nlohmann::json;
using sol::UIViewState;

// Points at the running fixture's `events_`. It is a global because views are created through the
// component registry by name, so a test can't hand them a vector. It is null between tests, and
// `Rec` then records nothing.
std::vector<std::string>* g_events = nullptr;

// Records the protocol steps as "<view>.<step>".
class ProbeView : public sol::UIBaseView {
public:
    // The name comes from the view itself, so one probe class registered under four names still
    // gives distinct entries.
    void Rec(const char* step) {
        if (g_events) g_events->push_back(GetName() + "." + step);
    }
    bool Init() override {
        // Init is logged before the base call, while the other steps are logged after theirs.
        // Anything the base class triggers inside those other steps would therefore appear earlier
        // in the list.
        Rec("Init");
        return UIBaseView::Init();
    }
    void OnOpened() override {
        UIBaseView::OnOpened();
        Rec("Opened");
    }
    void OnPause() override {
        UIBaseView::OnPause();
        Rec("Pause");
    }
    void OnResume() override {
        UIBaseView::OnResume();
        Rec("Resume");
    }
};

// Builds the prefab JSON of a probe view. With `fade` the component order is fixed as settings,
// fade animation, animator; tests patch the animator as `components[2]`, so inserting a component
// before it breaks them.
json ProbeTemplate(const std::string& name, bool fade, bool back = true) {
    json settings = {{"type", "UIViewSettings"},
                     {"openAnimationType", fade ? 1 : 0},
                     {"closeAnimationType", fade ? 1 : 0},
                     {"isBackKeyEnabled", back}};
    // Spelled as `json::array` because nlohmann turns a brace list into an object when each
    // element is a two-element list starting with a string. The key frames further down need no
    // such help, as their pairs start with numbers.
    json comps = json::array({settings});
    if (fade) {
        comps.push_back({{"type", "UIFadeInOutAnimation"}, {"canvasAlpha", 0}});
        // FadeState 1 plays "in" and 2 plays "out". Both clips last 0.5 s and call OnOpened or
        // OnClosed through an event on their last moment, so a fading view changes state only once
        // the clip has run out. Tests wait 0.6 s to be past that point.
        comps.push_back(
            {{"type", "Animator"},
             {"controller",
              {{"parameters", {{"FadeState", "int"}}},
               {"states", json::array({{{"name", "Idle"}},
                                       {{"name", "In"}, {"clip", "in"}},
                                       {{"name", "Out"}, {"clip", "out"}}})},
               {"transitions", json::array({{{"to", "In"}, {"int", "FadeState"}, {"equals", 1}},
                                            {{"to", "Out"}, {"int", "FadeState"}, {"equals", 2}}})},
               {"clips",
                {{"in",
                  {{"length", 0.5},
                   {"tracks",
                    json::array({{{"property", "float:canvasAlpha"}, {"keys", {{0, 0}, {0.5, 1}}}}})},
                   {"events", json::array({{{"time", 0.5}, {"function", "OnOpened"}}})}}},
                 {"out",
                  {{"length", 0.5},
                   {"events", json::array({{{"time", 0.5}, {"function", "OnClosed"}}})}}}}}}}});
    }
    return {{"name", name}, {"components", comps}};
}

class ViewManagerTest : public UITest {
protected:
    // The base set-up comes first because `vm()` and the UI area are used from here on. Each test
    // starts with three views that don't fade apart from UIRateView, which does; UIFeedbackView
    // alone has the back key disabled.
    void SetUp() override {
        UITest::SetUp();
        for (const char* n : {"UISettingView", "UIAboutView", "UIRateView", "UIFeedbackView"})
            engine::ComponentRegistry::Register<ProbeView>(n);
        g_events = &events_;
        templates_["UISettingView"] = ProbeTemplate("UISettingView", false);
        templates_["UIAboutView"] = ProbeTemplate("UIAboutView", false);
        templates_["UIRateView"] = ProbeTemplate("UIRateView", true);
        templates_["UIFeedbackView"] = ProbeTemplate("UIFeedbackView", false, false);
        // The template is looked up at the moment of the request. A test must therefore edit
        // `templates_` before calling Open, since changes made between Open and `Deliver()` don't
        // affect a load already queued.
        vm().SetTemplateLoader([this](int resId, sol::UIViewManager::TemplateCallback cb) {
            std::string name(sol::UIViewIdName(static_cast<sol::UIViewId>(resId)));
            // Counts requests, not deliveries, so a deferred load already shows up here before
            // `Deliver()`.
            ++loads_[name];
            auto it = templates_.find(name);
            // A missing template is delivered as a null asset, which is how a failed load is
            // simulated.
            auto asset = it == templates_.end() ? nullptr
                                                : std::make_shared<engine::assets::JsonAsset>(
                                                      engine::assets::AssetType::Prefab, name, it->second);
            if (defer_) pending_.push_back([cb, asset] { cb(asset); });
            else cb(asset);
        });
    }
    void TearDown() override {
        // The base tear-down runs while `g_events` still points at a live vector, so views that
        // log a step during it are harmless. The pointer is cleared afterwards, before `events_`
        // is destroyed with the fixture.
        UITest::TearDown();
        g_events = nullptr;
    }
    // Runs the queued callbacks in request order. The queue is moved out first, because a callback
    // may open another view and append to `pending_`, which would invalidate the loop's iterators.
    // Such new loads wait for the next call.
    void Deliver() {
        auto p = std::move(pending_);
        pending_.clear();
        for (auto& f : p) f();
    }
    // Holds no value when the manager keeps no state for the view, as after a finished close or a
    // failed open.
    std::optional<UIViewState> State(const std::string& n) { return vm().GetViewState(n); }

    std::vector<std::string> events_;
    std::map<std::string, json> templates_;
    std::map<std::string, int> loads_;
    bool defer_ = false;
    std::vector<std::function<void()>> pending_;
};

TEST_F(ViewManagerTest, StackedViewsWalkTheStateTableWithPauseAndResume) {
    EXPECT_TRUE(vm().IsNoViewOpen());
    vm().Open("UISettingView");
    EXPECT_EQ(State("UISettingView"), UIViewState::Opened);  // no effect: opened within the request
    vm().Open("UIRateView");
    EXPECT_EQ(State("UIRateView"), UIViewState::Opening);
    // A view that is still fading in is not yet part of the stack, and the view below is not
    // paused until the fade has ended.
    EXPECT_EQ(vm().OpenedStack(), std::vector<std::string>{"UISettingView"});
    // The view being faded in is drawn above the others.
    EXPECT_EQ(uiArea_->GetChild(uiArea_->childCount() - 1)->name(), "UIRateView");

    Seconds(0.6);
    EXPECT_EQ(State("UIRateView"), UIViewState::Opened);
    EXPECT_EQ(vm().OpenedStack(), (std::vector<std::string>{"UIRateView", "UISettingView"}));
    // The covered view is deactivated but stays loaded, which lets it come back without a second
    // Init.
    EXPECT_FALSE(vm().GetView("UISettingView")->IsActive());
    EXPECT_FLOAT_EQ(vm().GetView("UIRateView")->GetCanvasGroup()->alpha, 1.f);

    vm().Close("UIRateView");
    EXPECT_EQ(State("UIRateView"), UIViewState::Closing);
    vm().Close("UIRateView");  // dropped while closing
    // The "out" clip needs 0.5 s. Its closing event is what removes the view and resumes the one
    // below.
    Seconds(0.6);
    EXPECT_FALSE(State("UIRateView").has_value());
    EXPECT_FALSE(vm().IsLoaded("UIRateView"));
    EXPECT_TRUE(vm().IsClosed("UIRateView"));
    EXPECT_TRUE(vm().GetView("UISettingView")->IsActive());

    vm().Close("UISettingView");
    EXPECT_TRUE(vm().IsNoViewOpen());
    Frames(1);
    EXPECT_EQ(uiArea_->childCount(), 0);  // destroyed at the end of the frame
    // Pause of the covered view comes before Opened of the new one. The final close adds no entry,
    // as the probe logs no closing step.
    EXPECT_EQ(events_,
              (std::vector<std::string>{"UISettingView.Init", "UISettingView.Opened", "UIRateView.Init",
                                        "UISettingView.Pause", "UIRateView.Opened", "UISettingView.Resume"}));
}

TEST_F(ViewManagerTest, OutOfOrderCloseRemovesOnlyTheClosingEntry) {
    vm().Open("UISettingView");
    vm().Open("UIAboutView");
    vm().Open("UIFeedbackView");
    // Drops the steps of the three opens, so that what follows shows only the effect of closing.
    events_.clear();
    vm().Close("UIAboutView");  // the middle one
    EXPECT_EQ(vm().OpenedStack(), (std::vector<std::string>{"UIFeedbackView", "UISettingView"}));
    EXPECT_TRUE(events_.empty());  // nobody resumed: the top view did not change
    EXPECT_TRUE(vm().GetView("UIFeedbackView")->IsActive());
    Frames(1);
    vm().Close("UIFeedbackView");
    // Resume goes to UISettingView because the middle view has already left the stack.
    EXPECT_EQ(events_, std::vector<std::string>{"UISettingView.Resume"});
    EXPECT_EQ(vm().OpenedStack(), std::vector<std::string>{"UISettingView"});
    vm().Close("UISettingView");
    EXPECT_TRUE(vm().IsNoViewOpen());
}

TEST_F(ViewManagerTest, RequestsDuringLoadingAndReopening) {
    defer_ = true;
    auto first = std::make_shared<sol::FromMsg>(sol::OpenFromPage::Setting);
    vm().Open("UISettingView", first);
    // This second request is dropped along with its message. The later check compares shared
    // pointers, so it proves that the first message object itself is kept and not one with equal
    // content.
    vm().Open("UISettingView", std::make_shared<sol::FromMsg>(sol::OpenFromPage::Game));
    vm().Close("UISettingView");  // dropped while loading
    EXPECT_EQ(State("UISettingView"), UIViewState::Loading);
    EXPECT_EQ(loads_["UISettingView"], 1);
    Deliver();
    EXPECT_EQ(State("UISettingView"), UIViewState::Opened);
    EXPECT_EQ(vm().GetView("UISettingView")->GetMsg(), first);
    // A caller whose request was dropped during loading still hears of a failed load.
    int told = 0;
    // Erased before the request, since the loader resolves the template when asked. Only the
    // second request carries a callback, so `told` reaches 1 and not 2.
    templates_.erase("UIAboutView");
    vm().Open("UIAboutView");
    vm().Open("UIAboutView", nullptr, [&](const std::string&) { ++told; });
    Deliver();
    EXPECT_EQ(told, 1);
    // Open while opened keeps the message.
    vm().Open("UISettingView", nullptr);
    EXPECT_EQ(vm().GetView("UISettingView")->GetMsg(), first);

    defer_ = false;
    vm().Close("UISettingView");
    Frames(1);
    vm().Open("UISettingView");
    // One load came from the deferred open and one from this reopening. The requests made while
    // loading or opened added none.
    EXPECT_EQ(loads_["UISettingView"], 2);  // loaded again after the close
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "UISettingView.Init"), 2);
}

TEST_F(ViewManagerTest, OneBackPressClosesExactlyTheTopView) {
    vm().Open("UISettingView");
    vm().Open("UIAboutView");
    PressBack();
    EXPECT_EQ(vm().OpenedStack(), std::vector<std::string>{"UISettingView"});
    PressBack();
    EXPECT_TRUE(vm().IsNoViewOpen());

    // A view without the back key keeps the press from reaching the one below.
    vm().Open("UISettingView");
    vm().Open("UIFeedbackView");
    PressBack();
    EXPECT_EQ(vm().OpenedStack(), (std::vector<std::string>{"UIFeedbackView", "UISettingView"}));
}

// A press during the fade-in has no effect and is not remembered: after the fade the view is
// Opened, and it takes a second press to start closing it.
TEST_F(ViewManagerTest, BackKeyWaitsWhileAViewFadesIn) {
    vm().Open("UIRateView");
    PressBack();
    EXPECT_EQ(State("UIRateView"), UIViewState::Opening);
    Seconds(0.6);
    PressBack();
    EXPECT_EQ(State("UIRateView"), UIViewState::Closing);
}

// Runs each way an open can fail through the same checks. The cases share one manager and run in
// order, and the last one removes the UI root, so a new case has to go before it.
TEST_F(ViewManagerTest, FailedOpensAreReportedToTheCaller) {
    struct Case {
        std::string name;
        std::function<void()> prepare;
    };
    std::vector<Case> cases = {
        {"UIStageView", [] {}},  // no template
        {"UIAboutView",
         [this] {
             // "children" is a number where a list of nodes belongs.
             templates_["UIAboutView"] = {{"name", "UIAboutView"}, {"children", 3}};
         }},
        {"UIRateView",
         [this] {
             // The root name differs from the requested view, and there are no components either.
             templates_["UIRateView"] = {{"name", "NotAView"}};
         }},
        // Bad component bodies: refused at load, so no window is left half-built over the page.
        {"UIFeedbackView",
         [this] {
             json t = ProbeTemplate("UIFeedbackView", true);
             // Entry 1 of the states is "In". Its "loop" gets a string instead of a boolean, a
             // mistake deep inside an otherwise valid animator.
             t["components"][2]["controller"]["states"][1]["loop"] = "yes";
             templates_["UIFeedbackView"] = t;
         }},
        {"UIAboutView",
         [this] {
             json t = ProbeTemplate("UIAboutView", false);
             // The first child is valid and the second has its font size as a string, so the error
             // is met only after part of the tree has been read.
             t["children"] = json::array(
                 {{{"name", "Title"}, {"components", json::array({{{"type", "Text"}, {"text", "Hi"}}})}},
                  {{"name", "Body"}, {"components", json::array({{{"type", "Text"}, {"fontSize", "36"}}})}}});
             templates_["UIAboutView"] = t;
         }},
        {"NoSuchView", [] {}},
        {"UISettingView", [this] { vm().SetUIRoot(nullptr); }},
    };
    std::vector<std::string> heard;
    // Hears the failures of all views, next to the callback given with each request. Both must
    // fire for each case.
    vm().AddOpenFailedListener([&](const std::string& n) { heard.push_back(n); });
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Stays empty if the callback is not called. It can be checked right after Open because
        // loads are not deferred here.
        std::string failed;
        vm().Open(c.name, nullptr, [&](const std::string& n) { failed = n; });
        EXPECT_EQ(failed, c.name);
        EXPECT_FALSE(State(c.name).has_value());
        EXPECT_TRUE(vm().IsNoViewOpen());
    }
    EXPECT_EQ(heard.size(), cases.size());
    EXPECT_EQ(log_->Fatals(sol::KPErrorDomain::KPErrorDomain_UI), static_cast<int>(cases.size()));
    Frames(1);
    // No failed case may leave nodes behind in the UI area, not even a partly built window.
    EXPECT_EQ(uiArea_->childCount(), 0);
}

// Every request hears exactly once how it ended, also one that arrived while its template loaded.
TEST_F(ViewManagerTest, EachOpenRequestHearsWhetherItsViewShowed) {
    struct Case {
        const char* name;
        std::string view;
        std::function<void()> before;
        std::string want;  // of both requests: "shown" or "failed"
    };
    // "before" brings the view into the state in which the two requests meet it. It runs with
    // deferred loading, so the steps that open a view call `Deliver()` themselves.
    std::vector<Case> cases = {
        {"loads and opens", "UISettingView", [] {}, "shown"},
        {"already open", "UISettingView",
         [this] {
             vm().Open("UISettingView");
             Deliver();
         },
         "shown"},
        {"template missing", "UIStageView", [] {}, "failed"},
        {"closing", "UIRateView",
         [this] {
             vm().Open("UIRateView");
             Deliver();
             Seconds(0.6);
             vm().Close("UIRateView");
         },
         "failed"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        defer_ = true;
        c.before();
        std::vector<std::string> heard;
        auto ask = [&] {
            vm().Open(
                c.view, nullptr, [&](const std::string&) { heard.push_back("failed"); },
                [&] { heard.push_back("shown"); });
        };
        ask();
        ask();
        Deliver();
        // Both requests must be answered, one entry each. For a closing view the answer is
        // "failed" although its template is fine.
        EXPECT_EQ(heard, (std::vector<std::string>{c.want, c.want}));
        // A caller that goes on by itself is told at once only through the answer.
        int late = 0;
        defer_ = false;
        // Leaves only the missing template. UIRateView could be loaded; its requests failed just
        // because it was closing.
        if (c.want == "failed" && c.view != "UIRateView") {
            EXPECT_FALSE(vm().OpenOrFail(c.view, nullptr, [&] { ++late; }));
            EXPECT_EQ(late, 0);
        }
        // The first wait lets a running fade finish, since a Close during a fade may be dropped.
        // The second gives UIRateView time to fade out.
        Seconds(0.6);
        for (const char* n : {"UISettingView", "UIRateView"}) vm().Close(n);
        Seconds(0.6);
        // Fatal on purpose: the next case relies on starting with no view open.
        ASSERT_TRUE(vm().IsNoViewOpen());
    }
}

TEST_F(ViewManagerTest, ViewManagerStandsBehindTheCoreUIService) {
    sol::RegisterUIServices();
    EXPECT_TRUE(sol::CoreServices::UI().IsNoViewOpen());
    sol::CoreServices::UI().Open("UISettingView");
    EXPECT_FALSE(sol::CoreServices::UI().IsNoViewOpen());
    int failed = 0;
    sol::CoreServices::UI().Open("UIStageView", [&] { ++failed; });  // no template
    EXPECT_EQ(failed, 1);
    // Even without a view layer, `UI()` must return something callable that reports the failed
    // open, so callers need no null check.
    sol::CoreServices::SetUI(nullptr);
    sol::CoreServices::UI().Open("UISettingView", [&] { ++failed; });  // no view layer at all
    EXPECT_EQ(failed, 2);
}

TEST_F(ViewManagerTest, AnimationEventWithoutHandlerIsReportedAtLoad) {
    json t = ProbeTemplate("UIAboutView", true);
    // Adds an event to the "in" clip that names a function the view doesn't have. No time passes
    // in this test, so the report has to come from loading and not from the clip reaching 0.1 s.
    t["components"][2]["controller"]["clips"]["in"]["events"].push_back(
        {{"time", 0.1}, {"function", "Sparkle"}});
    templates_["UIAboutView"] = t;
    vm().Open("UIAboutView");
    bool reported = false;
    for (const auto& l : log_->lines)
        reported |=
            l.domain == sol::KPErrorDomain::KPErrorDomain_UI && l.text.find("Sparkle") != std::string::npos;
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace uitest
