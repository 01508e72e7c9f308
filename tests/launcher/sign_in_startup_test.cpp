// The sign-in board and its reveal panel in whole start-ups of the game on the shipped package:
// the popups in their order, the board's days, the claim, the rewards one by one and the main
// page answering after them. Screenshots of the views land in the build's sign_in_screenshots.
#include <cstdlib>
#include <ctime>

#include "app/app_wiring.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/platform/device_info.h"
#include "engine/scene/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/singleton_obj.h"
#include "foundation/time/kp_clock.h"
#include "launcher_fixture.h"
#include "resources/game_theme_manager.h"
#include "rewards/item_inventory.h"
#include "rewards/sign_in_view.h"
#include "table/modes/main_area_controller.h"
#include "ui/ui_view_manager.h"

namespace sol::testing {
namespace {

namespace fs = std::filesystem;

// 2026-12-30 12:00 UTC.
const auto kNoon =
    std::chrono::system_clock::time_point(std::chrono::milliseconds(1798588800000LL + 12 * 3600 * 1000LL));

// Plays whole start-ups of the game without a window, under a fixed clock and a forced network
// state, and clicks through the sign-in popups. Each test hands Start a moment, the stores of an
// earlier run if it needs them, and a play step. Start brings the program to the main page, runs
// that step, then takes everything down and writes the stores out. The checks reach the live views
// by node path and sprite name, so they depend on the views' node names. Waits are bounded in
// frames, so a stuck view ends in a failure and not in a hang.
class SignInStartupTest : public ::testing::Test {
protected:
    // The sign-in goes by calendar days, so the time zone is pinned: kNoon is then 2026-12-30 on
    // any machine, twelve hours from either midnight. tzset makes the C library take up the
    // changed variable.
    void SetUp() override {
        setenv("TZ", "UTC0", 1);
        tzset();
        dir_ = FreshTempDir("sign_in");
        shots_ = fs::path(SOL_BINARY_DIR) / "sign_in_screenshots";
        fs::create_directories(shots_);
    }
    // The clock source, the network override and the time zone are process-wide and would reach
    // into later tests. GoogleTest calls this after a failed ASSERT in the test body too, which
    // code at the end of Start could not promise.
    void TearDown() override {
        KPClock::SetWallSourceForTests(nullptr);
        engine::platform::SetReachabilityOverride(std::nullopt);
        RemoveDataDir(dir_);
        unsetenv("TZ");
        tzset();
    }

