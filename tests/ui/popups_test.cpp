/*
 * Runs the small popups through their whole lives: toasts, the loading window, the message box,
 * the tap mask, the record and guidance views, and the start-up routine that makes the shared
 * windows. Toast and loading windows come from Init routines that need a few frames before their
 * static Open calls have any effect. The views are opened by name through the view manager, with
 * an optional message that carries texts, picture, count-down and callbacks. Timing is tested by
 * running the clock to just before and just after the expected moment.
 */
#include "engine/assets/asset.h"
#include "engine/routines/routine.h"
#include "engine/ui/button.h"
#include "ui/loading_mgr.h"
#include "ui/toast_mgr.h"
#include "ui/ui_startup.h"
#include "ui/views/ui_message_box_view.h"
#include "ui/views/ui_small_views.h"
#include "ui/table_prompt_queue.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using sol::UIViewState;

class PopupsTest : public UITest {
protected:
    // Init is a routine, so the manager exists only after frames have run. The ASSERT leaves this
    // helper alone and does not stop the calling test.
    void StartToasts() {
        engine::Routines::Start(top_->ownerId(), sol::ToastMgr::Init());
        Frames(2);
        ASSERT_NE(sol::ToastMgr::Get(), nullptr);
    }
    std::string ToastText() {
        auto* label = sol::ToastMgr::Get()->window()->GetComponentInChildren<engine::Text>(true);
        return label ? label->text : "";
    }
    // Gives null when the box is not loaded. Fetch it again after a reopen, since closing destroys
    // the old view.
    sol::UIMessageBoxView* Box() {
        return dynamic_cast<sol::UIMessageBoxView*>(vm().GetView("UIMessageBoxView"));
    }
};

// A toast lasts between 3.4 and 3.6 seconds here. "first" fills the one slot and "second" and
// "third" are refused in the same frame. Once "first" is on screen the slot is free again, so
// "waits" gets it and "dropped" is refused.
TEST_F(PopupsTest, ToastsShowOneAtATimeAndOneMayWait) {
    StartToasts();
    auto* mgr = sol::ToastMgr::Get();
    EXPECT_FALSE(mgr->IsShowing());  // hidden until the first toast
    sol::ToastMgr::Open("first");
    sol::ToastMgr::Open("second");
    sol::ToastMgr::Open("third");  // same frame: the slot is taken
    Frames(1);
    EXPECT_TRUE(mgr->IsShowing());
    EXPECT_EQ(ToastText(), "first");
    sol::ToastMgr::Open("waits");
    sol::ToastMgr::Open("dropped");
    Seconds(3.4);
    EXPECT_EQ(ToastText(), "first");
    Seconds(0.2);
    EXPECT_EQ(ToastText(), "waits");
    EXPECT_TRUE(mgr->IsShowing());
    Seconds(3.6);
    EXPECT_FALSE(mgr->IsShowing());
    EXPECT_EQ(ToastText(), "waits");  // "second", "third" and "dropped" never showed
}

// The routines are owned by uiArea_ because top_ is gone. With no canvas to build on they create
// no manager, and the later Open calls must put up with that.
TEST_F(PopupsTest, ToastAndLoadingWindowWithoutTopCanvasDoNothing) {
    engine::Destroy(top_);
    Frames(1);
    engine::Routines::Start(uiArea_->ownerId(), sol::ToastMgr::Init());
    engine::Routines::Start(uiArea_->ownerId(), sol::LoadingMgr::Init());
    Frames(2);
    EXPECT_EQ(sol::ToastMgr::Get(), nullptr);
    EXPECT_EQ(sol::LoadingMgr::Instance(), nullptr);
    sol::ToastMgr::Open("nothing");
    sol::LoadingMgr::Open();
    Frames(1);
}

// Opens are not counted: two of them are undone by a single Close.
TEST_F(PopupsTest, LoadingWindowOpensAndOneCloseHidesIt) {
    sol::LoadingMgr::Open();  // before set-up: nothing
    engine::Routines::Start(top_->ownerId(), sol::LoadingMgr::Init());
    Frames(2);
    ASSERT_NE(sol::LoadingMgr::Instance(), nullptr);
    EXPECT_FALSE(sol::LoadingMgr::IsShowing());
    sol::LoadingMgr::Open();
    sol::LoadingMgr::Open();
    EXPECT_TRUE(sol::LoadingMgr::IsShowing());
    sol::LoadingMgr::Close();
    EXPECT_FALSE(sol::LoadingMgr::IsShowing());
}

