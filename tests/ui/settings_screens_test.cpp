// The settings screen and the screens behind it, with their shipped templates and the shipped
// configuration tables: which entries show where, the rule changes and their confirmation, the
// statistics rows and reset, the feedback form, the rate prompt, the questionnaire and the guide.
#include <chrono>
#include <set>

#include "config/db/kp_db_util.h"
#include "config/db/table_mapping.h"
#include "config/quillon/config_tables.h"
#include "config/quillon/kp_quillon.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/scene/object.h"
#include "engine/platform/open_address.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/time/kp_clock.h"
#include "ui/app_actions_helper.h"
#include "ui/investigation_controller.h"
#include "ui/table_prompt_queue.h"
#include "ui/views/ui_about_view.h"
#include "ui/views/ui_feedback_view.h"
#include "ui/views/ui_investigation_views.h"
#include "ui/views/ui_rate_view.h"
#include "ui/views/ui_setting_view.h"
#include "ui/views/ui_statistics_views.h"
#include "ui/views/ui_user_guide_view.h"
#include "ui/widgets/ui_widgets.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using sol::GamePrefsStore;
using Prefs = sol::GamePrefsStore;
using nlohmann::json;

// Until the table chrome's push window is in, a stand-in of the same name keeps the message.
class StandInPushWindow : public sol::UIBaseView {};

