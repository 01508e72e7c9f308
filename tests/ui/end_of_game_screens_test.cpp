/*
 * Drives the end-of-round views through the fixture's view manager and checks what they show and
 * which calls they make. SetUp resets the process-wide singletons, then installs fakes for the
 * table, questionnaire, gifts, config and table mode; the first three write into one shared
 * ordered log. A test sets the fakes' switches and the player's experience first, then opens a
 * view by name, moves time on with Frames or Seconds, and injects clicks or the back key. It then
 * reads the nodes' texts and compares the log, often as a whole, so the order of calls counts as
 * much as their presence.
 */
#include <cmath>
#include <limits>

#include "core/game/game_session_data.h"
#include "core/player/player_level_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/player/sqlite_connection_cache.h"
#include "core/player/user_behaviour_counters.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/app_actions_helper.h"
#include "ui/game_end_services.h"
#include "ui/table_prompt_queue.h"
#include "ui/views/ui_fly_anim_skip_view.h"
#include "ui/views/ui_game_end_prompts.h"
#include "ui/views/ui_upgrade_view.h"
#include "ui/views/ui_winning_deal_view.h"
#include "ui/views/ui_winning_page.h"
#include "ui/views/upgrade_progress.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using sol::NewGameMode;
using sol::UpgradeProgress;

// What the screens asked of the table, the questionnaire and the gifts, in order.
struct Calls {
    // One entry per call, so a test can compare a whole sequence with ==, and an extra or swapped
    // call fails just as an absent one does.
    std::vector<std::string> log;
    bool Has(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }
    int Count(const std::string& s) const { return static_cast<int>(std::count(log.begin(), log.end(), s)); }
};

// Table commands have no effect beyond their log entry: StartNewGame deals nothing and changes no
// game state. The mode's name is part of the entry, so "StartNewGame Deal" and "StartNewGame
// Replay" count as different calls.
class FakeTable : public sol::IGameEndTable {
public:
    explicit FakeTable(Calls& c) : c_(c) {}
    void StartNewGame(NewGameMode m) override {
        c_.log.push_back("StartNewGame " + std::string(sol::EnumName(m)));
    }
    void OnGameNoMoveMoveNewGame() override { c_.log.push_back("OnGameNoMoveMoveNewGame"); }
    void OnGameNoMoreMoveBack() override { c_.log.push_back("OnGameNoMoreMoveBack"); }
    void OnFlyCardAnimationEnd() override { c_.log.push_back("OnFlyCardAnimationEnd"); }
    void SkipWinAnim() override { c_.log.push_back("SkipWinAnim"); }
    void CloseBottomMenu() override { c_.log.push_back("CloseBottomMenu"); }

private:
    // A reference, because the fakes write into the fixture's single Calls object; that object has
    // to outlive them.
    Calls& c_;
};

class FakeQuestionnaire : public sol::IQuestionnaire {
public:
    explicit FakeQuestionnaire(Calls& c) : c_(c) {}
    // The question itself is not logged. A close chain that asks and gets false therefore leaves
    // no trace of the questionnaire in the log.
    bool CheckInvestigationState() override { return due; }
    // The continuation is dropped and never run, so whatever the caller wanted to do after the
    // questionnaire does not happen. That is why the case with a due questionnaire expects a
    // single entry and no StartNewGame.
    void OpenInvestigationView(sol::OpenFromPage, NewGameMode kind, std::function<void()>) override {
        c_.log.push_back("Questionnaire " + std::string(sol::EnumName(kind)));
    }
    void NoteWinningAmount() override {}
    bool due = false;

private:
    Calls& c_;
};

class FakeGifts : public sol::IBackgroundGifts {
public:
    explicit FakeGifts(Calls& c) : c_(c) {}
    // A fixed number that comes back in the log: "CheckWinningAmount 7 ..." shows that the caller
    // passed on this value and not one of its own.
    int GetWinningAmount() override { return 7; }
    // The check is logged before it answers, so it appears whether or not a gift is due. The
    // suffix keeps the two ways of asking apart: the win page's close chain asks with the
    // threshold, the prompt queue without it ("any").
    bool CheckWinningAmount(int wins, bool byThreshold) override {
        c_.log.push_back("CheckWinningAmount " + std::to_string(wins) +
                         (byThreshold ? " threshold" : " any"));
        return due;
    }
    void SendGift(NewGameMode kind, bool) override {
        c_.log.push_back("SendGift " + std::string(sol::EnumName(kind)));
    }
    void PushNewResourceLoadedMessageBox() override { c_.log.push_back("GiftNotice"); }
    void AddWinningDraw() override {}
    std::optional<sol::UnlockModel> GetLastUnlockModel() const override { return std::nullopt; }
    bool due = false;

private:
    Calls& c_;
};

