// The engagement views in the shipped program, headless from a fresh player's start: the gift
// view after the tenth free-play win, and the login reward in its three presentations. Each
// view is drawn to a PNG under the build folder ("engagement_shots") for a look.
#include <filesystem>
#include <memory>
#include <string>

#include "config/db/table_mapping.h"
#include "config/quillon/kp_quillon.h"
#include "config/rows/config_rows.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/platform/device_info.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "foundation/services.h"
#include "foundation/singleton_obj.h"
#include "launcher_fixture.h"
#include "rewards/background_gift_manager.h"
#include "rewards/login_reward_manager.h"
#include "rewards/ui_login_reward_views.h"
#include "table/game_area_controller.h"
#include "table/game_end_table_link.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/game_mode_switch.h"
#include "ui/game_end_services.h"
#include "ui/views/ui_winning_page.h"

namespace sol::testing {
namespace {

namespace fs = std::filesystem;

// Starts the whole program headless, waits for the main page, then drives the gift view and the
// login reward views with injected clicks and keys. The fixture owns the run and the application,
// and its helpers step frames after an input so that the views can react before a check. The gift
// test puts a counting table in front of the real one to see when a new game is asked for. The
// login test writes the presentation into the configuration, replaces the reward manager and then
// follows the view its parameter names.
engine::Node* CanvasChild(const char* name) {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
    return canvas ? canvas->Find(name) : nullptr;
}

// The table as the end-of-game screens see it, counting the new games asked for.
class CountingTable : public IGameEndTable {
public:
    // The new link wraps the same game area as the one it stands in for, so forwarded calls still
    // act on the real table.
    explicit CountingTable(GameAreaController* area) : real_(std::make_shared<GameEndTableLink>(area)) {}
    void StartNewGame(NewGameMode mode) override {
        // Counts requests, before forwarding, so a request shows up whatever the real table then
        // does with it.
        ++started;
        real_->StartNewGame(mode);
    }
    void OnGameNoMoveMoveNewGame() override { real_->OnGameNoMoveMoveNewGame(); }
    void OnGameNoMoreMoveBack() override { real_->OnGameNoMoreMoveBack(); }
    void OnFlyCardAnimationEnd() override { real_->OnFlyCardAnimationEnd(); }
    void SkipWinAnim() override { real_->SkipWinAnim(); }
    void CloseBottomMenu() override { real_->CloseBottomMenu(); }
    int started = 0;

private:
    std::shared_ptr<IGameEndTable> real_;
};

class EngagementStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the run is built and cleared last in TearDown, so start-up and shutdown see
        // the same network state.
        engine::platform::SetReachabilityOverride(engine::platform::NetworkReachability::ViaLocalAreaNetwork);
        run_ = std::make_unique<WholeRun>("engagement");
        app_ = std::make_unique<HeadlessApp>();
        ASSERT_TRUE(app_->ok);
        AppWiring::BuildFirstScreen();
        ASSERT_TRUE(app_->StepUntil(AppWiring::IsMainPageShown, 900));
        shots_ = fs::path(SOL_BINARY_DIR) / "engagement_shots";
        fs::create_directories(shots_);
    }
    void TearDown() override {
        // The play mode is process-wide, so the mode one test enters would otherwise carry over
        // into the next.
        GameModeState::Instance().PlayMode = PlayMode::Normal;
        // Singletons go while the application still exists; the application and then the run
        // follow, the reverse of the order in SetUp.
        SingletonObj::ReleaseAll();
        app_.reset();
        run_.reset();
        engine::platform::SetReachabilityOverride(std::nullopt);
    }
    void Shot(const std::string& name) { EXPECT_TRUE(app_->app->SaveScreenshot((shots_ / name).string())); }
    static UIBaseView* Top() { return UIViewManager::Instance().TopView(); }
    static std::string TopName() { return Top() ? Top()->GetName() : ""; }
    // Being on top is not enough: the state must also be Opened, so a view still on its way in
    // does not pass. Gives up after the frame limit instead of hanging.
    bool Opened(const std::string& name, int limit = 300) {
        return app_->StepUntil(
            [&] {
                return TopName() == name &&
                       UIViewManager::Instance().GetViewState(name) == UIViewState::Opened;
            },
            limit);
    }
    // An empty path taps the view's own node. The click is injected at a screen position, so it
    // goes through the event system as a player's tap would. A failed ASSERT here leaves only this
    // helper, and the calling test runs on.
    void Tap(const std::string& path) {
        ASSERT_NE(Top(), nullptr);
        engine::Node* n = path.empty() ? Top()->node() : Top()->node()->Find(path);
        ASSERT_NE(n, nullptr) << path;
        engine::EventSystem::Instance().InjectClick(n->Position());
        app_->Step(2);
    }
    // Press and release fall in separate frames so the key is seen going down and coming up, and
    // is not left held for later steps.
    void BackKey() {
        engine::Input::InjectKey(engine::Key::Escape, true);
        app_->Step(1);
        engine::Input::InjectKey(engine::Key::Escape, false);
        app_->Step(1);
    }
    // A missing view, node or text component gives an empty string, so the caller's comparison
    // fails with a message instead of dereferencing null.
    static std::string TextOf(UIBaseView* view, const char* path) {
        engine::Node* n = view ? view->node()->Find(path) : nullptr;
        auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "";
    }
    static void SetGameConfig(const std::string& key, const std::string& value) {
        KPConfigGame row;
        row.Key = key;
        row.Value = value;
        TableMapping<KPConfigGame>::InsertOrReplace(*KPQuillon::GetReadOnlySqLiteConnection(), row);
        // Cached rows would hide the new value, so the cache is cleared after the write.
        KPQuillon::ClearConfigCacheData();
    }