// The count-down starts once the box has faded in, so it ends about 0.25 + 2 = 2.25 s after Open.
// The two waits, 0.5 + 1.8 = 2.3 s, land just behind that, while the box is still fading out. The
// closed action has run exactly once by the time the view is unloaded.
TEST_F(PopupsTest, MessageBoxCountDownClosesItThenRunsTheClosedAction) {
    int closed = 0, taps = 0;
    vm().Open("UIMessageBoxView", std::make_shared<sol::MessageBoxMsg>(
                                      102092, nullptr, 500, [&] { ++taps; }, 2, [&] { ++closed; }));
    ASSERT_NE(Box(), nullptr);
    Seconds(0.5);
    EXPECT_EQ(vm().GetViewState("UIMessageBoxView"), UIViewState::Opened);
    EXPECT_EQ(Box()->text()->text, "登录奖励暂未开放");
    // The message carries no picture, so the image node is switched off and leaves no empty frame.
    EXPECT_FALSE(Box()->image()->node()->activeSelf());
    EXPECT_FLOAT_EQ(Box()->node()->rect().anchoredPosition.y, 500);
    // A tap runs the action and leaves the box open.
    engine::EventSystem::Instance().InjectClick(Box()->node()->Position() + engine::Vec2{0, 100});
    Frames(1);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(vm().GetViewState("UIMessageBoxView"), UIViewState::Opened);
    Seconds(1.8);  // 2 s after it opened (its fade-in took 0.25 s)
    EXPECT_EQ(vm().GetViewState("UIMessageBoxView"), UIViewState::Closing);
    Seconds(0.4);
    EXPECT_FALSE(vm().IsLoaded("UIMessageBoxView"));
    EXPECT_EQ(closed, 1);
}

// Closing by hand at half a second also runs the closed action, and the remaining count-down dies
// with the view.
TEST_F(PopupsTest, MessageBoxCountDownEndsWithTheView) {
    int closed = 0;
    vm().Open("UIMessageBoxView",
              std::make_shared<sol::MessageBoxMsg>(-1, nullptr, -1, nullptr, 2, [&] { ++closed; }));
    Seconds(0.5);
    EXPECT_EQ(Box()->text()->text, "提示");  // text id -1 keeps the template's text
    vm().Close("UIMessageBoxView");
    Seconds(0.5);
    EXPECT_EQ(closed, 1);
    // Reopened at once: the old count-down must not close the new box.
    vm().Open("UIMessageBoxView",
              std::make_shared<sol::MessageBoxMsg>(-1, nullptr, -1, nullptr, -1, nullptr));
    // Three seconds outlast the first box's two-second count-down, so a timer left over from it
    // would have shown itself by now.
    Seconds(3);
    EXPECT_EQ(vm().GetViewState("UIMessageBoxView"), UIViewState::Opened);
    EXPECT_EQ(closed, 1);
}

// A message of another type is not used. The view logs it and builds its own default record, with
// picture 18000 and no count-down.
TEST_F(PopupsTest, MessageBoxWithAWrongMessageUsesTheDefault) {
    vm().Open("UIMessageBoxView", std::make_shared<sol::FromMsg>());
    ASSERT_NE(Box(), nullptr);
    EXPECT_TRUE(log_->Has("msg 传递错误，UIToastView"));
    EXPECT_EQ(Box()->realMsg()->resId, 18000);
    EXPECT_EQ(Box()->realMsg()->countDownSeconds, -1);
    EXPECT_TRUE(Box()->image()->node()->activeSelf());
}

// The type of the second argument picks the constructor. A sprite leaves resId at -1 and a number
// leaves the sprite null, so the two sources never compete.
TEST_F(PopupsTest, MessageRecordsTakeOnePictureSource) {
    auto sprite = std::make_shared<engine::Sprite>();
    sol::MessageBoxMsg withSprite(1, sprite, -1, nullptr, -1, nullptr);
    sol::MessageBoxMsg withRes(1, 12001, -1, nullptr, -1, nullptr);
    EXPECT_EQ(withSprite.resId, -1);
    EXPECT_EQ(withRes.sprite, nullptr);
    EXPECT_EQ(withRes.resId, 12001);
}