// Fixture that loads the real tables and templates but replaces everything that leaves the UI.
// Opened addresses, logged events, deals and sound changes end up in the fields at the bottom, and
// the hooks read playMode_, hasTable_ and left_ at the moment they are called. A test can
// therefore change those fields at any time after SetUp.
class SettingsScreensTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Comes before Initialize, which reads the shipped tables from this folder.
        engine::platform::SetPackageDir(std::filesystem::path(SOL_BINARY_DIR) / "assets");
        // Both keep static state from one test to the next, so they start empty here and a row
        // written by SetConfig cannot leak.
        sol::KPQuillon::ResetForTests();
        sol::KPDBUtil::ResetForTests();
        sol::KPQuillon::SetCsvModelTypeMapper(sol::DefaultConfigTables());
        // Delayed work is accepted and then forgotten, so nothing scheduled by the configuration
        // runs in the middle of a test.
        sol::KPQuillon::SetDelayScheduler([](int, std::function<void()>) {});
        sol::KPQuillon::Initialize([] {});
        // No frame has run yet, so with this set-up Initialize must finish before it returns.
        ASSERT_TRUE(sol::KPQuillon::IsInitializeFinished());
        sol::InvestigationController::ResetForTests();
        sol::ui::AppActionsHelper::ResetForTests();
        sol::UIStatisticsFreedomView::ResetForTests();
        // Records the address and reports success, so no browser or store is ever opened by a
        // test.
        engine::platform::SetAddressLauncherForTests([this](const std::string& a) {
            opened_.push_back(a);
            return true;
        });
        auto& hooks = sol::UIHooks::Get();
        hooks.logEventArgs = [this](const std::string& e, const sol::EventParams& p) {
            events_.push_back({e, p});
        };
        hooks.playMode = [this] { return playMode_; };
        // Counts the request even when there is no table, and tells the caller through its result
        // whether a deal took place.
        hooks.dealAfterRuleChange = [this] {
            ++deals_;
            return hasTable_;
        };
        hooks.toggleHandMode = [this] { left_ = !left_; };
        hooks.isLeftHandMode = [this] { return left_; };
        hooks.musicSwitchChanged = [this] { ++soundChanges_; };
        // Registered only when the name is still free, so a real push window already in the
        // registry is the one used.
        if (!engine::ComponentRegistry::IsRegistered("UIPushWindowView"))
            engine::ComponentRegistry::Register<StandInPushWindow>("UIPushWindowView");
        auto builtin = sol::BuiltinTemplateLoader();
        // Has three outcomes for the push window: no template when a test has set noPushWindow_, a
        // bare template when none is shipped, and the shipped one otherwise. Both flags are read
        // when a template is asked for, which is why pushWindowShipped_ may be filled in after
        // this lambda is made and a test may still flip noPushWindow_.
        vm().SetTemplateLoader([builtin, this](int resId, sol::UIViewManager::TemplateCallback cb) {
            const std::string name(sol::UIViewIdName(static_cast<sol::UIViewId>(resId)));
            if (name == "UIPushWindowView" && noPushWindow_) return cb(nullptr);
            if (name == "UIPushWindowView" && !pushWindowShipped_) {
                // The template holds no more than the view settings with the back key enabled,
                // since the tests read the message and never the window's own nodes.
                json t = {
                    {"name", name},
                    {"components", json::array({{{"type", "UIViewSettings"}, {"isBackKeyEnabled", true}}})}};
                return cb(
                    std::make_shared<engine::assets::JsonAsset>(engine::assets::AssetType::Prefab, name, t));
            }
            builtin(resId, std::move(cb));
        });
        pushWindowShipped_ = std::filesystem::exists(std::filesystem::path(SOL_SOURCE_DIR) /
                                                     "content/ui/views/UIPushWindowView.prefab");
    }
    // The order matters. The launcher, the clock source and the prompt queue go first, because the
    // first captures this fixture and the second may capture a local of a finished test. The
    // configuration and its databases go after the base class has taken the UI down, so views that
    // are still open keep their tables until then.
    void TearDown() override {
        engine::platform::SetAddressLauncherForTests(nullptr);
        sol::KPClock::SetWallSourceForTests(nullptr);
        sol::TablePromptQueue::Instance().ResetForTests();
        UITest::TearDown();
        sol::KPQuillon::ResetForTests();
        sol::KPDBUtil::ResetForTests();
        engine::platform::SetPackageDir({});
    }

    // A view that is fading out or not loaded counts as closed; one still fading in counts as
    // open.
    bool IsOpen(const char* view) {
        auto s = vm().GetViewState(view);
        return s && (*s == sol::UIViewState::Opened || *s == sol::UIViewState::Opening);
    }
    // Half a second covers the fade-in. The result is null when the view did not open or is of
    // another class, so a test should check it before use.
    template <class V>
    V* Open(const char* name, sol::UIMessagePtr msg = nullptr) {
        vm().Open(name, std::move(msg));
        Seconds(0.5);
        return dynamic_cast<V*>(vm().GetView(name));
    }
    sol::UISettingView* OpenSettings(int playMode) {
        // Set before the view opens, because the screen asks the hook for the mode while it builds
        // its entries.
        playMode_ = playMode;
        return Open<sol::UISettingView>("UISettingView");
    }
    engine::Node* Entry(sol::UISettingView* v, const std::string& name) {
        return v->node()->Find(std::string(sol::UISettingView::kContent) + name);
    }
    bool SwitchShowsOn(sol::UISettingView* v, const char* entry) {
        return Entry(v, entry)->Find("Switch")->GetComponent<sol::SwitchButton>()->isOn();
    }
    // Null unless the push window is open and carries a two-button message. The pointer belongs to
    // the view's message, so it must not be kept beyond the window's closing.
    sol::TwoButtonDialogMsg* Dialog() {
        sol::UIBaseView* d = vm().GetView("UIPushWindowView");
        return d && IsOpen("UIPushWindowView") ? dynamic_cast<sol::TwoButtonDialogMsg*>(d->GetMsg().get())
                                               : nullptr;
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events_) n += e.first == event;
        return n;
    }
    // Searches from the newest event back. The pointer leads into events_ and may dangle once
    // another event is logged, so ask again after every step that logs.
    const sol::EventParams* Last(const std::string& event) const {
        for (auto it = events_.rbegin(); it != events_.rend(); ++it)
            if (it->first == event) return &it->second;
        return nullptr;
    }
    // Text of one statistics row; row is an index into kRows, from 0 to 5 in these tests.
    std::string Result(engine::Node* list, int row) {
        return list->Find(sol::StatisticsViewController::kRows[row])->GetComponent<engine::Text>()->text;
    }
    void SetConfig(const std::string& key, const std::string& value) {
        auto db = sol::KPQuillon::GetReadOnlySqLiteConnection();
        sol::KPConfigGame row;
        row.Key = key;
        row.Value = value;
        // Goes straight into the open configuration database. The cache has to be cleared right
        // after, or a value that was read earlier would still be returned.
        sol::TableMapping<sol::KPConfigGame>::InsertOrReplace(*db, row);
        sol::KPQuillon::ClearConfigCacheData();
    }
    void Tap(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        engine::Node* hit = n;
        engine::EventSystem::Instance().InjectClick(hit->Position());
        Frames(2);
    }

    // 0 is the main page, 1 a challenge game and 2 a free game at the table, as the entries and
    // the statistics screens below show.
    int playMode_ = 0;
    bool hasTable_ = true;
    bool left_ = false;
    // When set, the push window gets no template and cannot open.
    bool noPushWindow_ = false;
    bool pushWindowShipped_ = false;
    int deals_ = 0;
    int soundChanges_ = 0;
    std::vector<std::string> opened_;
    std::vector<std::pair<std::string, sol::EventParams>> events_;
};

// ---- settings ----------------------------------------------------------------------------------