// Config values that a test can set by key. A key that was not set gives back the caller's own
// default, so a test only has to name the settings it depends on.
class Config : public sol::DefaultConfigValues {
public:
    int GetInt(std::string_view key, int d) const override {
        // The map compares std::string keys only, so the string_view has to be turned into a
        // string for the lookup.
        auto it = ints.find(std::string(key));
        return it == ints.end() ? d : it->second;
    }
    std::string GetString(std::string_view key, std::string_view d) const override {
        auto it = texts.find(std::string(key));
        return it == texts.end() ? std::string(d) : it->second;
    }
    std::map<std::string, int> ints;
    std::map<std::string, std::string> texts;
};

// Adds nothing to its base; tests switch between challenge and traditional play through the
// inherited mode field.
class FakeTableMode : public sol::BasicTableService {};

class EndOfGameScreensTest : public UITest {
protected:
    // The singletons outlive a single test, so each one used here is reset before the fakes go in.
    // The database and its connection cache are both reset before Init, so that Init does not work
    // with a connection from an earlier test.
    void SetUp() override {
        UITest::SetUp();
        sol::UserDataDB::ResetForTests();
        sol::SqliteConnectionCache::ResetForTests();
        // A fatal failure here leaves SetUp and the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(sol::UserDataDB::Instance().Init("1.0.0"));
        sol::GameSessionData::ResetForTests();
        sol::SolitaireGameTableInfo::ResetForTests();
        sol::PlayerLevelManager::ResetForTests();
        // A flat 100 per level keeps the sums in the tests easy: 80 plus a gain of 145 is 225,
        // which is two levels and a rest of 25.
        sol::PlayerLevelManager::SetLevelExpSource([](int) { return 100; });
        sol::UIWinningPage::ResetForTests();
        sol::TablePromptQueue::Instance().ResetForTests();
        config_ = std::make_shared<Config>();
        sol::CoreServices::SetConfig(config_);
        mode_ = std::make_shared<FakeTableMode>();
        sol::CoreServices::SetTable(mode_);
        // The fixture keeps its own pointers to the fakes whose switches are changed during a
        // test. The table fake has no switches, so it is handed over without one.
        questionnaire_ = std::make_shared<FakeQuestionnaire>(calls_);
        gifts_ = std::make_shared<FakeGifts>(calls_);
        sol::GameEndServices::SetTable(std::make_shared<FakeTable>(calls_));
        sol::GameEndServices::SetQuestionnaire(questionnaire_);
        sol::GameEndServices::SetGifts(gifts_);
        // Analytics events go to a list of their own, so they do not disturb the exact comparisons
        // of calls_.log.
        sol::UIHooks::Get().logEvent = [this](const std::string& e) { events_.push_back(e); };
    }
    // The game-end services are reset first, while calls_, which their fakes refer to, is still
    // alive. The experience source is taken out as well, so the flat 100 does not carry over into
    // other tests, and the base fixture goes last.
    void TearDown() override {
        sol::GameEndServices::ResetForTests();
        sol::PlayerLevelManager::SetLevelExpSource(nullptr);
        sol::PlayerLevelManager::ResetForTests();
        sol::UserDataDB::ResetForTests();
        sol::SqliteConnectionCache::ResetForTests();
        sol::GameSessionData::ResetForTests();
        UITest::TearDown();
    }

    // The player at `level` with `exp` before the win, then the win's experience.
    void Player(int level, int exp, int gain) {
        // The stored row is read, changed in two fields and written back, so its other columns
        // keep their values.
        sol::UserDataDB& db = sol::UserDataDB::Instance();
        sol::PlayerModel row = db.GetPlayer();
        row.level = level;
        row.exp = exp;
        db.SavePlayer(row);
        // Init has to come after the save and before the gain, so that the manager starts from the
        // row just written and the win's experience is added on top. With a gain of 0,
        // GainExperience is not called at all.
        sol::PlayerLevelManager::Instance().Init();
        if (gain > 0) sol::PlayerLevelManager::Instance().GainExperience(gain);
    }
    void ClickAt(engine::Node* n) {
        // A fatal assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_NE(n, nullptr);
        // The click goes in by screen position and not straight to a handler, so the event system
        // decides which node gets it. The frame after it lets the view react.
        engine::EventSystem::Instance().InjectClick(n->Position());
        Frames(1);
    }
    template <class V>
    V* View(const char* name) {
        // The cast gives null when the view under that name is of another type, which is why
        // callers assert on the result before using it.
        return dynamic_cast<V*>(vm().GetView(name));
    }
    sol::UIWinningPage* OpenWinPage() {
        vm().Open("UIWinningPage");
        Frames(1);
        return View<sol::UIWinningPage>("UIWinningPage");
    }
    std::string Text(engine::Node* root, const char* path) {
        engine::Node* n = root->Find(path);
        auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }

    // Declared before the fakes' pointers, so it is destroyed after them; the fakes hold a
    // reference to it.
    Calls calls_;
    std::vector<std::string> events_;
    std::shared_ptr<Config> config_;
    std::shared_ptr<FakeTableMode> mode_;
    std::shared_ptr<FakeQuestionnaire> questionnaire_;
    std::shared_ptr<FakeGifts> gifts_;
};

// --- the level bar ----------------------------------------------------------------------------

struct BarCase {
    const char* name;
    UpgradeProgress::Levels levels;
    float speed;
    float expectDuration;   // -1 when none
    int expectLevelFrames;  // one-level callbacks
    // The finish callback must come within this range of frames. A maximum of 0 marks a broken
    // case, where it has to fire inside StartProgress, before the first Step.
    int expectFinishFrameMin, expectFinishFrameMax;
    float expectEnd;
};

TEST_F(EndOfGameScreensTest, LevelBarDurationLevelsAndEnd) {
    const float T = 2.f;  // a full bar at speed 1
    // From 0.2 to 0.5 is 0.3 of a bar in about 30 steps, so a step moves about 0.01. The duration
    // for two levels counts the rest of the first bar, one full bar and the end part: 0.2 + 1 +
    // 0.25. The frames do not follow it: about 20 steps fill the first 0.2, then both levels and
    // the end ratio take one frame each, which gives about 22.
    const BarCase cases[] = {
        {"0.2 to 0.5", {1, 20, 100, 1, 50, 100, 0}, 1.f, 0.3f * T, 0, 29, 31, 0.5f},
        {"two levels 0.8 to 0.25",
         {1, 80, 100, 3, 25, 100, 2},
         1.f,
         T * (1 + 0.2f + 0.25f),
         2,
         21,
         23,
         0.25f},
        {"equal ratios", {2, 40, 100, 2, 40, 100, 0}, 1.f, -1.f, 0, 1, 1, 0.4f},
        {"zero need", {1, 20, 0, 1, 50, 100, 0}, 1.f, -1.f, 0, 0, 0, 0.f},
        {"negative experience", {1, -5, 100, 1, 50, 100, 0}, 1.f, -1.f, 0, 0, 0, 0.f},
        {"missing end need", {1, 20, 100, 2, 5, -1, 1}, 1.f, -1.f, 0, 0, 0, 0.f},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* n = engine::Node::Create(c.name, uiArea_);
        auto* image = n->AddComponent<engine::Image>();
        auto* bar = n->AddComponent<UpgradeProgress>();
        std::vector<std::pair<int, int>> levelFrames;
        // Neither -1 nor -100 is an expected result, so a finish callback that never fires fails
        // the checks. While frame is still 0, StartProgress is running, and callbacks that fire
        // inside it record 0.
        int finishFrame = -1, finishLevel = -100, frame = 0;
        // The callbacks hold references to this pass's local variables, so the bar must not fire
        // them once the pass is over.
        bar->SetUpgradeOneLevelCallback([&](int l) { levelFrames.push_back({frame, l}); });
        bar->SetUpgradeFinishCallback([&](int l) {
            finishFrame = frame;
            finishLevel = l;
        });
        const float t = bar->StartProgress(image, c.speed, UpgradeProgress::ProgressType::Circle, c.levels);
        EXPECT_NEAR(t, c.expectDuration, 1e-4f);
        // Step is called by hand, which makes the frame count exact. The limit of 200 turns a bar
        // that never stops into a failed range check instead of an endless loop.
        for (frame = 1; frame <= 200 && bar->IsRunning(); ++frame) bar->Step();
        if (c.expectFinishFrameMax == 0) {
            // Broken ratios end at once through the finish callback with the kept end level.
            EXPECT_EQ(finishFrame, 0);
            EXPECT_EQ(finishLevel, 0);
            EXPECT_FALSE(bar->IsRunning());
            engine::Destroy(n);
            continue;
        }
        EXPECT_GE(finishFrame, c.expectFinishFrameMin);
        EXPECT_LE(finishFrame, c.expectFinishFrameMax);
        EXPECT_EQ(finishLevel, c.levels.startLevel + c.levels.levelsGained);
        // Fatal, because the checks below index into levelFrames.
        ASSERT_EQ(static_cast<int>(levelFrames.size()), c.expectLevelFrames);
        if (c.expectLevelFrames == 2) {
            EXPECT_EQ(levelFrames[1].first, levelFrames[0].first + 1) << "levels on consecutive frames";
            EXPECT_EQ(finishFrame, levelFrames[1].first + 1) << "then the end ratio on the next frame";
            EXPECT_EQ(levelFrames[0].second, 2);
            EXPECT_EQ(levelFrames[1].second, 3);
        }
        EXPECT_NEAR(image->fillAmount, c.expectEnd, 1e-5f);
        engine::Destroy(n);
    }
}