    std::unique_ptr<WholeRun> run_;
    std::unique_ptr<HeadlessApp> app_;
    fs::path shots_;
};

TEST_F(EngagementStartupTest, TheTenthWinShowsTheGiftViewAndItsNewGameStartsHoweverItCloses) {
    ASSERT_TRUE(app_->DismissStartupNotices());
    CanvasChild("MainArea")->GetComponent<MainAreaController>()->OnFreedomClick();
    ASSERT_TRUE(
        app_->StepUntil([] { return GameModeSwitch::Get() && !GameModeSwitch::Get()->isSwitching(); }, 600));
    app_->Step(60);
    // The new player's tip on the first table, out of the way.
    app_->StepUntil([] { return !UIViewManager::Instance().IsNoViewOpen(); }, 240);
    // The result of the wait above is ignored because the tip may not come; this closes it if it
    // did.
    ASSERT_TRUE(app_->DismissStartupNotices());
    ASSERT_NE(BackgroundGiftManager::Instance(), nullptr);
    // The concrete link is needed for Owner(), which gives the area the counting table must wrap.
    auto* link = dynamic_cast<GameEndTableLink*>(GameEndServices::Table());
    ASSERT_NE(link, nullptr);
    auto table = std::make_shared<CountingTable>(link->Owner());
    // In place before the win is settled, so no new-game request can bypass the counter. The local
    // pointer keeps the count readable after the services drop the table.
    GameEndServices::SetTable(table);

    // Nine wins counted before; the tenth as the table settles it, then the win page's new game.
    GamePrefsStore::SetWinningAmount(9);
    // Seeded with 9, this win makes 10, the amount at which the gift view is due.
    GameEndServices::Gifts().AddWinningDraw();
    GameEndServices::Activities().UpdateTotalWinActivity();
    EXPECT_EQ(GameEndServices::Gifts().GetWinningAmount(), 10);
    StartNextGameAfterWin(NewGameMode::Deal);
    ASSERT_TRUE(Opened("UIGivingPresentView")) << TopName();
    // The view holds the new game back: the request reaches the table only once the view has
    // closed.
    EXPECT_EQ(table->started, 0);
    app_->Step(30);
    Shot("gift_view.png");
    // Thresholds 5, 10, 20: ten more wins to the next.
    EXPECT_NE(TextOf(Top(), "Panel/content").find("10"), std::string::npos)
        << TopName() << ": " << TextOf(Top(), "Panel/content");
    // The unlock is already recorded while the view is open, so it does not depend on how the view
    // is closed.
    EXPECT_EQ(UserDataDB::Instance().GetUnlock(13003)->Status, 1);

    // Closed by the back key, neither OK nor use now: the game still starts, once.
    BackKey();
    ASSERT_TRUE(app_->StepUntil([] { return UIViewManager::Instance().IsNoViewOpen(); }, 120));
    // The extra frames give a repeated request time to arrive, so the count of 1 also rules out a
    // double start.
    app_->Step(10);
    EXPECT_EQ(table->started, 1);
    // No second gift for the same win.
    EXPECT_FALSE(GameEndServices::Gifts().CheckWinningAmount(10, true));
    // The services are process-wide, so the substitute is taken out before this test's table and
    // area go away.
    GameEndServices::SetTable(nullptr);
}

// Pairs a value of the configuration key flycard_login_bonus_type with the name of the view it
// must open.
struct Presentation {
    const char* type;
    const char* view;
};

class LoginRewardStartupTest : public EngagementStartupTest,
                               public ::testing::WithParamInterface<Presentation> {};

