// The themes on the shipped data, headless: board changes that fail change nothing and still
// answer, the challenge mode keeps the free-play choice, video boards fall back to their still,
// the theme screen applies on leaving once, counting only real changes, and the screens report
// their events to the catalogue.
#include <algorithm>
#include <memory>

#include "core/player/user_behaviour_counters.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "effects/anim_manager.h"
#include "effects/impact_manager.h"
#include "effects/impact_table_effects.h"
#include "effects/particle_manager.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/canvas_group.h"
#include "engine/video/video_player.h"
#include "foundation/singleton_obj.h"
#include "launcher_fixture.h"
#include "resources/game_theme_manager.h"
#include "resources/theme_selection_helper.h"
#include "resources/theme_usage_stats.h"
#include "table/bg_animator_controller.h"
#include "table/game_area_controller.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/game_mode_switch.h"
#include "rewards/activity_mgr.h"
#include "rewards/background_gift_manager.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"
#include "ui/views/ui_theme_views.h"

namespace sol::testing {
namespace {

// Collects the lines of all levels in one list, in the order they arrive, without their level. A
// test can therefore check that something was logged, but not how severe it was.
class LogLines : public ILog {
public:
    void Log(const std::string& m) override { lines.push_back(m); }
    void LogInfo(const std::string& m) override { lines.push_back(m); }
    void LogWarning(const std::string& m) override { lines.push_back(m); }
    void LogAssertion(const std::string& m) override { lines.push_back(m); }
    void LogError(const std::string& m) override { lines.push_back(m); }
    void LogFatal(int, const std::string& m) override { lines.push_back(m); }
    void LogException(const KPException& e) override { lines.push_back(e.message); }
    // Matches a part of a line, so tests don't depend on prefixes or on values around the text
    // they look for.
    bool Contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Gives null both when the main canvas isn't up yet and when it has no such child.
engine::Node* CanvasChild(const char* name) {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
    return canvas ? canvas->Find(name) : nullptr;
}

// The shipped program up to the main page, on a fresh player's data.
class ThemeFlowTest : public ::testing::Test {
protected:
    // Brings the program up as a player would see it, waiting up to 900 frames for the main page
    // and closing the startup notices, which could otherwise stand over the screens under test.
    void SetUp() override {
        run_ = std::make_unique<WholeRun>("themes");
        app_ = std::make_unique<HeadlessApp>();
        ASSERT_TRUE(app_->ok);
        AppWiring::BuildFirstScreen();
        ASSERT_TRUE(app_->StepUntil(AppWiring::IsMainPageShown, 900));
        ASSERT_TRUE(app_->DismissStartupNotices());
        // Registered only after the startup, so the lines found by a test come from its own steps.
        log_ = std::make_shared<LogLines>();
        KPLog::RegisterLog(log_);
        themes_ = GameThemeManager::Instance();
        ASSERT_NE(themes_, nullptr);
        ASSERT_TRUE(themes_->initDone);
    }
    // Undoes the setup from the inside out: the play mode and the singletons go first, then the
    // app, and the run it was started on last.
    void TearDown() override {
        GameModeState::Instance().PlayMode = PlayMode::Normal;
        SingletonObj::ReleaseAll();
        app_.reset();
        run_.reset();
    }

    BackgroundPtr Board(int resId) { return themes_->GetBackgroundByResId(resId); }

    // Keeps "not answered yet" apart from "answered with a failure"; with ok alone the two would
    // look the same.
    struct Answer {
        bool called = false;
        bool ok = false;
    };
    std::shared_ptr<Answer> Refresh(BackgroundPtr b) {
        // The answer may arrive many frames after this call returns, so the callback shares
        // ownership of it instead of pointing to a local.
        auto a = std::make_shared<Answer>();
        themes_->RefreshBoard(false, std::move(b), [a](bool ok) {
            a->called = true;
            a->ok = ok;
        });
        return a;
    }
    // True means only that an answer came within 600 frames; whether the change worked has to be
    // read from ok.
    bool Settle(const std::shared_ptr<Answer>& a) {
        return app_->StepUntil([&] { return a->called; }, 600);
    }