TEST_F(SettingsScreensTest, EntriesFollowWhereTheScreenWasOpened) {
    // These entries show in all three modes. The second list goes away in a challenge game, mode
    // 1, where the rules are not the player's to change.
    const std::vector<std::string> always = {"soundSwitch",      "leftHandSwitch", "hTPButton",
                                             "statisticsButton", "feedbackButton", "investigationButton"};
    const std::vector<std::string> freeOnly = {"drawHandSwitch",         "vegaSwitch",
                                               "randomBackgroundSwitch", "aboutButton",
                                               "winningDealButton",      "listSparatorTop2"};
    for (int mode : {0, 1, 2}) {
        auto* v = OpenSettings(mode);
        ASSERT_NE(v, nullptr);
        for (const auto& e : always) EXPECT_TRUE(Entry(v, e)->activeSelf()) << mode << " " << e;
        for (const auto& e : freeOnly) EXPECT_EQ(Entry(v, e)->activeSelf(), mode != 1) << mode << " " << e;
        // Hidden in every mode, although the template contains it.
        EXPECT_FALSE(Entry(v, "animationSwitch")->activeSelf());
        // The screen has to close fully before the next round; the entries are set for the mode it
        // was opened in.
        v->OnBackPressed();
        Seconds(0.5);
        EXPECT_FALSE(IsOpen("UISettingView"));
    }
    // The button was visible above with the shipped value, so its absence now comes from this row
    // alone.
    SetConfig("investigation_switch", "0");
    auto* v = OpenSettings(1);
    EXPECT_FALSE(Entry(v, "investigationButton")->activeSelf());
}

// Each case starts from draw one without Vegas, taps one switch and answers the dialog. The left
// button confirms and the right one cancels.
TEST_F(SettingsScreensTest, RuleChangesWaitForTheConfirmation) {
    struct Case {
        const char* entry;
        bool confirm, table;
    } cases[] = {{"drawHandSwitch", false, true}, {"drawHandSwitch", true, true},
                 {"vegaSwitch", false, true},     {"vegaSwitch", true, true},
                 {"drawHandSwitch", true, false}, {"vegaSwitch", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.confirm ? " confirm" : " cancel") +
                     (c.table ? " table" : " main page"));
        Prefs::SetDrawOne(true);
        Prefs::SetVegas(false);
        // Puts the starting values on disk too, so the Reload at the end cannot bring back what
        // the previous case saved.
        engine::Settings::Instance().Save();
        deals_ = 0;
        // Keeps the hook's answer in step with the mode: a deal succeeds at the table and is
        // refused on the main page.
        hasTable_ = c.table;
        auto* v = OpenSettings(c.table ? 2 : 0);
        const bool draw = std::string(c.entry) == "drawHandSwitch";
        draw ? v->OnDrawHandClick() : v->OnVegasClick();
        Seconds(0.3);
        auto* d = Dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->titleTextId, 102020);
        EXPECT_EQ(d->leftTextId, 101016);
        EXPECT_EQ(d->rightTextId, 101008);
        EXPECT_TRUE(SwitchShowsOn(v, c.entry));  // the asked value while the question is up
        // Copied out of the message first. Running it closes the dialog, and the message with the
        // original may be gone before the call returns.
        auto action = c.confirm ? d->leftAction : d->rightAction;
        action();
        Seconds(0.5);
        EXPECT_FALSE(IsOpen("UIPushWindowView"));
        // Nothing changes without the confirmation, and the switch shows the old value again.
        EXPECT_EQ(Prefs::IsDrawOne(), !(draw && c.confirm));
        // Exactly one rule may move. With drawHandSwitch confirmed, draw one turns false and Vegas
        // stays false; with vegaSwitch confirmed it is the other way round.
        EXPECT_EQ(Prefs::IsVegas(), !draw && c.confirm);
        // The deal is asked for once per confirmation, also on the main page, where the hook
        // answers that there is no table.
        EXPECT_EQ(deals_, c.confirm ? 1 : 0);
        // A confirmation closes the settings screen as well, with or without a table; a cancel
        // leaves it open, so only then is there a screen to inspect and close.
        EXPECT_EQ(IsOpen("UISettingView"), !c.confirm);
        if (!c.confirm) {
            EXPECT_FALSE(SwitchShowsOn(v, c.entry));
            v->OnBackPressed();
            Seconds(0.5);
        }
        // The confirmed value is on disk at once.
        engine::Settings::Instance().Reload();
        EXPECT_EQ(Prefs::IsDrawOne(), !(draw && c.confirm));
    }
    // Each switch was tapped three times and confirmed twice, so the event is logged for the
    // confirmation and not for the tap.
    EXPECT_EQ(Count("SettingDraw3On"), 2);
    EXPECT_EQ(Count("VegaSwitchOn"), 2);
}

// If the question cannot be asked, it counts as not confirmed: the rule stays, the switch goes
// back, no deal is made and the screen remains open.
TEST_F(SettingsScreensTest, WithoutTheDialogNothingChanges) {
    noPushWindow_ = true;  // its template lost
    auto* v = OpenSettings(2);
    v->OnDrawHandClick();
    Seconds(0.3);
    EXPECT_TRUE(Prefs::IsDrawOne());
    EXPECT_FALSE(SwitchShowsOn(v, "drawHandSwitch"));
    EXPECT_TRUE(IsOpen("UISettingView"));
    EXPECT_EQ(deals_, 0);
}