TEST_F(EndOfGameScreensTest, LevelBarSkipJumpsToTheLevelEndOrTheEndRatio) {
    engine::Node* n = engine::Node::Create("bar", uiArea_);
    auto* image = n->AddComponent<engine::Image>();
    auto* bar = n->AddComponent<UpgradeProgress>();
    // One level gained, from 0.8 on level 1 to 0.3 on level 2. A skip moves only to the end of the
    // current level, so two skips with a Step between them are needed to get to the end, and the
    // level change in between is still made.
    bar->StartProgress(image, 1.f, UpgradeProgress::ProgressType::Circle, {1, 80, 100, 2, 30, 100, 1});
    bar->SkipAnim();
    EXPECT_FLOAT_EQ(bar->Position(), 1.f) << "before the end level: a full bar";
    bar->Step();
    EXPECT_EQ(bar->CurrentLevel(), 2);
    bar->SkipAnim();
    EXPECT_FLOAT_EQ(bar->Position(), 0.3f) << "on the end level: the end ratio";
}

// --- the win page -----------------------------------------------------------------------------

TEST_F(EndOfGameScreensTest, WinPageTitleAndBestValuesFollowTheLastRound) {
    sol::GamePrefsStore::SetDrawOne(false);
    sol::GamePrefsStore::SetVegas(true);
    // A Vegas draw-three round with no win recorded for the combination yet.
    sol::UserDataDB::Instance().AddRound({0, 5}, 3, 1, 52, 100, 80, "2026-12-30", 1);
    auto* page = OpenWinPage();
    ASSERT_NE(page, nullptr);
    Frames(2);
    engine::Node* root = page->node();
    EXPECT_EQ(Text(root, "WinningView/Panel/Title"), rows_[102024].zh_CN);
    EXPECT_EQ(Text(root, "WinningView/Panel/Moves/Best"), "0");
    EXPECT_EQ(Text(root, "WinningView/Panel/Time/Best"), "00:00");
    EXPECT_EQ(Text(root, "WinningView/Panel/Date").size(), 8u);  // MM/dd/yy

    // No round row at all: draw one and classic.
    const sol::WinningViewData none = [] {
        sol::UserDataDB::ResetForTests();
        sol::SqliteConnectionCache::ResetForTests();
        return sol::WinningViewData::Read();
    }();
    EXPECT_TRUE(none.drawOne);
    EXPECT_FALSE(none.vegas);
    EXPECT_EQ(none.titleId, 102023);
}

TEST_F(EndOfGameScreensTest, RingOfAGainWithoutLevelShrinksAndShowsTheButtonsAfterOneSecond) {
    config_->ints["player_level_switch"] = 1;
    Player(1, 20, 30);
    // The light grows by 0.3 times the gained share of the level: 30 of 100 gives 1 + 0.3 * 0.3 =
    // 1.09. The share stops at 1, so 300 of 100 gives 1.3, and a level change gives 1.3 whatever
    // the gain.
    EXPECT_NEAR(sol::UIWinningView::LightScale(false, 30, 100), 1.09f, 1e-5f);
    EXPECT_FLOAT_EQ(sol::UIWinningView::LightScale(true, 30, 100), 1.3f);
    EXPECT_FLOAT_EQ(sol::UIWinningView::LightScale(false, 300, 100), 1.3f);
    auto* page = OpenWinPage();
    ASSERT_NE(page, nullptr);
    sol::UIWinningView* panel = page->Panel();
    EXPECT_FALSE(panel->IsLevelChanged());
    EXPECT_NEAR(panel->Ring()->fillAmount, 0.2f, 1e-5f) << "the kept values from before the win";
    // The start clip, then the ring from 0.2 to 0.5 (about 30 frames).
    int ringFrames = 0;
    float maxScale = 1.f;
    for (int i = 0; i < 300 && !(panel->Progress() && !panel->Progress()->IsRunning() && ringFrames > 0);
         ++i) {
        Frames(1);
        if (panel->Progress() && panel->Progress()->IsRunning()) ++ringFrames;
        maxScale = std::max(maxScale, panel->LightCircle()->rect().scale.x);
    }
    EXPECT_NEAR(ringFrames, 30, 2);
    EXPECT_NEAR(panel->Ring()->fillAmount, 0.5f, 1e-5f);
    EXPECT_NEAR(maxScale, 1.09f, 0.02f);
    // The label shows what the win brought, 30, and not the new total of 50.
    EXPECT_EQ(Text(page->node(), "WinningView/Ring/Exp"), "30");
    EXPECT_FALSE(panel->SkipMask()->activeSelf());
    EXPECT_EQ(sol::PlayerLevelManager::Instance().Exp(), 50) << "reloaded at the end of the ring";
    engine::Node* buttons = page->node()->Find("Buttons");
    // The two waits enclose the one-second delay: hidden at 0.9 s, shown by 1.2 s.
    Seconds(0.9);
    EXPECT_FALSE(buttons->activeSelf());
    Seconds(0.3);
    EXPECT_TRUE(buttons->activeSelf()) << "UpgradeWinEnd one second after the ring";
    EXPECT_NEAR(panel->LightCircle()->rect().scale.x, 1.f, 1e-3f) << "the light shrank back within 0.7 s";
    EXPECT_TRUE(std::find(events_.begin(), events_.end(), "WinAniViewed") != events_.end());
}