// The button beneath fills the whole area. The same point is tapped with and without the mask,
// which proves that the first tap was swallowed and did not simply miss.
TEST_F(PopupsTest, TransparentMaskSwallowsTaps) {
    engine::Node* below = engine::Node::Create("Below", uiArea_);
    below->rect().Stretch();
    below->AddComponent<engine::Image>();
    int clicks = 0;
    below->AddComponent<engine::Button>()->AddListener([&] { ++clicks; });
    vm().Open("UITransparentMaskView");
    Frames(1);
    engine::EventSystem::Instance().InjectClick({600, 1100});
    Frames(1);
    EXPECT_EQ(clicks, 0);
    vm().Close("UITransparentMaskView");
    Frames(1);
    engine::EventSystem::Instance().InjectClick({600, 1100});
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

// The view closes itself when its animation ends, between 1.7 and 1.9 seconds after Open, and
// calls the hook once.
TEST_F(PopupsTest, RecordBreakShowsTheScoreAndHandsBackWhenItsAnimationEnds) {
    int ended = 0;
    sol::UIHooks::Get().recordBreakEnd = [&] { ++ended; };
    vm().Open("UIRecordBreakView");
    auto* view = dynamic_cast<sol::UIRecordBreakView*>(vm().GetView("UIRecordBreakView"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->ScoreText(), nullptr);
    EXPECT_EQ(view->ScoreText()->text, "0");
    Seconds(1.7);
    EXPECT_EQ(ended, 0);
    Seconds(0.2);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(vm().IsClosed("UIRecordBreakView"));
}

TEST_F(PopupsTest, GuidanceTipSkipContinuesTheSequenceAndOkOpensTheGuide) {
    std::vector<std::string> events;
    int next = 0;
    sol::UIHooks::Get().logEvent = [&](const std::string& e) { events.push_back(e); };
    sol::UIHooks::Get().showNextStartupPopup = [&] { ++next; };
    // Clicks go through the event system at the button's position, so a covered button would fail
    // here. The ASSERT only leaves the lambda.
    auto click = [&](const char* path) {
        auto* view = vm().GetView("UIGuidanceTipView");
        ASSERT_NE(view, nullptr);
        engine::EventSystem::Instance().InjectClick(view->node()->Find(path)->Position());
        Frames(1);
    };
    vm().Open("UIGuidanceTipView");
    Seconds(0.5);
    click("Panel/BtnSkip");
    EXPECT_EQ(next, 1);
    Seconds(0.5);
    EXPECT_FALSE(vm().IsLoaded("UIGuidanceTipView"));

    // Collects the names of views that failed to open. It stays empty while the guide can open and
    // is used again in the last part.
    std::vector<std::string> asked;
    vm().AddOpenFailedListener([&](const std::string& n) { asked.push_back(n); });
    vm().Open("UIGuidanceTipView");
    Seconds(0.5);
    auto& prompts = sol::TablePromptQueue::Instance();
    prompts.Init();
    // Taken before the guide opens, as the mark against which its closing is measured.
    const size_t pending = prompts.Pending();
    click("Panel/BtnOk");
    Seconds(0.5);
    EXPECT_TRUE(asked.empty());
    // The guide is alone on the stack, so the tip has closed itself after the tap on OK.
    EXPECT_EQ(sol::UIViewManager::Instance().OpenedStack(), std::vector<std::string>{"UIUserGuideView"});
    vm().Close("UIUserGuideView");
    Seconds(0.5);
    // The guide opened from the tip lets the table's next prompt come when it closes.
    EXPECT_LT(prompts.Pending(), pending);
    // Still 1 from the skip: a guide that did open does not call the start-up hook.
    EXPECT_EQ(next, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"NewGuidanceSkipClicked", "NewGuidanceOkClicked", "PageShow",
                                                "NewGuidanceViewed"}));
    // The queue is a singleton and would carry its prompts into the next part and into later
    // tests.
    prompts.ResetForTests();

    // A guide that cannot open lets the sequence go on.
    vm().SetTemplateLoader(
        [builtin = sol::BuiltinTemplateLoader()](int resId, sol::UIViewManager::TemplateCallback cb) {
            // A null template makes just this view fail to open, while all others still come from
            // the built-in loader. The tip then has to call the hook itself, which takes next from
            // 1 to 2.
            if (resId == static_cast<int>(sol::UIViewId::UIUserGuideView)) return cb(nullptr);
            builtin(resId, std::move(cb));
        });
    vm().Open("UIGuidanceTipView");
    Seconds(0.5);
    click("Panel/BtnOk");
    EXPECT_EQ(asked, std::vector<std::string>{"UIUserGuideView"});
    EXPECT_EQ(next, 2);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// StartUI sets the UI root and runs both window routines itself, so neither Init is started here.
// Five frames give all of its steps time to finish.
TEST_F(PopupsTest, StartUIMakesTheWindowsEvenWithoutTheAtlas) {
    engine::Routines::Start(top_->ownerId(), sol::StartUI(uiArea_));
    Frames(5);
    EXPECT_NE(sol::ToastMgr::Get(), nullptr);
    EXPECT_NE(sol::LoadingMgr::Instance(), nullptr);
    EXPECT_EQ(vm().GetUIRoot(), uiArea_);
    sol::ToastMgr::Open("hello");
    Frames(1);
    EXPECT_TRUE(sol::ToastMgr::Get()->IsShowing());
}

}  // namespace
}  // namespace uitest