// These two switches need no confirmation. They act within the tap, before any frame runs, and
// work in a challenge game too.
TEST_F(SettingsScreensTest, SoundAndHandActAtTheTap) {
    auto* v = OpenSettings(1);
    ASSERT_TRUE(Prefs::IsSoundOn());
    v->OnSoundClick();
    v->OnLeftHandClick();
    EXPECT_FALSE(Prefs::IsSoundOn());
    EXPECT_EQ(soundChanges_, 1);
    EXPECT_TRUE(left_);
    EXPECT_FALSE(SwitchShowsOn(v, "soundSwitch"));
    EXPECT_TRUE(SwitchShowsOn(v, "leftHandSwitch"));
    // Drops the values held in memory, so the check that follows sees what the tap wrote to disk.
    engine::Settings::Instance().Reload();
    EXPECT_FALSE(Prefs::IsSoundOn());
}

// Each handler is called directly through a member pointer. Statistics is the one entry whose
// target depends on the mode: modes 0 and 2 lead to the freedom view and mode 1 to the challenge
// view.
TEST_F(SettingsScreensTest, EntriesOpenTheirScreens) {
    struct Case {
        int mode;
        void (sol::UISettingView::*tap)();
        const char* view;
    } cases[] = {{0, &sol::UISettingView::OnStatisticsClick, "UIStatisticsFreedomView"},
                 {2, &sol::UISettingView::OnStatisticsClick, "UIStatisticsFreedomView"},
                 {1, &sol::UISettingView::OnStatisticsClick, "UIStatisticsChallengeView"},
                 {0, &sol::UISettingView::OnAboutClick, "UIAboutView"},
                 {0, &sol::UISettingView::OnHowToPlayClick, "UIUserGuideView"},
                 {1, &sol::UISettingView::OnFeedbackClick, "UIFeedbackView"},
                 {1, &sol::UISettingView::OnInvestigationClick, "UIInvestigationView"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        auto* v = OpenSettings(c.mode);
        (v->*c.tap)();
        Seconds(0.6);
        EXPECT_TRUE(IsOpen(c.view));
        vm().Close(c.view);
        Seconds(0.6);
        // The settings screen was never closed, so it must still be there once the screen above it
        // has gone.
        EXPECT_TRUE(IsOpen("UISettingView"));
        v->OnBackPressed();
        Seconds(0.5);
    }
}

// ---- statistics --------------------------------------------------------------------------------

TEST_F(SettingsScreensTest, StatisticsRowsAndReset) {
    // The three fields are draw one, Vegas and the game mode. Figures are kept per combination, so
    // the amounts 3, 5 and 7 show at once which variant a list is reading.
    const sol::GameVariant oneClassic{true, false, sol::GameModeType::traditional};
    const sol::GameVariant threeVegas{false, true, sol::GameModeType::traditional};
    const sol::GameVariant stage{true, false, sol::GameModeType::stage};
    Prefs::SetGameAmount(oneClassic, 3);
    Prefs::SetWinAmount(oneClassic, 2);
    Prefs::SetFastestTime(oneClassic, 3725);
    Prefs::SetHighestScore(oneClassic, 640);
    Prefs::SetShortestStep(oneClassic, 98);
    Prefs::SetGameAmount(threeVegas, 5);
    Prefs::SetGameAmount(stage, 7);
    // The last game was a challenge game: the preference says so.
    engine::Settings::Instance().SetInt("GameMode", 2);

    auto* v = Open<sol::UIStatisticsFreedomView>("UIStatisticsFreedomView");
    ASSERT_NE(v, nullptr);
    // The first list holds the draw-one figures and the second the draw-three ones, both for the
    // rule set of the selected tab.
    engine::Node* one = v->node()->Find(sol::UIStatisticsFreedomView::kList1);
    engine::Node* three = v->node()->Find(sol::UIStatisticsFreedomView::kList2);
    // 2 wins of 3 games are 66.67 percent, cut to 66. 3725 seconds are 1 hour, 2 minutes and 5
    // seconds, and the hour part appears only when needed, as the empty row's 00:00 shows. No
    // games at all give 0% instead of a division by zero.
    const std::vector<std::string> filled = {"3", "2(66%)", "0", "640", "01:02:05", "98"};
    const std::vector<std::string> empty = {"0", "0(0%)", "0", "0", "00:00", "0"};
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(Result(one, r), filled[r]) << r;
        EXPECT_EQ(Result(three, r), empty[r]) << r;
    }
    // Page 2 is the Vegas tab: draw one has no games there, and draw three has the 5 stored above.
    v->OnPage2Click();
    EXPECT_EQ(Result(one, 0), "0");
    EXPECT_EQ(Result(three, 0), "5");
    // The tab is kept for the run although the view dies on close.
    v->OnBackPressed();
    Seconds(0.5);
    // The old view and its nodes are destroyed, so both the view and the list have to be fetched
    // again.
    v = Open<sol::UIStatisticsFreedomView>("UIStatisticsFreedomView");
    three = v->node()->Find(sol::UIStatisticsFreedomView::kList2);
    EXPECT_EQ(Result(three, 0), "5");
    // A reset clears both tabs, not just the visible one, so the loop visits each of them and
    // checks all six rows of both lists.
    v->OnResetClick();
    for (bool vegas : {true, false}) {
        vegas ? v->OnPage2Click() : v->OnPage1Click();
        for (auto* list : {v->node()->Find(sol::UIStatisticsFreedomView::kList1),
                           v->node()->Find(sol::UIStatisticsFreedomView::kList2)})
            for (int r = 0; r < 6; ++r) EXPECT_EQ(Result(list, r), empty[r]) << vegas << " " << r;
    }
    v->OnBackPressed();
    Seconds(0.5);
    auto* c = Open<sol::UIStatisticsChallengeView>("UIStatisticsChallengeView");
    // The reset of the free games leaves the challenge figures alone, so the 7 is still there.
    EXPECT_EQ(Result(c->node()->Find(sol::UIStatisticsChallengeView::kList), 0), "7");
}

