// The themes on the shipped data, headless: board changes that fail change nothing and still
// answer, the challenge mode keeps the free-play choice, video boards fall back to their still,
// the theme screen applies on leaving once, counting only real changes, and the screens report
// their events to the catalogue.
#include <algorithm>
#include <memory>

#include "core/player/user_behaviour_counters.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/canvas_group.h"
#include "engine/video/video_player.h"
#include "foundation/singleton_obj.h"
#include "launcher_fixture.h"
#include "resources/game_theme_manager.h"
#include "resources/theme_usage_stats.h"
#include "table/bg_animator_controller.h"
#include "table/game_area_controller.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/game_mode_switch.h"
#include "ui/ui_view_manager.h"
#include "ui/views/ui_theme_views.h"

namespace sol::testing {
namespace {

class LogLines : public ILog {
public:
    void Log(const std::string& m) override { lines.push_back(m); }
    void LogInfo(const std::string& m) override { lines.push_back(m); }
    void LogWarning(const std::string& m) override { lines.push_back(m); }
    void LogAssertion(const std::string& m) override { lines.push_back(m); }
    void LogError(const std::string& m) override { lines.push_back(m); }
    void LogFatal(int, const std::string& m) override { lines.push_back(m); }
    void LogException(const KPException& e) override { lines.push_back(e.message); }
    bool Contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

engine::Node* CanvasChild(const char* name) {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
    return canvas ? canvas->Find(name) : nullptr;
}

// The shipped program up to the main page, on a fresh player's data.
class ThemeFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        run_ = std::make_unique<WholeRun>("themes");
        app_ = std::make_unique<HeadlessApp>();
        ASSERT_TRUE(app_->ok);
        AppWiring::BuildFirstScreen();
        ASSERT_TRUE(app_->StepUntil(AppWiring::IsMainPageShown, 900));
        ASSERT_TRUE(app_->DismissStartupNotices());
        log_ = std::make_shared<LogLines>();
        KPLog::RegisterLog(log_);
        themes_ = GameThemeManager::Instance();
        ASSERT_NE(themes_, nullptr);
        ASSERT_TRUE(themes_->initDone);
    }
    void TearDown() override {
        GameModeState::Instance().PlayMode = PlayMode::Normal;
        SingletonObj::ReleaseAll();
        app_.reset();
        run_.reset();
    }

    BackgroundPtr Board(int resId) { return themes_->GetBackgroundByResId(resId); }

    struct Answer {
        bool called = false;
        bool ok = false;
    };
    std::shared_ptr<Answer> Refresh(BackgroundPtr b) {
        auto a = std::make_shared<Answer>();
        themes_->RefreshBoard(false, std::move(b), [a](bool ok) {
            a->called = true;
            a->ok = ok;
        });
        return a;
    }
    bool Settle(const std::shared_ptr<Answer>& a) {
        return app_->StepUntil([&] { return a->called; }, 600);
    }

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
    auto second = Refresh(Board(13006));
    ASSERT_TRUE(Settle(first));
    ASSERT_TRUE(Settle(second));
    EXPECT_TRUE(second->ok);
    EXPECT_EQ(themes_->currentBackground->id, 13006);
    EXPECT_EQ(GamePrefsStore::GetCardBoardTheme(2001), 2006);
    EXPECT_EQ(themes_->preBackground->id, first->ok ? 13005 : 13001);

    // A pooled board takes its sprite from the pool and still loads its bars.
    themes_->AddSpritePool(13005, themes_->GetBoardTheme());
    auto pooled = Refresh(Board(13005));
    ASSERT_TRUE(Settle(pooled));
    EXPECT_TRUE(pooled->ok);
    EXPECT_EQ(ThemeUsageStats::GetBoardUseCount(13005), first->ok ? 2 : 1);

    // A front pair that is null answers at once.
    bool frontAnswered = false;
    themes_->RefreshFront(nullptr, [&] { frontAnswered = true; });
    EXPECT_TRUE(frontAnswered);
}

TEST_F(ThemeFlowTest, TheNinthPooledSpriteDropsTheOldestFour) {
    themes_->ClearBackgroundCache();
    const auto sprite = themes_->GetBoardTheme();
    for (int i = 1; i <= 9; ++i) themes_->AddSpritePool(13000 + i, sprite);
    themes_->AddSpritePool(13009, sprite);  // already there
    themes_->AddSpritePool(13010, nullptr);
    std::vector<int> ids;
    for (const auto& e : themes_->spritePool) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int>{13005, 13006, 13007, 13008, 13009}));
    EXPECT_EQ(themes_->GetBackgroundSpriteFromPool(13001), nullptr);
}

TEST_F(ThemeFlowTest, TheChallengeBoardChangesWithoutTouchingTheFreePlayChoice) {
    GameModeState::Instance().PlayMode = PlayMode::Chapter;
    const int changes = ThemeUsageStats::GetBoardChangeCount();
    auto a = Refresh(Board(13005));
    ASSERT_TRUE(Settle(a));
    EXPECT_TRUE(a->ok);
    EXPECT_EQ(themes_->chapterBackground->id, 13005);
    EXPECT_EQ(themes_->GetCurrentBackground()->id, 13005);
    EXPECT_EQ(themes_->currentBackground->id, 13001);
    EXPECT_EQ(GamePrefsStore::GetCardBoardTheme(2001), 2001);
    EXPECT_EQ(ThemeUsageStats::GetBoardChangeCount(), changes);
    GameModeState::Instance().PlayMode = PlayMode::Normal;
}