    // One start of the game at `at`: `before` writes stores first (as an earlier run would have),
    // `play` acts once the main page is up.
    void Start(std::chrono::system_clock::time_point at, const std::function<void()>& before,
               const std::function<void()>& play) {
        ResetProcessState(dir_);
        engine::platform::SetReachabilityOverride(engine::platform::NetworkReachability::ViaLocalAreaNetwork);
        KPClock::SetWallSourceForTests([at] { return at; });
        // Runs after the reset, which would otherwise hit what it writes, and before the modules
        // and the first screen are set up, so the game meets these values as saved ones.
        if (before) before();
        AppWiring::RegisterModules();
        engine::AppOptions o;
        o.headless = true;
        o.quitOnEscape = false;
        app_ = std::make_unique<engine::Application>(o);
        ASSERT_TRUE(app_->Init());
        AppWiring::BuildFirstScreen();
        ASSERT_TRUE(StepUntil(AppWiring::IsMainPageShown, 600));
        // The popups start when the page's entering clips end.
        StepUntil([] { return UIViewManager::Instance().TopView() || PageAnswers(); }, 300);
        Step(30);
        // An ASSERT that fails inside play leaves only the lambda, so the shutdown below still
        // runs.
        play();
        SingletonObj::ReleaseAll();
        app_.reset();
        engine::Routines::ResetForTests();
        engine::Timers::ResetForTests();
        KPLog::Close();
        // The stores are flushed before the process state is reset, so that a later reader of the
        // same folder finds what this run saved.
        engine::platform::StoreWriter::Instance().FlushAll();
        engine::ProcessState::ResetAll();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) app_->StepFrame();
    }
    // The condition is asked before each frame and once more at the end. One already met costs no
    // frame, and one met by the last allowed frame still counts.
    bool StepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) app_->StepFrame();
        return done();
    }
    void Shoot(const std::string& name) {
        EXPECT_TRUE(app_->SaveScreenshot((shots_ / (name + ".png")).string()));
    }
    // An empty name means that no view counts as the top one, not that none exists: the first test
    // gets "" while the board is there but its claim has not started.
    static std::string Shown() {
        UIBaseView* top = UIViewManager::Instance().TopView();
        return top ? top->GetName() : "";
    }
    // Null for a missing view as well as for one of another type, so callers test the pointer
    // first.
    static SignInView* Board() {
        return dynamic_cast<SignInView*>(UIViewManager::Instance().GetView("SignInView"));
    }
    // The click goes through the event system at the node's position instead of calling a handler,
    // so it tests that the node can be reached. The frames afterwards give the view time to react.
    // A null node fails the test but leaves only this helper, and the caller goes on.
    void Click(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        engine::EventSystem::Instance().InjectClick(n->Position());
        Step(30);
    }
    void ClickTop(const char* path) {
        UIBaseView* top = UIViewManager::Instance().TopView();
        ASSERT_NE(top, nullptr);
        Click(top->node()->Find(path));
    }
    static bool PageAnswers() { return MainAreaController::Services().isPopupQueueEmpty(); }
    // A missing node reads as inactive, so a false result does not prove that the path exists.
    static bool Active(engine::Node* root, const std::string& path) {
        engine::Node* n = root ? root->Find(path) : nullptr;
        return n && n->activeInHierarchy();
    }
    static std::string SpriteOf(engine::Node* root, const std::string& path) {
        engine::Node* n = root ? root->Find(path) : nullptr;
        auto* i = n ? n->GetComponent<engine::Image>() : nullptr;
        return i && i->sprite ? i->sprite->name : "";
    }
    static std::string TextOf(engine::Node* root, const std::string& path) {
        engine::Node* n = root ? root->Find(path) : nullptr;
        auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // The stores of a player who claimed `claimed` days of round 1, the last yesterday, and saw
    // what's new already.
    static void SignedUpTo(int claimed) {
        GamePrefsStore::SetSignInReward(1);
        std::vector<std::string> records;
        for (int d = 1; d <= claimed; ++d)
            records.push_back("2026-12-" + std::to_string(29 - claimed + d) + "-30010" + std::to_string(d));
        GamePrefsStore::SetSignRewardEveryDay(records);
        // Today is the day after the last claimed one, so 2 claimed days make it day 3 and 6 make
        // it day 7.
        GamePrefsStore::SetCurSignDay(claimed + 1);
        GamePrefsStore::SetNextSignInRewardDays(1);
    }
    // The popups before the sign-in: today's login reward (collected) and what's new.
    void PastTheEarlierPopups(bool shoot = false) {
        // Each popup is handled only if it is on top, so a start that skips one of them passes
        // through here as well.
        if (Shown() == "UILoginRewardView") {
            if (shoot) Shoot("login_reward_first");
            ClickTop("Panel/ReceiveBtn");
            // The check for the next popup reads the top view, so this one has to be gone first.
            StepUntil([] { return Shown() != "UILoginRewardView"; }, 240);
        }
        if (Shown() == "UIWhatsNewView") ClickTop("Panel/Btn");
    }
    bool WaitForReveal() {
        // The board, its reveal and the open reward appear one after another. Each is tested
        // before the next is asked, and the board is looked up anew each time.
        return StepUntil([] { return Board() && Board()->Reveal() && Board()->Reveal()->IsRewardOpen(); },
                         240);
    }

    fs::path dir_, shots_;
    std::unique_ptr<engine::Application> app_;
};