TEST_P(LoginRewardStartupTest, ANewPlayerGetsTheFirstRewardAndThePopupsGoOn) {
    const Presentation p = GetParam();
    // The start-up checked the first day once; the presentation is the remote one.
    EXPECT_TRUE(LoginRewardManager::Instance().CanPlayerUseRewaredAnimation());
    EXPECT_EQ(GamePrefsStore::GetInt("RewardAnimationCheckTimes_1", 0), 1);
    // The start-up popups first (the sequence's login view answers to the manager that opened it),
    // then a manager that reads the presentation under test.
    ASSERT_TRUE(app_->DismissStartupNotices());
    // Written before the manager is reset and initialised, so the new manager finds this value
    // whenever it reads the key.
    SetGameConfig("flycard_login_bonus_type", p.type);
    LoginRewardManager::ResetForTests();
    LoginRewardManager::Instance().Init();

    // A counter, not a flag, so that a callback made twice is noticed.
    int closed = 0;
    ASSERT_TRUE(LoginRewardManager::Instance().ShowLoginRewardPopup([&] { ++closed; }));
    ASSERT_TRUE(Opened(p.view));
    app_->Step(40);
    Shot(std::string("login_") + p.type + ".png");
    // Held as a std::string because == on two const char pointers compares addresses, not text.
    const std::string name = p.view;
    if (name == "UILoginRewardView") {
        Tap("Panel/ReceiveBtn");
    } else if (name == "UILoginRewardBoxView") {
        // Granted on opening; the tap opens the box, the next one closes it.
        EXPECT_EQ(LoginRewardManager::Instance().GetReceivedCount(), 1);
        EXPECT_FALSE(LoginRewardManager::Instance().IsLoginRewardOpened());
        Tap("back");
        // Gives the opening animation time to finish; the same node then closes the view on the
        // next tap.
        app_->Step(150);
        Shot("login_gift_opened.png");
        EXPECT_TRUE(LoginRewardManager::Instance().IsLoginRewardOpened());
        Tap("back");
    } else {
        auto* spin = dynamic_cast<UILoginRewardSpinView*>(Top());
        ASSERT_NE(spin, nullptr);
        // The reel loads over several frames, so the button is pressed only after loading ends,
        // with a limit of 360 frames.
        ASSERT_TRUE(app_->StepUntil([&] { return spin->IsLoadFinish(); }, 60 * 6));
        // Two presses, one spin.
        Tap("spinBtn");
        Tap("spinBtn");
        app_->Step(90);
        Shot("login_marquee_spinning.png");
        // Allows up to 2400 frames for the spin to settle. The streamed reel and animator state is
        // evaluated only when the wait fails.
        ASSERT_TRUE(app_->StepUntil([&] { return spin->CanClose(); }, 60 * 40))
            << "rotating " << spin->Controller()->Reel().IsRotating() << " idle "
            << spin->Controller()->Reel().IsIdle() << " items " << spin->Controller()->Items().size()
            << " round " << spin->Controller()->Reel().CurRound() << " y "
            << spin->Controller()->Reel().RewardY() << " state "
            << (spin->GetAnimator() ? spin->GetAnimator()->currentStateName() : "none");
        // The reel has to come to rest with its offset in the half-open range from 0 to 7.
        const float y = spin->Controller()->Reel().RewardY();
        EXPECT_GE(y, 0.f);
        EXPECT_LT(y, 7.f);
        Shot("login_marquee_done.png");
        // Taps the view itself, which closes it now that CanClose holds.
        Tap("");
    }
    ASSERT_TRUE(app_->StepUntil([&] { return closed > 0; }, 180));
    // Waiting stops at the first callback; these frames would let a second one show up as 2.
    app_->Step(10);
    EXPECT_EQ(closed, 1);
    // One reward in every presentation, whether granted on opening, by the receive button or by
    // the spin.
    EXPECT_EQ(LoginRewardManager::Instance().GetReceivedCount(), 1);
    EXPECT_GT(GamePrefsStore::GetTodayReceiveNewAnimationId(), 0);
    // Once a day.
    EXPECT_FALSE(LoginRewardManager::Instance().CheckReward(true));
}

// The type becomes part of the test name, so it must be unique and hold only characters a test
// name allows.
INSTANTIATE_TEST_SUITE_P(Presentations, LoginRewardStartupTest,
                         ::testing::Values(Presentation{"popup", "UILoginRewardView"},
                                           Presentation{"gift", "UILoginRewardBoxView"},
                                           Presentation{"marquee", "UILoginRewardSpinView"}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
}  // namespace sol::testing