TEST_F(EndOfGameScreensTest, TwoLevelsTappedTwiceEndAtOnceAndTheLaterStepStaysSilent) {
    config_->ints["player_level_switch"] = 1;
    Player(1, 80, 145);  // 225: level 2 with 125, level 3 with 25
    auto* page = OpenWinPage();
    ASSERT_NE(page, nullptr);
    sol::UIWinningView* panel = page->Panel();
    EXPECT_TRUE(panel->IsLevelChanged());
    // The start clip comes before the ring, so the first tap has to wait until the ring runs;
    // tapping earlier would test a different step.
    for (int i = 0; i < 120 && !(panel->Progress() && panel->Progress()->IsRunning()); ++i) Frames(1);
    ASSERT_TRUE(panel->Progress() && panel->Progress()->IsRunning());
    EXPECT_TRUE(panel->SkipMask()->activeSelf());
    // Only changes of the label are stored. The list therefore proves that level 2 was shown on
    // the way to 3, even though the tap cuts the ring short.
    std::vector<std::string> levels{Text(page->node(), "WinningView/Ring/Level")};
    panel->BgButtonClick();
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        std::string l = Text(page->node(), "WinningView/Ring/Level");
        if (l != levels.back()) levels.push_back(l);
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(panel->Progress()->IsRunning()) << "the first tap finishes the ring within a few frames";
    EXPECT_TRUE(panel->LightBack()->activeSelf());
    EXPECT_TRUE(panel->HasRoundLight());
    engine::Node* buttons = page->node()->Find("Buttons");
    EXPECT_FALSE(buttons->activeSelf());
    panel->BgButtonClick();
    Frames(2);
    EXPECT_TRUE(buttons->activeSelf()) << "the second tap ends at once";
    EXPECT_TRUE(panel->IsSkipped());
    EXPECT_FALSE(panel->HasRoundLight());
    panel->BgButtonClick();  // a third tap does nothing
    // Long enough for the delayed 3-second step to run after the early end. It clears the skipped
    // flag, and the buttons have to stay as the second tap left them.
    Seconds(3.2);
    EXPECT_FALSE(panel->IsSkipped()) << "the 3-second step ran, without a trigger of its own";
    EXPECT_TRUE(buttons->activeSelf());
}

TEST_F(EndOfGameScreensTest, NoExperienceStillBringsTheButtons) {
    config_->ints["player_level_switch"] = 1;
    // With nothing gained there is no experience for the ring to show, and the buttons must still
    // appear within 2.5 seconds.
    Player(1, 20, 0);
    auto* page = OpenWinPage();
    ASSERT_NE(page, nullptr);
    Seconds(2.5);
    EXPECT_TRUE(page->node()->Find("Buttons")->activeSelf());
}

// --- the close chain ------------------------------------------------------------------------