TEST_F(SignInStartupTest, AFreshFolderShowsTheBoardAndRevealThenTheMainPageAnswers) {
    Start(kNoon, nullptr, [&] {
        EXPECT_EQ(Shown(), "UILoginRewardView") << "the login reward comes first";
        EXPECT_FALSE(PageAnswers());
        PastTheEarlierPopups(true);
        ASSERT_NE(Board(), nullptr) << "the sign-in follows what's new";
        EXPECT_EQ(Shown(), "") << "the board opens fully once the claim starts";
        EXPECT_FALSE(PageAnswers());
        SignInView* board = Board();
        // Taking 60 frames for a second, as the waits below do, 400 frames go past the 5 s limit,
        // which is 300.
        ASSERT_TRUE(StepUntil([&] { return board->ClaimStarted(); }, 400)) << "icons in, or 5 s at most";
        EXPECT_EQ(board->IconsArrived(), board->IconsRequested());
        engine::Node* root = board->node();
        EXPECT_TRUE(Active(root, "Panel/day1/light"));
        EXPECT_FALSE(Active(root, "Panel/day2/light"));
        EXPECT_EQ(SpriteOf(root, "Panel/day1/iconBg"), "sign_day_today.png");
        EXPECT_EQ(SpriteOf(root, "Panel/day7/iconBg"), "sign_day_later.png");
        EXPECT_EQ(TextOf(root, "Panel/day1/iconBg/mask/count"), "+2");
        EXPECT_FALSE(Active(root, "Panel/day2/iconBg/mask/count")) << "a card back shows no count";
        EXPECT_TRUE(Active(root, "Panel/day2/iconBg/shadow")) << "but a shadow";
        EXPECT_TRUE(Active(root, "Panel/day7/iconBg/3d"));
        // Counted before ClaimBtn is clicked: the items are granted when the claim starts, and the
        // button only leads on to the reveal.
        EXPECT_EQ(ItemInventory::Instance().GetItemCount(3001), 1 + 1 + 2)
            << "the starting one, the login reward's and two granted at the claim";
        Step(60);
        Shoot("sign_in_board");
        ClickTop("ClaimBtn");
        ASSERT_TRUE(WaitForReveal());
        Step(40);
        SignInRewardView* reveal = board->Reveal();
        engine::Node* panel = reveal->node();
        EXPECT_EQ(TextOf(panel, "mask/icon/count"), "+2");
        EXPECT_TRUE(Active(panel, "TapToContinue"));
        EXPECT_FALSE(Active(panel, "OKBtn"));
        Shoot("sign_in_reveal_prop");
        // Longer than the 3 s after which an earlier reward closes by itself, so a reward still
        // open here has no such timer.
        Step(4 * 60);
        EXPECT_TRUE(reveal->IsRewardOpen()) << "the last reward waits for a tap";
        Click(panel->Find("Dim"));
        ASSERT_TRUE(StepUntil([] { return Shown().empty(); }, 120));
        EXPECT_TRUE(PageAnswers()) << "the sequence ran out";
    });
}

// Two claimed days split the seven cells into 1 and 2 claimed, 3 today and 4 to 7 later. Sprite,
// mark, light and fade must agree on that split in each cell.
TEST_F(SignInStartupTest, DayThreeOfSevenMarksTheClaimedDays) {
    Start(
        kNoon, [] { SignedUpTo(2); },
        [&] {
            PastTheEarlierPopups();
            ASSERT_NE(Board(), nullptr);
            SignInView* board = Board();
            ASSERT_EQ(board->Today(), 3);
            ASSERT_TRUE(StepUntil([&] { return board->ClaimStarted(); }, 400));
            engine::Node* root = board->node();
            for (int d = 1; d <= 7; ++d) {
                SCOPED_TRACE(d);
                const std::string cell = "Panel/day" + std::to_string(d);
                const char* want = d < 3    ? "sign_day_claimed.png"
                                   : d == 3 ? "sign_day_today.png"
                                            : "sign_day_later.png";
                EXPECT_EQ(SpriteOf(root, cell + "/iconBg"), want);
                EXPECT_EQ(Active(root, cell + "/receiveMark"), d < 3);
                EXPECT_EQ(Active(root, cell + "/light"), d == 3);
                auto* group = root->Find(cell + "/iconBg")->GetComponent<engine::CanvasGroup>();
                ASSERT_NE(group, nullptr);
                EXPECT_FLOAT_EQ(group->alpha, d < 3 ? 0.3f : 1.f);
            }
            Step(60);
            Shoot("sign_in_board_day3");
            // The back key closes the board; the popups still go on and the page answers.
            engine::Input::InjectKey(engine::Key::Escape, true);
            // One frame sees the key down before it is let go, so the press is noticed and does
            // not carry on into later frames.
            Step(1);
            engine::Input::InjectKey(engine::Key::Escape, false);
            ASSERT_TRUE(StepUntil([] { return Shown().empty(); }, 120));
            EXPECT_TRUE(PageAnswers());
        });
}