TEST_F(ThemeFlowTest, TheRandomChangeSaysSoWhenOnlyTheCurrentBoardIsOwned) {
    for (int id : {13005, 13006}) UserDataDB::Instance().PutUnlock(UnlockModel(id, 2, 0));
    EXPECT_FALSE(themes_->ChangeBoardAtRandom({}));
    EXPECT_TRUE(log_->Contains("no more theme could be changed"));
    for (int id : {13005, 13006}) UserDataDB::Instance().PutUnlock(UnlockModel(id, 2, 1));
    bool answered = false;
    EXPECT_TRUE(themes_->ChangeBoardAtRandom([&](bool) { answered = true; }));
    ASSERT_TRUE(app_->StepUntil([&] { return answered; }, 600));
    EXPECT_NE(themes_->currentBackground->id, 13001);
}

TEST_F(ThemeFlowTest, AVideoBoardPlaysBehindTheCardsAndADamagedOneShowsItsStill) {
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
    ASSERT_TRUE(app_->StepUntil([&] { return !bg->waitingForVideo(); }, 2 * 60 + 10));
    EXPECT_FALSE(bg->videoShowing());
    EXPECT_EQ(bg->frontLayer()->sprite, themes_->GetBoardTheme());
    auto* group = bg->frontLayer()->node()->GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group ? group->alpha : 1.f, 1.f);
    EXPECT_TRUE(log_->Contains("shows its still"));

    // A path out of the package folder is refused the same way.
    broken->resPath = "../..";
    broken->resName = "etc/passwd";
    table->ResetBgAppearance(false);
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
    auto alpha = [](engine::Image* layer) {
        auto* g = layer->node()->GetComponent<engine::CanvasGroup>();
        return g ? g->alpha : 1.f;
    };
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
    change(13005, "StaticToStatic");
    EXPECT_EQ(bg->frontLayer()->sprite, themes_->GetBoardTheme());
    EXPECT_FLOAT_EQ(alpha(bg->frontLayer()), 1.f);

    change(13006, "StaticToVideo");
    EXPECT_TRUE(bg->videoShowing());
    EXPECT_FLOAT_EQ(alpha(bg->frontLayer()), 0.f);

    change(13005, "VideoToStatic");
    EXPECT_FALSE(bg->videoShowing());
    EXPECT_FALSE(bg->videoPlayer()->isPlaying());
    EXPECT_FLOAT_EQ(alpha(bg->frontLayer()), 1.f);
    EXPECT_EQ(bg->frontLayer()->sprite, themes_->GetBoardTheme());
}

TEST_F(ThemeFlowTest, LeavingTheThemeScreenAppliesOnceAndCountsOnlyRealChanges) {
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
    view->pickedBackThemeId = 1004;
    view->OnLeave();
    view->OnLeave();
    ASSERT_TRUE(app_->StepUntil([] { return UIViewManager::Instance().IsClosed("UIThemeView"); }, 120));
    EXPECT_EQ(themes_->backThemeResId, 12004);
    EXPECT_EQ(ThemeUsageStats::GetBackChangeCount(), 1);
    EXPECT_TRUE(UserBehaviourCounters::ThemeChanged());
    EXPECT_FALSE(log_->Contains("change_background"));
    EXPECT_TRUE(themes_->shouldResetBg);
}

// The screens' events reach the catalogue with their page, and opening the detail view counts the
// preview before it is reported.
TEST_F(ThemeFlowTest, TheThemeScreensReportTheirEvents) {
    auto isOpen = [](const char* name) {
        return [name] { return UIViewManager::Instance().GetViewState(name) == UIViewState::Opened; };
    };
    std::vector<std::pair<std::string, std::string>> events;
    auto& services = GetThemeViewServices();
    auto forward = services.logEvent;
    services.logEvent = [&events, forward](const std::string& e, const std::string& value) {
        events.push_back({e, value});
        if (forward) forward(e, value);
    };
    auto seen = [&](const std::string& e, const std::string& value = "") {
        return std::count(events.begin(), events.end(), std::pair{e, value});
    };
    StartThemeEntry(OpenFromPage::Setting);
    ASSERT_TRUE(app_->StepUntil(isOpen("UIThemeView"), 300));
    app_->Step(3);
    EXPECT_EQ(seen("SettingThemeClicked"), 1);
    EXPECT_EQ(seen("ThemeViewed"), 1);
    EXPECT_EQ(seen("PageShow", "theme"), 1);

    const int previews = GamePrefsStore::GetPreviewClickTimes();
    UIViewManager::Instance().Open("UIThemeShowView");
    ASSERT_TRUE(app_->StepUntil(isOpen("UIThemeShowView"), 300));
    EXPECT_EQ(GamePrefsStore::GetPreviewClickTimes(), previews + 1);
    EXPECT_EQ(seen("ThemeShowViewClicked"), 1);
    EXPECT_EQ(seen("PageShow", "theme_detailpage"), 1);
    services.logEvent = forward;
}

}  // namespace
}  // namespace sol::testing