TEST_F(EndOfGameScreensTest, WinPageCloseChain) {
    struct Case {
        const char* name;
        const char* button;  // null: the back key
        bool questionnaire, gift;
        std::vector<std::string> expect;
    };
    // The order is questionnaire, gift, new game, and the first one that is due ends the chain. A
    // due questionnaire means the gifts are not even asked, and a due gift is sent in place of
    // StartNewGame. The pressed button sets the kind that is passed along; the back key counts as
    // Deal.
    const Case cases[] = {
        {"replay, questionnaire due", "Buttons/BtnReplay", true, false, {"Questionnaire Replay"}},
        {"new deal, gift due",
         "Buttons/BtnNewDeal",
         false,
         true,
         {"CheckWinningAmount 7 threshold", "SendGift Deal"}},
        {"replay, nothing due",
         "Buttons/BtnReplay",
         false,
         false,
         {"CheckWinningAmount 7 threshold", "StartNewGame Replay"}},
        {"back key before any button",
         nullptr,
         false,
         false,
         {"CheckWinningAmount 7 threshold", "StartNewGame Deal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page keeps static state between openings, so each case resets it to start like a
        // first opening.
        sol::UIWinningPage::ResetForTests();
        calls_.log.clear();
        questionnaire_->due = c.questionnaire;
        gifts_->due = c.gift;
        auto* page = OpenWinPage();
        ASSERT_NE(page, nullptr);
        Seconds(1.0);
        if (c.button) {
            ClickAt(page->node()->Find(c.button));
        } else {
            PressBack();
        }
        Frames(2);
        EXPECT_FALSE(vm().IsLoaded("UIWinningPage"));
        EXPECT_EQ(calls_.log, c.expect);
    }
}

// --- the level-up view ------------------------------------------------------------------------

TEST_F(EndOfGameScreensTest, LevelUpViewClosesIntoTheWinPage) {
    struct Case {
        int exp, gain;
        double closesAfter;  // seconds from the bar's end, at least
    };
    for (const Case& c : {Case{20, 30, 3.0}, Case{80, 145, 6.0}}) {
        SCOPED_TRACE(c.gain);
        // The level-up view opens the win page when it closes, so the previous pass left one
        // behind. Without this the last check could pass on the old page.
        vm().Close("UIWinningPage");
        Frames(2);
        Player(1, c.exp, c.gain);
        vm().Open("UIUpgradeView");
        Frames(1);
        auto* view = View<sol::UIUpgradeView>("UIUpgradeView");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->ExpProgressText()->text, std::to_string(c.exp) + "/100");
        // Waits until the first bar exists and has stopped, since closesAfter is counted from
        // there.
        for (int i = 0; i < 600 && !(view->Bar1() && !view->Bar1()->IsRunning()); ++i) Frames(1);
        ASSERT_NE(view->Bar1(), nullptr);
        view->TryClose();  // a skip before it may close does nothing (with a level gained)
        if (c.gain == 145) EXPECT_TRUE(vm().IsLoaded("UIUpgradeView"));
        Seconds(c.closesAfter - 0.2);
        // Only the case with levels gained has to be open still. Without a new level, the TryClose
        // above may already have closed the view, so that case is let through. For the gain of 145
        // the two waits check at 5.8 and 6.3 seconds.
        EXPECT_TRUE(vm().IsLoaded("UIUpgradeView") || c.gain != 145);
        Seconds(0.5);
        EXPECT_FALSE(vm().IsLoaded("UIUpgradeView"));
        EXPECT_TRUE(vm().IsLoaded("UIWinningPage"));
    }
    // 0.333 * 120 is 39.96 and shows as 40, so the value is not cut off; a ratio above 1 stops at
    // the full need.
    EXPECT_EQ(sol::UIUpgradeView::ExpLabel(0.333f, 120), "40/120");
    EXPECT_EQ(sol::UIUpgradeView::ExpLabel(1.4f, 120), "120/120");
}

// --- the skip view ----------------------------------------------------------------------------

TEST_F(EndOfGameScreensTest, SkipViewKindAndButtonSize) {
    EXPECT_EQ(sol::UIFlyAnimSkipView::StyleFromText("button"), sol::TriggerKind::button);
    EXPECT_EQ(sol::UIFlyAnimSkipView::StyleFromText("screen"), sol::TriggerKind::screen);
    // A text that is neither kind, such as "both", falls back to the whole screen.
    EXPECT_EQ(sol::UIFlyAnimSkipView::StyleFromText("both"), sol::TriggerKind::screen);
    // Two and four characters share the smallest size. Larger buttons keep its proportions: 316 *
    // 82 / 228 is 113.65. The expected heights are rounded, hence the wider tolerance for y.
    const std::pair<int, engine::Vec2> sizes[] = {
        {2, {228, 82}}, {4, {228, 82}}, {6, {316, 113.65}}, {12, {404, 145.3}}};
    for (const auto& [chars, size] : sizes) {
        const engine::Vec2 got = sol::UIFlyAnimSkipView::SkipButtonSize(chars);
        EXPECT_FLOAT_EQ(got.x, size.x) << chars;
        EXPECT_NEAR(got.y, size.y, 0.05f) << chars;
    }
    // The kind is set before the view opens, because the checks right after opening already expect
    // the button shown and the ground panel hidden. The next test leaves the key unset and gets
    // the screen kind.
    config_->texts["flycard_skip_type"] = "button";
    sol::GameSessionData::Instance().SetPlayState(sol::GamePlayState::FINISH_ANIMATION);
    vm().Open("UIFlyAnimSkipView");
    Frames(1);
    auto* view = View<sol::UIFlyAnimSkipView>("UIFlyAnimSkipView");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->SkipBtn()->activeSelf());
    EXPECT_FALSE(view->GroundPanel()->activeSelf());
    EXPECT_FLOAT_EQ(view->SkipBtn()->rect().sizeDelta.x, 228.f) << "the label 跳过/Skip is short";
    engine::EventSystem::Instance().InjectClick({100, 100});  // beside the button
    Frames(1);
    EXPECT_FALSE(view->IsSkipped());
    ClickAt(view->SkipBtn());
    EXPECT_TRUE(view->IsSkipped());
}