// The last day holds three rewards. The first two close on their own, and the third offers two
// buttons instead of a tap. ShownIndex counts from 1 for the reward on show, so the wait for 3 is
// a wait for the last one.
TEST_F(SignInStartupTest, TheLastDayShowsItsThemeRewardLastAndUseAppliesIt) {
    Start(
        kNoon, [] { SignedUpTo(6); },
        [&] {
            PastTheEarlierPopups();
            ASSERT_NE(Board(), nullptr);
            SignInView* board = Board();
            ASSERT_EQ(board->Today(), 7);
            ASSERT_TRUE(StepUntil([&] { return board->ClaimStarted(); }, 400));
            Step(60);
            Shoot("sign_in_board_last_day");
            ClickTop("ClaimBtn");
            ASSERT_TRUE(WaitForReveal());
            SignInRewardView* reveal = board->Reveal();
            std::vector<int> order;
            for (const SignInRewardEntry& e : *reveal->Shown()) order.push_back(e.itemId);
            EXPECT_EQ(order, (std::vector<int>{2203, 3002, 2001})) << "the background moves last";
            Step(40);
            Shoot("sign_in_reveal_3d_anim");
            // The first two close by themselves after 3 s each.
            ASSERT_TRUE(
                StepUntil([&] { return reveal->ShownIndex() == 3 && reveal->IsRewardOpen(); }, 9 * 60));
            Step(40);
            engine::Node* panel = reveal->node();
            EXPECT_TRUE(Active(panel, "OKBtn"));
            EXPECT_TRUE(Active(panel, "UseBtn"));
            EXPECT_FALSE(Active(panel, "TapToContinue"));
            Shoot("sign_in_reveal_background");
            Step(4 * 60);
            EXPECT_TRUE(reveal->IsRewardOpen()) << "a theme reward waits for the player";
            Click(panel->Find("UseBtn"));
            ASSERT_TRUE(StepUntil([] { return Shown().empty(); }, 240));
            EXPECT_TRUE(PageAnswers());
            GameThemeManager* themes = GameThemeManager::Instance();
            ASSERT_NE(themes, nullptr);
            ASSERT_TRUE(StepUntil(
                [&] { return themes->GetCurrentBackground() && themes->GetCurrentBackground()->id == 13002; },
                120))
                << "use now applied the background on show";
        });
    // Start has already reset the state, so this opens the same folder afresh and reads the round
    // from what was saved, not from memory.
    ResetProcessState(dir_);
    EXPECT_EQ(GamePrefsStore::GetCurSignRound(), 2) << "the round's last day ends it";
    engine::ProcessState::ResetAll();
}

// The reward shown first is used while another theme reward ends the list. Code that took the
// list's last entry would apply item 2002 and leave the background as it was.
TEST_F(SignInStartupTest, UseNowAppliesTheRewardOnShowNotTheListsLast) {
    Start(
        kNoon, [] { SignedUpTo(1); },
        [&] {
            PastTheEarlierPopups();
            SignInView* board = Board();
            ASSERT_NE(board, nullptr);
            ASSERT_EQ(board->Today(), 2);
            ASSERT_TRUE(StepUntil([&] { return board->ClaimStarted(); }, 400));
            // Day 2 gives a card back; a table background joins it, so the day holds two theme
            // rewards: the first (the card back) moves last and the background shows first.
            auto* day = &(*SignInRewardManager::Instance().CurRoundRewards())[2];
            SignInRewardEntry background{300102, 2001, 1, 2, 3};
            // The id that the theme manager must report as the current background after the click
            // on UseBtn.
            background.value = 13002;
            // Goes into the manager's own list through the pointer. It has to happen before the
            // click on ClaimBtn, as the reveal takes its rewards from that day.
            day->push_back(background);
            ItemInventory::Instance().AddItem(2001, 1);  // as the drop would grant it
            Step(60);
            ClickTop("ClaimBtn");
            ASSERT_TRUE(WaitForReveal());
            SignInRewardView* reveal = board->Reveal();
            ASSERT_EQ(reveal->Current()->itemId, 2001);
            EXPECT_EQ(reveal->Shown()->back().itemId, 2002);
            Step(40);
            Click(reveal->node()->Find("UseBtn"));
            GameThemeManager* themes = GameThemeManager::Instance();
            ASSERT_NE(themes, nullptr);
            EXPECT_TRUE(StepUntil(
                [&] { return themes->GetCurrentBackground() && themes->GetCurrentBackground()->id == 13002; },
                120))
                << "the background on show was applied";
            // The card back follows and waits for the player; a tap ends the reveal.
            ASSERT_TRUE(StepUntil([&] { return reveal->ShownIndex() == 2 && reveal->IsRewardOpen(); }, 120));
            Step(40);
            Click(reveal->node()->Find("OKBtn"));
            ASSERT_TRUE(StepUntil([] { return Shown().empty(); }, 240));
            EXPECT_TRUE(PageAnswers());
        });
}

}  // namespace
}  // namespace sol::testing