    // Goes through the main page's own button. The switch object must exist and be done switching,
    // and 60 more frames let the table settle before its controller is handed out.
    GameAreaController* EnterFreePlay() {
        CanvasChild("MainArea")->GetComponent<MainAreaController>()->OnFreedomClick();
        EXPECT_TRUE(app_->StepUntil(
            [] { return GameModeSwitch::Get() && !GameModeSwitch::Get()->isSwitching(); }, 600));
        app_->Step(60);
        return CanvasChild("GameArea")->GetComponent<GameAreaController>();
    }

    std::unique_ptr<WholeRun> run_;
    std::unique_ptr<HeadlessApp> app_;
    std::shared_ptr<LogLines> log_;
    GameThemeManager* themes_ = nullptr;
};

TEST(ThemeRandomChangeTest, DueAtTheStepsOfEachCycleOnceAndNeverWithTheBuiltInList) {
    const std::vector<int> twoFive = {2, 5};
    const std::vector<int> off = {-1, -1, -1, -1, -1};
    // The count alone isn't enough: last is the count at which a change was last made, so asking
    // again at that count is refused, while 10 after 7 is due.
    const struct Case {
        const std::vector<int>* steps;
        int counted, last;
        bool due;
    } cases[] = {
        {&twoFive, 7, 0, true},     // 7 mod 5 = 2
        {&twoFive, 10, 7, true},    // a multiple of 5 counts as 5
        {&twoFive, 10, 10, false},  // the same count asks twice: once
        {&twoFive, 8, 7, false},    // 3 is no step
        {&twoFive, 0, -1, false},   // no game yet
        {&off, 5, 0, false},       {&off, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameThemeManager::RandomChangeDue(*c.steps, c.counted, c.last), c.due)
            << "counted " << c.counted << " last " << c.last;
}

TEST_F(ThemeFlowTest, ANewPlayerOwnsTheStarterSetAndTheListsHoldEveryOwnedTheme) {
    // The lists are filled some frames after the main page shows, so reading them without this
    // wait could find them empty.
    ASSERT_TRUE(app_->StepUntil([&] { return themes_->isThemeDataLoaded; }, 300));
    EXPECT_EQ(themes_->frontIdList, (std::vector<int>{11001, 11004}));
    EXPECT_EQ(themes_->backIdList, (std::vector<int>{12001, 12004}));
    std::vector<int> boards;
    for (const auto& b : themes_->boardList) boards.push_back(b.id);
    EXPECT_EQ(boards, (std::vector<int>{13001, 13005, 13006}));
    EXPECT_EQ(themes_->currentBackground->id, 13001);
    EXPECT_NE(themes_->GetFrontTheme(), nullptr);
    EXPECT_NE(themes_->GetBoardTheme(), nullptr);
    EXPECT_NE(themes_->GetBottomBgTheme(), nullptr);
    EXPECT_NE(themes_->GetButtonBgTheme(), nullptr);
}

TEST_F(ThemeFlowTest, BoardChangesAnswerOnceEachAndAFailedOneChangesNothing) {
    const int changesBefore = ThemeUsageStats::GetBoardChangeCount();
    // The board in use answers at once.
    auto same = Refresh(Board(13001));
    // No frame has been stepped since the request, so the callback must have run inside
    // RefreshBoard itself.
    EXPECT_TRUE(same->called && same->ok);

    // A board whose bars cannot load: neither the board nor the bars change.
    auto noBars = Board(13005);
    noBars->bottomAtlasResId = GameThemeManager::kDefaultBackgroundSprite;  // a picture, not an atlas
    const auto barsBefore = themes_->GetBottomBgTheme();
    auto failed = Refresh(noBars);
    ASSERT_TRUE(Settle(failed));
    EXPECT_FALSE(failed->ok);
    EXPECT_EQ(themes_->currentBackground->id, 13001);
    EXPECT_EQ(themes_->GetBottomBgTheme(), barsBefore);
    // The preference keeps its own numbering: 2001 stands for board 13001, as 2006 does for 13006
    // further down. The argument is the fallback for an unset value, so this shows the old choice
    // still in force.
    EXPECT_EQ(GamePrefsStore::GetCardBoardTheme(2001), 2001);
    EXPECT_EQ(ThemeUsageStats::GetBoardChangeCount(), changesBefore);
    EXPECT_TRUE(log_->Contains("RefreshBoard bottom bg no res: 18000"));

    // A board the server has not delivered answers false at once.
    auto remote = std::make_shared<BackgroundThemeInfo>(*Board(13005));
    remote->id = 13004;
    auto notHere = Refresh(remote);
    EXPECT_TRUE(notHere->called);
    EXPECT_FALSE(notHere->ok);
    EXPECT_TRUE(log_->Contains("资源没有下载下来： 13004"));

    // Two changes at once: each answers; the later one stands.
    auto first = Refresh(Board(13005));
    // Requested before any frame passes, so both changes are under way together. The first may be
    // overtaken and answer false; what is fixed is that both answer and that the later one ends up
    // on the table.
    auto second = Refresh(Board(13006));
    ASSERT_TRUE(Settle(first));
    ASSERT_TRUE(Settle(second));
    EXPECT_TRUE(second->ok);
    EXPECT_EQ(themes_->currentBackground->id, 13006);
    EXPECT_EQ(GamePrefsStore::GetCardBoardTheme(2001), 2006);
    // The previous board depends on whether the first change went through: 13005 if it did,
    // otherwise still the starting board.
    EXPECT_EQ(themes_->preBackground->id, first->ok ? 13005 : 13001);

    // A pooled board takes its sprite from the pool and still loads its bars.
    themes_->AddSpritePool(13005, themes_->GetBoardTheme());
    auto pooled = Refresh(Board(13005));
    ASSERT_TRUE(Settle(pooled));
    EXPECT_TRUE(pooled->ok);
    // The use count goes up once for this change and once more if the first of the two above
    // succeeded. The attempt with the broken bars adds nothing.
    EXPECT_EQ(ThemeUsageStats::GetBoardUseCount(13005), first->ok ? 2 : 1);

    // A front pair that is null answers at once.
    bool frontAnswered = false;
    themes_->RefreshFront(nullptr, [&] { frontAnswered = true; });
    EXPECT_TRUE(frontAnswered);
}

TEST_F(ThemeFlowTest, TheNinthPooledSpriteDropsTheOldestFour) {
    // Boards shown during the startup may already be pooled, which would shift the point at which
    // the pool overflows.
    themes_->ClearBackgroundCache();
    const auto sprite = themes_->GetBoardTheme();
    for (int i = 1; i <= 9; ++i) themes_->AddSpritePool(13000 + i, sprite);
    // Neither an id already in the pool nor a null sprite may take a place; otherwise 13009 would
    // stand twice or 13010 would appear below.
    themes_->AddSpritePool(13009, sprite);  // already there
    themes_->AddSpritePool(13010, nullptr);
    std::vector<int> ids;
    for (const auto& e : themes_->spritePool) ids.push_back(e.id);
    // Eight entries fit. Adding the ninth removes 13001 to 13004 in one go, leaving five with the
    // newest at the end.
    EXPECT_EQ(ids, (std::vector<int>{13005, 13006, 13007, 13008, 13009}));
    EXPECT_EQ(themes_->GetBackgroundSpriteFromPool(13001), nullptr);
}

TEST_F(ThemeFlowTest, TheChallengeBoardChangesWithoutTouchingTheFreePlayChoice) {
    // The play mode decides which choice a board change writes to: here the chapter's board, not
    // the free-play one.
    GameModeState::Instance().PlayMode = PlayMode::Chapter;
    const int changes = ThemeUsageStats::GetBoardChangeCount();
    auto a = Refresh(Board(13005));
    ASSERT_TRUE(Settle(a));
    EXPECT_TRUE(a->ok);
    EXPECT_EQ(themes_->chapterBackground->id, 13005);
    // The getter follows the mode, while the field below holds the free-play board; comparing both
    // shows that the two are kept apart.
    EXPECT_EQ(themes_->GetCurrentBackground()->id, 13005);
    EXPECT_EQ(themes_->currentBackground->id, 13001);
    EXPECT_EQ(GamePrefsStore::GetCardBoardTheme(2001), 2001);
    EXPECT_EQ(ThemeUsageStats::GetBoardChangeCount(), changes);
    GameModeState::Instance().PlayMode = PlayMode::Normal;
}

TEST_F(ThemeFlowTest, TheRandomChangeSaysSoWhenOnlyTheCurrentBoardIsOwned) {
    // Storing 0 takes the two other starter boards away from the player, so the starting board is
    // the only one left to choose. Storing 1 below gives them back.
    for (int id : {13005, 13006}) UserDataDB::Instance().PutUnlock(UnlockModel(id, 2, 0));
    EXPECT_FALSE(themes_->ChangeBoardAtRandom({}));
    EXPECT_TRUE(log_->Contains("no more theme could be changed"));
    for (int id : {13005, 13006}) UserDataDB::Instance().PutUnlock(UnlockModel(id, 2, 1));
    bool answered = false;
    EXPECT_TRUE(themes_->ChangeBoardAtRandom([&](bool) { answered = true; }));
    ASSERT_TRUE(app_->StepUntil([&] { return answered; }, 600));
    // Either of the other two boards may come up, so the test only rules out the one that was in
    // use.
    EXPECT_NE(themes_->currentBackground->id, 13001);
}

TEST_F(ThemeFlowTest, AVideoBoardPlaysBehindTheCardsAndADamagedOneShowsItsStill) {
    // The board is chosen before the table opens, so this covers a table that starts with a video
    // instead of crossing over to one.
    auto a = Refresh(Board(13006));
    ASSERT_TRUE(Settle(a));
    GameAreaController* table = EnterFreePlay();
    ASSERT_NE(table, nullptr);
    auto* bg = table->GetBg()->GetComponent<BgAnimatorController>();
    ASSERT_NE(bg, nullptr);
    ASSERT_TRUE(app_->StepUntil([&] { return bg->videoShowing(); }, 120));

    // The same board with a file that is not there: the still comes back within 2 s.
    auto broken = std::make_shared<BackgroundThemeInfo>(*themes_->currentBackground);
    broken->resName = "missing_board.webm";
    themes_->currentBackground = broken;
    table->ResetBgAppearance(false);
    // Two seconds at 60 frames each, plus ten frames of slack for the step that notices the time
    // is up.
    ASSERT_TRUE(app_->StepUntil([&] { return !bg->waitingForVideo(); }, 2 * 60 + 10));
    EXPECT_FALSE(bg->videoShowing());
    EXPECT_EQ(bg->frontLayer()->sprite, themes_->GetBoardTheme());
    auto* group = bg->frontLayer()->node()->GetComponent<engine::CanvasGroup>();
    // The still must be fully opaque again, since a playing video has the front layer faded out. A
    // layer without a group counts as opaque.
    EXPECT_FLOAT_EQ(group ? group->alpha : 1.f, 1.f);
    EXPECT_TRUE(log_->Contains("shows its still"));

    // A path out of the package folder is refused the same way.
    broken->resPath = "../..";
    broken->resName = "etc/passwd";
    table->ResetBgAppearance(false);
    // Two frames suffice because this refusal comes without the wait that a missing file is given.
    app_->Step(2);
    EXPECT_FALSE(bg->waitingForVideo());
    EXPECT_FALSE(bg->videoShowing());
}

TEST_F(ThemeFlowTest, TheTableCrossesOverBetweenStillAndVideoBoards) {
    GameAreaController* table = EnterFreePlay();
    ASSERT_NE(table, nullptr);
    auto* bg = table->GetBg()->GetComponent<BgAnimatorController>();
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(bg->animator(), nullptr) << "the template with the clips is shipped";
    // A layer without a CanvasGroup has nothing that fades it, so it counts as fully visible.
    auto alpha = [](engine::Image* layer) {
        auto* g = layer->node()->GetComponent<engine::CanvasGroup>();
        return g ? g->alpha : 1.f;
    };
    // Makes one board change and follows it through the animator. The cross-over state has to be
    // seen first: the animator also rests in Idle before it starts, so waiting for Idle alone
    // could pass too early.
    auto change = [&](int resId, const char* crossState) {
        SCOPED_TRACE(resId);
        auto a = Refresh(Board(resId));
        ASSERT_TRUE(Settle(a));
        ASSERT_TRUE(a->ok);
        // The table sees the change on its next frame and starts the cross-over.
        ASSERT_TRUE(app_->StepUntil([&] { return bg->animator()->IsInState(crossState); }, 120));
        ASSERT_TRUE(app_->StepUntil([&] { return bg->animator()->IsInState("Idle"); }, 120));
        EXPECT_EQ(bg->gameBackground()->id, resId);
    };
    // The three changes build on each other: the starter board and 13005 are stills and 13006 is a
    // video, so each start state is the board left by the step before.
    change(13005, "StaticToStatic");
    EXPECT_EQ(bg->frontLayer()->sprite, themes_->GetBoardTheme());
    EXPECT_FLOAT_EQ(alpha(bg->frontLayer()), 1.f);

    change(13006, "StaticToVideo");
    EXPECT_TRUE(bg->videoShowing());
    // The front layer goes fully clear while the video runs, since the still would otherwise cover
    // it.
    EXPECT_FLOAT_EQ(alpha(bg->frontLayer()), 0.f);

    change(13005, "VideoToStatic");
    EXPECT_FALSE(bg->videoShowing());
    // Hiding the video isn't enough; the player itself must have stopped.
    EXPECT_FALSE(bg->videoPlayer()->isPlaying());
    EXPECT_FLOAT_EQ(alpha(bg->frontLayer()), 1.f);
    EXPECT_EQ(bg->frontLayer()->sprite, themes_->GetBoardTheme());
}

// The table's board effect follows each board change: after the cross-over the effect of the
// new board (particle, animation or none) is the one on the table's background effect layer.
TEST_F(ThemeFlowTest, TheTableShowsTheEffectOfEachBoardItChangesTo) {
    // 13003 isn't in the starter set, so the player is given it first. It is the board here whose
    // effect is an animation.
    ASSERT_TRUE(UserDataDB::Instance().PutUnlock(UnlockModel(13003, 2, ActivityMgr::Shown)));
    GameAreaController* table = EnterFreePlay();
    ASSERT_NE(table, nullptr);
    auto* bg = table->GetBg()->GetComponent<BgAnimatorController>();
    ASSERT_NE(bg, nullptr);
    engine::Node* layer = table->node()->Find("Bg/ParticleBgLayer");
    ASSERT_NE(layer, nullptr);
    // Lists only the active children, so an effect node that is kept but switched off doesn't
    // count as shown.
    auto shown = [&] {
        std::vector<std::string> names;
        for (const auto& c : layer->children())
            if (c->activeSelf()) names.push_back(c->name());
        return names;
    };
    using Names = std::vector<std::string>;
    ASSERT_TRUE(app_->StepUntil([&] { return shown() == Names{"84301"}; }, 120))
        << "the starter board's motes";

    // The rows run in order on one table, and each starts from the board of the row before. Moving
    // a row changes which pair of effects is tested.
    const struct Case {
        int board;
        Names effect;
    } cases[] = {
        {13003, {"84302"}},  // an animation after a particle
        {13005, {}},         // a board without an effect
        {13001, {"84301"}},  // back to a particle
        {13006, {}},         // a video board
        {13003, {"84302"}},  // from a video
        {13003, {"84302"}},  // the board in use again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        auto a = Refresh(Board(c.board));
        ASSERT_TRUE(Settle(a));
        ASSERT_TRUE(a->ok);
        // The table clears this flag when it takes up the change, so from here on the animator
        // reflects the new board.
        ASSERT_TRUE(app_->StepUntil([&] { return !themes_->shouldResetBg; }, 120));
        // The animator may enter its new state one frame after the flag is cleared, so it gets
        // that frame before being asked.
        if (bg->animator()->IsInState("Idle")) app_->Step(1);
        // The last row asks for the board already in use; a change that starts no cross-over stays
        // in Idle and has no moment without an effect to check.
        if (!bg->animator()->IsInState("Idle"))
            EXPECT_EQ(shown(), Names{}) << "the old board's effect goes as the cross-over begins";
        ASSERT_TRUE(app_->StepUntil([&] { return bg->animator()->IsInState("Idle"); }, 240));
        EXPECT_EQ(bg->gameBackground()->id, c.board);
        app_->Step(30);  // the effect's asset arrives
        EXPECT_EQ(shown(), c.effect);
    }
}

TEST_F(ThemeFlowTest, LeavingTheThemeScreenAppliesOnceAndCountsOnlyRealChanges) {
    // Waits for the lists and not just for the view, because leaving compares the picks with what
    // is in use. Gives null if the view never came up.
    auto open = [&] {
        StartThemeEntry(OpenFromPage::Setting);
        EXPECT_TRUE(app_->StepUntil(
            [] {
                auto* v = dynamic_cast<UIThemeView*>(UIViewManager::Instance().GetView("UIThemeView"));
                return v && v->listsReady();
            },
            300));
        return dynamic_cast<UIThemeView*>(UIViewManager::Instance().GetView("UIThemeView"));
    };
    UserBehaviourCounters::Clear();
    // Clearing and loading anew makes the changed mark start from a known state, so the checks
    // below see only this test's visits.
    UserBehaviourCounters::Load(0);
    UIThemeView* view = open();
    ASSERT_NE(view, nullptr);
    // Unchanged: closed on the next frames, nothing counted.
    view->OnLeave();
    app_->Step(3);
    EXPECT_TRUE(UIViewManager::Instance().IsClosed("UIThemeView"));
    EXPECT_FALSE(UserBehaviourCounters::ThemeChanged());
    EXPECT_EQ(ThemeUsageStats::GetBackChangeCount() + ThemeUsageStats::GetFrontChangeCount() +
                  ThemeUsageStats::GetBoardChangeCount(),
              0);
    EXPECT_FALSE(log_->Contains("change_background"));

    // Only the back: counted once although back is pressed twice.
    view = open();
    ASSERT_NE(view, nullptr);
    // Sets the pick directly in the numbering of the preferences: 1004 is the back whose resource
    // id is 12004.
    view->pickedBackThemeId = 1004;
    view->OnLeave();
    // The second press arrives while the first is still being applied; it must neither apply the
    // back nor count it again.
    view->OnLeave();
    ASSERT_TRUE(app_->StepUntil([] { return UIViewManager::Instance().IsClosed("UIThemeView"); }, 120));
    EXPECT_EQ(themes_->backThemeResId, 12004);
    EXPECT_EQ(ThemeUsageStats::GetBackChangeCount(), 1);
    EXPECT_TRUE(UserBehaviourCounters::ThemeChanged());
    // The log covers both visits, so this also shows that a change of back alone isn't reported as
    // a change of board.
    EXPECT_FALSE(log_->Contains("change_background"));
    // The table is told to refresh its background on leaving, even though only the back is new.
    EXPECT_TRUE(themes_->shouldResetBg);
}

// The screens' events reach the catalogue with their page, and opening the detail view counts the
// preview before it is reported.
TEST_F(ThemeFlowTest, TheThemeScreensReportTheirEvents) {
    // Returns a condition for StepUntil, which asks it again after each step; the name is captured
    // by value because the outer call has ended by then.
    auto isOpen = [](const char* name) {
        return [name] { return UIViewManager::Instance().GetViewState(name) == UIViewState::Opened; };
    };
    std::vector<std::pair<std::string, std::string>> events;
    auto& services = GetThemeViewServices();
    auto forward = services.logEvent;
    // Records each event and passes it on to the hook that was there before, so the program still
    // reports as usual while the test listens.
    services.logEvent = [&events, forward](const std::string& e, const std::string& value) {
        events.push_back({e, value});
        if (forward) forward(e, value);
    };
    // Counts exact pairs of event and value, so a result of 1 also proves that nothing was
    // reported twice.
    auto seen = [&](const std::string& e, const std::string& value = "") {
        return std::count(events.begin(), events.end(), std::pair{e, value});
    };
    StartThemeEntry(OpenFromPage::Setting);
    ASSERT_TRUE(app_->StepUntil(isOpen("UIThemeView"), 300));
    app_->Step(3);
    EXPECT_EQ(seen("SettingThemeClicked"), 1);
    EXPECT_EQ(seen("ThemeViewed"), 1);
    EXPECT_EQ(seen("PageShow", "theme"), 1);

    // Taken before the view opens, so the check below shows exactly one more preview.
    const int previews = GamePrefsStore::GetPreviewClickTimes();
    UIViewManager::Instance().Open("UIThemeShowView");
    ASSERT_TRUE(app_->StepUntil(isOpen("UIThemeShowView"), 300));
    EXPECT_EQ(GamePrefsStore::GetPreviewClickTimes(), previews + 1);
    EXPECT_EQ(seen("ThemeShowViewClicked"), 1);
    EXPECT_EQ(seen("PageShow", "theme_detailpage"), 1);
    // The recording hook refers to the local list of events, so it must be gone before the test
    // returns.
    services.logEvent = forward;
}

// The preview stands over the table: it shows the selected board's own effect on its screen and,
// once closed, leaves nothing of it behind; the table's board effect shows again.
TEST_F(ThemeFlowTest, ThePreviewShowsTheBoardsEffectAndClosingGivesTheTableItsOwnBack) {
    ASSERT_NE(EnterFreePlay(), nullptr);
    ImpactManager& impacts = ImpactManager::Instance();
    ASSERT_TRUE(impacts.IsInitialised());
    engine::Node* tableLayer = CanvasChild("GameArea")->Find("Bg/ParticleBgLayer");
    ASSERT_NE(tableLayer, nullptr);
    ASSERT_TRUE(app_->StepUntil([&] { return impacts.Particles()->BackgroundInstance() != nullptr; }, 120))
        << "the starter board carries a particle";
    // A Ref turns empty when its node is destroyed, which a plain pointer couldn't show. The test
    // relies on this to tell a surviving effect from a new one.
    engine::Ref<engine::Node> tableParticle(impacts.Particles()->BackgroundInstance());

    auto& views = UIViewManager::Instance();
    // The message carries only the page it came from; the board travels through the shared
    // selection, which therefore has to be set before the view opens.
    auto preview = [&](int boardResId) {
        ThemeSelectionHelper::Instance().selectedBoardId = boardResId;
        views.Open("UIThemeShowView", std::make_shared<FromMsg>(OpenFromPage::Setting));
        EXPECT_TRUE(app_->StepUntil(
            [&] { return views.GetViewState("UIThemeShowView") == UIViewState::Opened; }, 300));
        app_->Step(10);  // the effect's asset arrives
        UIBaseView* v = views.GetView("UIThemeShowView");
        return v ? v->node() : nullptr;
    };
    // Leaves by the view's own cancel and steps two more frames after it has closed, so the table
    // can take its effect back before the next check.
    auto cancel = [&] {
        if (auto* v = dynamic_cast<UIThemeShowView*>(views.GetView("UIThemeShowView"))) v->OnCancel();
        EXPECT_TRUE(app_->StepUntil([&] { return views.IsClosed("UIThemeShowView"); }, 120));
        app_->Step(2);
    };

    // A board with an animation (won, so the screens list it): it plays on the preview, and goes
    // with it.
    ASSERT_TRUE(UserDataDB::Instance().PutUnlock(UnlockModel(13003, 2, ActivityMgr::Shown)));
    // The table shows a particle and the preview an animation, two kinds that can exist side by
    // side. That is why the table's particle is expected to live through the whole preview.
    engine::Node* screen = preview(13003);
    ASSERT_NE(screen, nullptr);
    engine::Ref<engine::Node> overlay(impacts.Anims()->Instance());
    ASSERT_TRUE(overlay) << "the board's animation shows on the preview";
    EXPECT_TRUE(overlay->IsChildOf(screen));
    EXPECT_EQ(impacts.Particles()->PreviewInstance(), nullptr);
    EXPECT_TRUE(tableParticle) << "the table's own particle is not the preview's";
    cancel();
    EXPECT_FALSE(overlay);
    EXPECT_EQ(impacts.Anims()->Instance(), nullptr);
    EXPECT_TRUE(tableParticle);

    // A table whose board plays an animation: the preview stops it, and it comes back after.
    auto wine = Refresh(Board(13003));
    ASSERT_TRUE(Settle(wine));
    ASSERT_TRUE(wine->ok);
    ASSERT_TRUE(app_->StepUntil([&] { return impacts.Anims()->Instance() != nullptr; }, 180));
    EXPECT_EQ(impacts.Particles()->BackgroundInstance(), nullptr) << "the old board's particle went";
    engine::Ref<engine::Node> tableOverlay(impacts.Anims()->Instance());
    ASSERT_TRUE(tableOverlay && tableOverlay->IsChildOf(tableLayer));
    preview(13005);
    // The animation manager offers a single instance, whereas particles have one for the table and
    // one for the preview. The table's animation therefore ends even though this preview's board
    // has no effect of its own.
    EXPECT_FALSE(tableOverlay) << "the preview covers the table's animation";
    EXPECT_EQ(impacts.Anims()->Instance(), nullptr);
    cancel();
    // A new instance appears after closing, since the old node was destroyed; it must hang on the
    // table's layer again, not on the closed screen.
    ASSERT_TRUE(app_->StepUntil([&] { return impacts.Anims()->Instance() != nullptr; }, 60));
    EXPECT_TRUE(impacts.Anims()->Instance()->IsChildOf(tableLayer));
    // Back to the particle board, so that the last part can compare the table's particle with the
    // preview's.
    auto deepBlue = Refresh(Board(13001));
    ASSERT_TRUE(Settle(deepBlue));
    ASSERT_TRUE(app_->StepUntil([&] { return impacts.Particles()->BackgroundInstance() != nullptr; }, 180));
    EXPECT_EQ(impacts.Anims()->Instance(), nullptr);

    // A board with a particle: the preview's own, on the top layer, stopped when it closes.
    screen = preview(13001);
    ASSERT_NE(screen, nullptr);
    engine::Ref<engine::Node> shown(impacts.Particles()->PreviewInstance());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->IsChildOf(screen));
    engine::Node* layer = screen->Find("TopParticleBgLayer");
    ASSERT_NE(layer, nullptr) << "the effect draws over the board, under the cards";
    // Siblings draw in order, so the place right after the board puts the effect above it and
    // below what follows.
    EXPECT_EQ(layer->GetSiblingIndex(), screen->Find("Bg")->GetSiblingIndex() + 1);
    cancel();
    EXPECT_FALSE(shown);
    EXPECT_EQ(impacts.Particles()->PreviewInstance(), nullptr);

    // A board without an effect shows none.
    screen = preview(13005);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(impacts.Particles()->PreviewInstance(), nullptr);
    EXPECT_EQ(impacts.Anims()->Instance(), nullptr);
    cancel();
    // The table's own particle is still there after two more previews have opened and closed.
    EXPECT_NE(impacts.Particles()->BackgroundInstance(), nullptr);
}

// Sent from the gift's toast, the new theme screen shows the kind of the gift while its lists
// load; the lists' starting tab follows. From the settings the gift does not count.
TEST_F(ThemeFlowTest, TheGiftsKindPicksTheTabWhileTheListsLoad) {
    auto* gifts = BackgroundGiftManager::Instance();
    ASSERT_NE(gifts, nullptr);
    // Type 1 is a card back, and it is stored as not yet shown. Marking the pending unlocks as
    // shown then makes it the last gift, which the theme screen looks up.
    ASSERT_TRUE(UserDataDB::Instance().PutUnlock(UnlockModel(12002, 1, ActivityMgr::NotShown)));
    ASSERT_TRUE(gifts->MarkPendingUnlocksShown());
    ASSERT_EQ(gifts->GetLastUnlockModel()->Type, 1);

    auto& views = UIViewManager::Instance();
    // Names the first of the three lists that is active. An empty text means that the view isn't
    // there or that none of its lists is showing.
    auto shownList = [&] {
        UIBaseView* v = views.GetView("UINewThemeView");
        for (const char* name : {"FrontScrollView", "BackScrollView", "BoardScrollView"})
            if (engine::Node* n = v ? v->node()->Find(name) : nullptr; n && n->activeSelf())
                return std::string(name);
        return std::string();
    };
    // The same gift stands behind both rounds, so a different tab can only come from the page the
    // screen was opened from.
    for (const OpenFromPage from : {OpenFromPage::Game, OpenFromPage::Setting}) {
        SCOPED_TRACE(from == OpenFromPage::Game ? "from the game" : "from the settings");
        themes_->isThemeDataLoaded = false;  // the lists wait up to half a second
        views.Open("UINewThemeView", std::make_shared<FromMsg>(from));
        ASSERT_TRUE(app_->StepUntil(
            [&] { return views.GetViewState("UINewThemeView") == UIViewState::Opened; }, 300));
        auto* view = dynamic_cast<UINewThemeView*>(views.GetView("UINewThemeView"));
        ASSERT_NE(view, nullptr);
        // The gift's tab shows only while the lists are loading. If they were ready already, the
        // checks below would be looking at the starting tab.
        ASSERT_FALSE(view->listsReady());
        if (from == OpenFromPage::Game) EXPECT_EQ(shownList(), "BackScrollView");
        else EXPECT_NE(shownList(), "BackScrollView");
        // Lets the waiting lists go ahead, so the switch to the starting tab happens at a moment
        // the test controls.
        themes_->isThemeDataLoaded = true;
        ASSERT_TRUE(app_->StepUntil([&] { return view->listsReady(); }, 120));
        EXPECT_EQ(shownList(), "BoardScrollView") << "the starting tab replaces the gift's";
        view->OnLeave();
        ASSERT_TRUE(app_->StepUntil([&] { return views.IsClosed("UINewThemeView"); }, 120));
        // Closes the settings view in both rounds, so that the next one and the teardown start
        // without it.
        views.Close("UISettingView");
        app_->Step(3);
    }
}

}  // namespace
}  // namespace sol::testing