TEST_F(EndOfGameScreensTest, TwoSkipTapsInOneFrameSkipOnceAndEndOnce) {
    sol::GameSessionData::Instance().SetPlayState(sol::GamePlayState::FINISH_ANIMATION);
    vm().Open("UIFlyAnimSkipView");
    Frames(1);
    auto* view = View<sol::UIFlyAnimSkipView>("UIFlyAnimSkipView");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GroundPanel()->activeSelf());
    // The handlers are called directly because ClickAt runs a frame after each click, and these
    // taps must fall within the same one.
    view->_groundPanelOnClick();
    view->_groundPanelOnClick();
    view->_skipBtnOnClick();  // the button is not the kind here
    // The skip is passed on at once, while the end of the animation follows between 0.3 and 0.5
    // seconds later. Each is logged once in spite of three taps.
    Seconds(0.3);
    EXPECT_EQ(calls_.log, std::vector<std::string>{"SkipWinAnim"});
    Seconds(0.2);
    EXPECT_EQ(calls_.log, (std::vector<std::string>{"SkipWinAnim", "OnFlyCardAnimationEnd"}));
    EXPECT_TRUE(sol::SolitaireGameTableInfo::Instance().IsSkipFlycardAnimation);
    PressBack();
    EXPECT_TRUE(vm().IsLoaded("UIFlyAnimSkipView")) << "the back key does not skip";
}

// --- the prompts ------------------------------------------------------------------------------

TEST_F(EndOfGameScreensTest, FailViewButtonsAndNoBackKey) {
    vm().Open("UIFailView");
    Seconds(0.5);
    PressBack();
    ASSERT_TRUE(vm().IsLoaded("UIFailView")) << "only its buttons leave it";
    ClickAt(View<sol::UIFailView>("UIFailView")->node()->Find("Panel/BtnBack"));
    Frames(1);
    EXPECT_EQ(calls_.log, std::vector<std::string>{"OnGameNoMoreMoveBack"});
    calls_.log.clear();
    vm().Open("UIFailView");
    Seconds(0.5);
    ClickAt(View<sol::UIFailView>("UIFailView")->node()->Find("Panel/BtnNewDeal"));
    // A new deal from here takes two calls in this order: the table is told about the choice
    // first, then asked to start the game. Going back takes only the one call checked above.
    EXPECT_EQ(calls_.log, (std::vector<std::string>{"OnGameNoMoveMoveNewGame", "StartNewGame Deal"}));
    EXPECT_TRUE(std::find(events_.begin(), events_.end(), "NoMoveViewed") != events_.end());
}

TEST_F(EndOfGameScreensTest, ChallengePromptStartsAfterItClosed) {
    struct Case {
        const char* button;
        std::vector<std::string> expect;
        sol::RoundEndType end;
    };
    const Case cases[] = {{"Bg/RestartBtn", {"StartNewGame Replay"}, sol::RoundEndType::game_replay},
                          {"Bg/NewDealBtn", {"StartNewGame Replace"}, sol::RoundEndType::game_new},
                          {"Bg/CloseBtn", {}, sol::RoundEndType::no}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        calls_.log.clear();
        // Reset for each case, or the close button, which must leave the type at no, would still
        // see game_new from the case before it.
        sol::GameSessionData::Instance().SetRoundEndType(sol::RoundEndType::no);
        vm().Open("UICheckNewDealView");
        Seconds(0.5);
        ClickAt(View<sol::UICheckNewDealView>("UICheckNewDealView")->node()->Find(c.button));
        Frames(1);
        EXPECT_FALSE(vm().IsLoaded("UICheckNewDealView"));
        EXPECT_EQ(calls_.log, c.expect);
        EXPECT_EQ(sol::GameSessionData::Instance().GetRoundEndType(), c.end);
    }
}