// ---- about -------------------------------------------------------------------------------------

TEST_F(SettingsScreensTest, AboutFallsBackToTheBuiltInPages) {
    // Only a well-formed web address from the configuration is opened. An empty value, another
    // scheme and an address with a space in it each lead to the built-in page.
    struct Case {
        const char* remote;
        std::string opened;
    } cases[] = {{"https://example.org/p", "https://example.org/p"},
                 {"", sol::UIAboutView::kDefaultPrivacy},
                 {"javascript:alert(1)", sol::UIAboutView::kDefaultPrivacy},
                 {"https://a b", sol::UIAboutView::kDefaultPrivacy}};
    for (const auto& c : cases) {
        SetConfig(sol::UIAboutView::kPrivacyKey, c.remote);
        auto* v = Open<sol::UIAboutView>("UIAboutView");
        // Leaves only what this tap opens, so the size check also catches an address opened twice.
        opened_.clear();
        v->OnPrivacyClick();
        ASSERT_EQ(opened_.size(), 1u);
        EXPECT_EQ(opened_[0], c.opened) << c.remote;
        v->OnBackPressed();
        Seconds(0.3);
    }
}

// ---- feedback ----------------------------------------------------------------------------------

TEST(FeedbackRows, BelongToTheQuestionByIdAndUnderscore) {
    // A row belongs when its id is the question's id, an underscore and at least one more
    // character. So 11_1 is not part of question 1, because a second 1 follows where the
    // underscore should be, and 1_ fails for having nothing after it.
    struct Case {
        const char* row;
        const char* question;
        bool belongs;
    } cases[] = {{"1_1", "1", true}, {"11_1", "1", false}, {"1_4", "1", true},   {"12", "1", false},
                 {"1", "1", false},  {"1_", "1", false},   {"11_2", "11", true}, {"2_1", "1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(sol::UIFeedbackView::BelongsTo(c.row, c.question), c.belongs) << c.row;
}

TEST_F(SettingsScreensTest, FeedbackSendsOneKeyPerChoiceAndTypedTextOnly) {
    auto* v = Open<sol::UIFeedbackView>("UIFeedbackView",
                                        std::make_shared<sol::FromMsg>(sol::OpenFromPage::Setting));
    ASSERT_NE(v, nullptr);
    // Shipped: question 1 with 1_1 to 1_3 and the field 1_4, question 2 with 2_1 to 2_3 and 2_4.
    ASSERT_EQ(v->Choices().size(), 6u);
    ASSERT_EQ(v->Fields().size(), 2u);
    // Question 1's choices stand before question 2's, in any order; fields after their choices.
    std::set<std::string> first;
    // The ids are compared as a set, because the order within one question is not fixed.
    for (int i = 0; i < 3; ++i)
        first.insert(v->Choices()[i]->GetComponent<sol::QuestionChoice>()->choiceModel.id);
    EXPECT_EQ(first, (std::set<std::string>{"1_1", "1_2", "1_3"}));
    // Positions run downwards from the top and get smaller, so a start of 1 lies above the first
    // choice and lets it pass the same comparison as the rest.
    float lastY = 1;
    for (const auto& c : v->Choices()) {
        // Question 2 begins here, and lastY keeps the position of question 1's lowest choice,
        // which the field must lie beneath.
        if (c->GetComponent<sol::QuestionChoice>()->choiceModel.id[0] != '1') break;
        EXPECT_LT(c->rect().anchoredPosition.y, lastY);
        lastY = c->rect().anchoredPosition.y;
    }
    EXPECT_LT(v->Fields()[0]->rect().anchoredPosition.y, lastY);
    // Ticks exactly one choice, which is the single Y expected among the six answers.
    v->Choices()[1]->Find("Toggle/CheckBg")->GetComponent<engine::Toggle>()->SetIsOn(true);
    v->OnSubmitClick();
    const auto* sent = Last("FeedbackSubmitClicked");
    ASSERT_NE(sent, nullptr);
    int answers = 0, yes = 0, texts = 0;
    // rfind with position 0 matches only at the start of the key, so it serves as a prefix test.
    // Every choice is sent whether ticked or not, while a field left empty sends no key at all.
    for (const auto& [k, value] : *sent) {
        answers += k.rfind("answer_id_", 0) == 0;
        yes += k.rfind("answer_id_", 0) == 0 && value == "Y";
        texts += k.rfind("feedback_text_", 0) == 0;
    }
    EXPECT_EQ(answers, 6);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(texts, 0);
    Seconds(0.5);
    // A typed sentence is sent under its field's id.
    v = Open<sol::UIFeedbackView>("UIFeedbackView",
                                  std::make_shared<sol::FromMsg>(sol::OpenFromPage::Setting));
    v->Fields()[0]->GetComponent<engine::InputField>()->SetText("牌太小了, too small");
    v->OnSubmitClick();
    // Asked for again: the second submit added an event, and the earlier pointer may no longer be
    // valid.
    sent = Last("FeedbackSubmitClicked");
    bool found = false;
    // The key is the prefix feedback_text_ and the field's id, here 1_4 for the first question.
    // The text must arrive unchanged, with its non-ASCII characters and its comma.
    for (const auto& [k, value] : *sent) found |= k == "feedback_text_1_4" && value == "牌太小了, too small";
    EXPECT_TRUE(found);
}

// ---- rate prompt -------------------------------------------------------------------------------

TEST_F(SettingsScreensTest, RatePromptStarsAndClose) {
    // Five stars open the store and leave the prompt up, three or one lead to the feedback form,
    // and closing without a star does neither. Whatever the way out, the continuation must run
    // exactly once.
    struct Case {
        int stars;  // 0: closed without a star
        bool store, stays, feedback;
    } cases[] = {
        {5, true, true, false}, {3, false, false, true}, {1, false, false, true}, {0, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        int continued = 0;
        sol::ui::AppActionsHelper::ResetForTests();
        auto& helper = sol::ui::AppActionsHelper::Instance();
        // The prompt is offered once per installation and remembers that under this key, so each
        // case has to erase it along with the helper's own state.
        engine::Settings::Instance().DeleteKey(sol::ui::AppActionsHelper::kRateFirstShowKey);
        // Two wins are enough for the prompt to be offered.
        Prefs::SetWinAmount({true, false, sol::GameModeType::traditional}, 2);
        opened_.clear();
        ASSERT_TRUE(helper.TryShowRatePrompt([&] { ++continued; }));
        Seconds(0.6);
        auto* v = dynamic_cast<sol::UIRateView*>(vm().GetView("UIRateView"));
        ASSERT_NE(v, nullptr);
        if (c.stars) v->OnStarClick(c.stars);
        else v->OnCloseClick();
        Seconds(1.5);
        EXPECT_EQ(!opened_.empty(), c.store);
        EXPECT_EQ(IsOpen("UIRateView"), c.stays);
        EXPECT_EQ(IsOpen("UIFeedbackView"), c.feedback);
        // After the first step only the plain close has continued. With five stars the prompt is
        // still open, and with three or one the feedback form has taken over the duty to continue.
        EXPECT_EQ(continued, 0 + (!c.stays && !c.feedback));
        if (c.stays) {
            v->OnCloseClick();
            Frames(1);
            Seconds(0.4);
            EXPECT_EQ(continued, 1);
        }
        if (c.feedback) {
            auto* f = dynamic_cast<sol::UIFeedbackView*>(vm().GetView("UIFeedbackView"));
            // The form was not opened from the settings, and that is why closing it has to go on
            // with the sequence.
            EXPECT_FALSE(f->FromSetting());
            f->OnCloseClick();
            // No frame has run since the close, so the form continues at once, unlike the rate
            // prompt.
            EXPECT_EQ(continued, 1);
            Seconds(0.5);
        }
        EXPECT_EQ(continued, 1);
        // Never again in this installation.
        EXPECT_FALSE(helper.TryShowRatePrompt([&] { ++continued; }));
    }
}

// Steps one frame at a time to stop exactly when the view has finished closing. The callback must
// not have run by then, and must have run within the next two frames.
TEST_F(SettingsScreensTest, RatePromptContinuesAFrameAfterItClosed) {
    int continued = 0;
    Prefs::SetWinAmount({true, false, sol::GameModeType::traditional}, 2);
    ASSERT_TRUE(sol::ui::AppActionsHelper::Instance().TryShowRatePrompt([&] { ++continued; }));
    Seconds(0.6);
    auto* v = dynamic_cast<sol::UIRateView*>(vm().GetView("UIRateView"));
    v->OnCloseClick();
    // Bounded to 60 frames, so a prompt that never starts to close fails the checks below instead
    // of hanging the test.
    for (int i = 0; i < 60 && vm().GetView("UIRateView") && IsOpen("UIRateView"); ++i) Frames(1);
    // The state is empty once the view is unloaded, so it is tested before it is read.
    while (vm().GetViewState("UIRateView") && *vm().GetViewState("UIRateView") == sol::UIViewState::Closing)
        Frames(1);
    EXPECT_EQ(continued, 0);
    Frames(2);
    EXPECT_EQ(continued, 1);
}

// ---- questionnaire -----------------------------------------------------------------------------

TEST_F(SettingsScreensTest, QuestionnaireIsOfferedAtTheConfiguredWins) {
    auto& ctrl = sol::InvestigationController::Instance();
    struct Case {
        int wins;
        bool offered;
    } cases[] = {{9, false}, {10, true}, {11, false}, {20, true}, {30, true}, {31, false}};
    for (const auto& c : cases) {
        // NoteWinningAmount adds one, so the stored count is set one lower: 9 becomes 10, which is
        // offered. Of the counts tried, the offered ones are the tens.
        Prefs::SetInvestigationWinningAmount(c.wins - 1);
        ctrl.NoteWinningAmount();
        EXPECT_EQ(ctrl.CheckInvestigationState(), c.offered) << c.wins;
    }
    // Ten wins were offered above, so a refusal now can only come from the switch.
    SetConfig("investigation_alert_switch", "0");
    Prefs::SetInvestigationWinningAmount(10);
    EXPECT_FALSE(ctrl.CheckInvestigationState());
}

// Moves through the stages by changing the stored preferences and refreshing, since the controller
// keeps its question list until told to read again.
TEST_F(SettingsScreensTest, QuestionnaireFirstSetThenLaterOnesUntilAllAnswered) {
    auto& ctrl = sol::InvestigationController::Instance();
    ctrl.RefreshInvestigationData();
    ASSERT_EQ(ctrl.GetCurrentInvestigationModel().size(), 3u);  // the initial questions
    // One submission is enough to leave the three initial questions behind; the later ones begin
    // at id 4.
    Prefs::SetInvestigatedSubmitCount(1);
    ctrl.RefreshInvestigationData();
    ASSERT_EQ(ctrl.GetCurrentInvestigationModel().size(), 5u);  // at most five later ones
    EXPECT_EQ(ctrl.GetCurrentInvestigationModel().front().id, 4);
    // These are the five later questions just listed. With all of them answered nothing is left to
    // ask, so opening the questionnaire leads to the wait view instead.
    for (int id : {4, 5, 6, 7, 8}) Prefs::SetInvestigationQuestionClicked(id);
    ctrl.RefreshInvestigationData();
    EXPECT_EQ(ctrl.State(), sol::InvestigationController::InvestigationState::InvestigatedAll);
    ctrl.OpenInvestigationView(true, sol::NewGameMode::None, {});
    Seconds(0.6);
    EXPECT_TRUE(IsOpen("UIInvestigationWaitView"));
    EXPECT_FALSE(IsOpen("UIInvestigationView"));
    EXPECT_EQ(sol::InvestigationController::Today().size(), 10u);
}

// Question 2 accepts two of its four options. Once two are on, the others are locked, while the
// chosen ones stay usable so that a choice can be taken back.
TEST_F(SettingsScreensTest, ClickNumLocksTheRestAndSubmitReportsTheLastChosen) {
    auto& ctrl = sol::InvestigationController::Instance();
    ctrl.OpenInvestigationView(true, sol::NewGameMode::None, {});
    Seconds(0.6);
    auto* v = dynamic_cast<sol::UIInvestigationView*>(vm().GetView("UIInvestigationView"));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->Questions().size(), 3u);
    // Opening it with true, as the settings screen does, already counts, before anything is
    // submitted.
    EXPECT_EQ(Prefs::GetInvestigatedSubmitCount(), 1);
    EXPECT_FALSE(v->SubmitEnabled());
    // Looked up by id, so the test does not depend on the order in which the questions are shown.
    sol::QuestionItem* two = nullptr;
    for (const auto& q : v->Questions())
        if (q->question.id == 2) two = q.get();
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->OptionIds().size(), 4u);
    auto toggle = [&](int slot) {
        return two->Option(two->OptionIds()[static_cast<size_t>(slot)])->toggle();
    };
    toggle(0)->SetIsOn(true);
    toggle(2)->SetIsOn(true);
    EXPECT_FALSE(toggle(1)->interactable);
    EXPECT_FALSE(toggle(3)->interactable);
    EXPECT_TRUE(toggle(0)->interactable);
    // Taking back one choice drops the count below two and unlocks the other options.
    toggle(0)->SetIsOn(false);
    EXPECT_TRUE(toggle(1)->interactable);
    EXPECT_TRUE(toggle(3)->interactable);
    toggle(0)->SetIsOn(true);
    // Slots 0 and 2 are both on, and slot 0 was the last one switched. The option reported is
    // still that of slot 2.
    EXPECT_EQ(two->GetCurrentQuestionInfo()->id, two->OptionIds()[2]);
    // Submit opens only when every question has an answer, so the untouched ones get their first
    // option.
    for (const auto& q : v->Questions())
        if (q->GetClickCount() == 0) q->Option(q->OptionIds()[0])->toggle()->SetIsOn(true);
    EXPECT_TRUE(v->SubmitEnabled());
    v->OnSubmitClick();
    Seconds(0.8);
    const auto* sent = Last("InvestigationSubmitClick");
    ASSERT_NE(sent, nullptr);
    int answers = 0;
    for (const auto& [k, value] : *sent) answers += k.rfind("answer_id_", 0) == 0;
    // One key per question, hence three, even though question 2 has two options chosen.
    EXPECT_EQ(answers, 3);
    // The day of the submission is stored, and the wait view takes the place of the questionnaire.
    EXPECT_TRUE(Prefs::IsInvestigationDate(sol::InvestigationController::Today()));
    EXPECT_TRUE(IsOpen("UIInvestigationWaitView"));
    EXPECT_FALSE(IsOpen("UIInvestigationView"));
}

TEST_F(SettingsScreensTest, QuestionnaireAfterAWinAlwaysLeadsToTheNextGame) {
    auto& ctrl = sol::InvestigationController::Instance();
    std::vector<sol::NewGameMode> games;
    // Records each requested game, so the list shows both the mode and that it was requested only
    // once.
    ctrl.startNewGame = [&](sol::NewGameMode m) { games.push_back(m); };
    // Ten is one of the configured counts, so the offer is made.
    Prefs::SetInvestigationWinningAmount(10);
    ASSERT_TRUE(ctrl.TryOfferAfterWin(sol::NewGameMode::Replay, {}));
    Seconds(0.6);
    auto* v = dynamic_cast<sol::UIInvestigationView*>(vm().GetView("UIInvestigationView"));
    ASSERT_NE(v, nullptr);
    v->OnExitClick();
    Seconds(0.5);
    EXPECT_EQ(games, std::vector<sol::NewGameMode>{sol::NewGameMode::Replay});
    EXPECT_EQ(Prefs::GetInvestigatedSubmitCount(), 0);  // from a win it does not count as opened
    const auto* sent = Last("InvestigationSubmitClick");
    ASSERT_NE(sent, nullptr);
    // Leaving without submitting logs the same event, carrying nothing but the cancel mark.
    EXPECT_EQ(*sent, (sol::EventParams{{"cancelled", "True"}}));
    // A questionnaire that cannot open does not hold the next game up.
    vm().SetTemplateLoader([](int, sol::UIViewManager::TemplateCallback cb) { cb(nullptr); });
    // The offer still reports success here, and the game is requested before the call returns,
    // since no frame runs in between.
    ASSERT_TRUE(ctrl.TryOfferAfterWin(sol::NewGameMode::Deal, {}));
    EXPECT_EQ(games.back(), sol::NewGameMode::Deal);
}

// ---- user guide --------------------------------------------------------------------------------

TEST_F(SettingsScreensTest, GuideFromTheTipReportsItsTimeAndGoesOn) {
    using namespace std::chrono;
    // The clock reads this variable by reference, so adding to it moves the wall time. Frames and
    // Seconds do not, which makes the measured time exact.
    auto now = system_clock::now();
    sol::KPClock::SetWallSourceForTests([&] { return now; });
    auto& prompts = sol::TablePromptQueue::Instance();
    prompts.Init();
    const size_t pending = prompts.Pending();
    // Value 1 is the guide as opened from elsewhere and 0 the one opened from the tip. The first
    // must leave the queue untouched, so it runs first and is compared with the same mark.
    for (int from : {1, 0}) {
        auto msg = std::make_shared<sol::ViewParamSingleValue>();
        msg->value = from;
        auto* v = Open<sol::UIUserGuideView>("UIUserGuideView", msg);
        ASSERT_NE(v, nullptr);
        v->OnNextClick();
        Seconds(0.5);
        EXPECT_EQ(v->pager()->CurrentPage(), 1);
        // Lies between opening and closing, so it is the whole viewing time and is reported as 90
        // seconds.
        now += seconds(90);
        // The reference turns null when the view is destroyed, so it can be asked after closing,
        // whereas the plain pointer v may not be used any more.
        engine::Ref<sol::UIUserGuideView> alive(v);
        v->OnBackPressed();
        Seconds(0.5);
        // A closed view may be gone; one that stays is back on its first page.
        if (auto* kept = alive.get()) EXPECT_EQ(kept->pager() ? kept->pager()->CurrentPage() : 0, 0);
        // Only the guide opened from the tip asks for the table's next prompt.
        if (from == 1) EXPECT_EQ(prompts.Pending(), pending);
    }
    // Two guides were closed and one report logged, so the guide opened with value 1 sends none.
    EXPECT_EQ(Count("NewGuidanceViewed"), 1);
    EXPECT_EQ(*Last("NewGuidanceViewed"), (sol::EventParams{{"time", "90"}}));
    EXPECT_LT(prompts.Pending(), pending);
}

}  // namespace
}  // namespace uitest