TEST_F(EndOfGameScreensTest, NewGameMenu) {
    struct Case {
        const char* button;  // null: the dimmed background
        sol::GameModeType mode;
        std::vector<std::string> expect;
        int rounds;
    };
    // The same new-deal button asks for Replace in a challenge and Deal in traditional play.
    // Either one counts as a round, a replay does not, and the bottom menu is closed before the
    // game starts. Leaving through the background does none of this.
    const Case cases[] = {
        {"Panel/BtnNewDeal", sol::GameModeType::stage, {"CloseBottomMenu", "StartNewGame Replace"}, 1},
        {"Panel/BtnNewDeal", sol::GameModeType::traditional, {"CloseBottomMenu", "StartNewGame Deal"}, 1},
        {"Panel/BtnReplay", sol::GameModeType::traditional, {"CloseBottomMenu", "StartNewGame Replay"}, 0},
        {nullptr, sol::GameModeType::traditional, {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "background");
        calls_.log.clear();
        mode_->mode = c.mode;
        // The counter keeps growing from case to case, so only the difference is compared.
        const int before = sol::UserBehaviourCounters::TotalRounds();
        vm().Open("UINewGameView");
        Seconds(0.5);
        auto* view = View<sol::UINewGameView>("UINewGameView");
        ASSERT_NE(view, nullptr);
        if (c.button) {
            ClickAt(view->node()->Find(c.button));
        } else {
            // Beside the panel, on the dimmed background; a tap on the panel itself closes nothing.
            engine::EventSystem::Instance().InjectClick(view->node()->Find("Panel/Title")->Position());
            Frames(1);
            EXPECT_TRUE(vm().IsLoaded("UINewGameView"));
            engine::EventSystem::Instance().InjectClick({621, 2000});
            Frames(1);
        }
        Frames(1);
        EXPECT_FALSE(vm().IsLoaded("UINewGameView"));
        EXPECT_EQ(calls_.log, c.expect);
        EXPECT_EQ(sol::UserBehaviourCounters::TotalRounds() - before, c.rounds);
    }
}

// --- the winning-deal rate ------------------------------------------------------------------

TEST_F(EndOfGameScreensTest, WinningDealRateSnapsToTheNearestStep) {
    // Steps are a quarter apart. 0.6 is nearer to 0.5 than to 0.75, 0.375 lies exactly between two
    // steps and goes to the lower one, and values below the range stop at 0.
    const std::pair<float, float> snaps[] = {
        {0.6f, 0.5f}, {0.375f, 0.25f}, {0.f, 0.f}, {0.9f, 1.f}, {-3.f, 0.f}};
    for (auto [v, want] : snaps) EXPECT_FLOAT_EQ(sol::UIWinningDealView::NearestStep(v), want) << v;
    vm().Open("UIWinningDealView");
    Seconds(0.5);
    auto* view = View<sol::UIWinningDealView>("UIWinningDealView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Text(view->node(), "Bg/choose/percent"), "100%") << "the stored default";
    view->OnSliderChanged(0.6f);
    EXPECT_EQ(Text(view->node(), "Bg/choose/percent"), "50%");
    engine::Node* track = view->node()->Find("Bg/choose/SliderBottom");
    // OnTrackDown is given a world position, so the point at the track's full width is converted
    // first.
    view->OnTrackDown(track->LocalToWorld({track->Size().x, 0}));
    EXPECT_FLOAT_EQ(view->Rate(), 1.f) << "the far right of the track";
    // 0.7 snaps to 0.75, and it is this snapped value that the preferences hold after the button
    // is pressed, not the raw slider position.
    view->OnSliderChanged(0.7f);
    ClickAt(view->node()->Find("Bg/DownBtn"));
    EXPECT_FLOAT_EQ(sol::GamePrefsStore::GetRandomModeFixedHandPercent(), 0.75f);
    EXPECT_EQ(sol::GamePrefsStore::GetRandomModeRoundCounter(), 0);
    sol::PlayerInfoText* info = sol::PlayerInfoText::AttachTo(top_);
    Frames(1);
    // Searching backwards from position 0 can only match at the very start, so this tests for the
    // prefix.
    EXPECT_EQ(info->Line().rfind("level: ", 0), 0u);
}

// --- the table prompt queue -------------------------------------------------------------------

TEST_F(EndOfGameScreensTest, PromptQueueShowsTheGiftOnceAndNeverInChallenge) {
    gifts_->due = true;
    // A returning player: the tip was shown in an earlier run.
    engine::Settings::Instance().SetInt(sol::GuideTipsHelper::kShownKey, 1);
    mode_->mode = sol::GameModeType::stage;
    auto& q = sol::TablePromptQueue::Instance();
    q.Init();
    // The gift is due here as well, so it is the challenge mode alone that keeps the notice away,
    // and nothing stays waiting in the queue.
    q.ShowNextPrompt();
    EXPECT_FALSE(calls_.Has("GiftNotice"));
    EXPECT_TRUE(q.IsEmpty());
    mode_->mode = sol::GameModeType::traditional;
    // The mode has changed, so Init is run again before the next prompt is asked for.
    q.Init();
    q.ShowNextPrompt();
    EXPECT_EQ(calls_.Count("GiftNotice"), 1);
    EXPECT_EQ(calls_.log.back(), "GiftNotice");
    EXPECT_TRUE(calls_.Has("CheckWinningAmount 7 any"));
    // The gifts fake still says due, so it is the queue that holds back a second notice.
    q.ShowNextPrompt();
    EXPECT_EQ(calls_.Count("GiftNotice"), 1) << "each kind once a run";
}

}  // namespace
}  // namespace uitest
