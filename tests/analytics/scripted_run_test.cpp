// A new player's session on the real table, headless: the launch report, a won game, a game with
// no moves left, the settings screen and the session's end. Every analytics, attribution and A/B
// line and every event-service record it gives must be exactly those of the golden file (names,
// key order, value types), and the launch steps, Game_Started, game_ended and session_end with
// its counts must be among them.
#include "analytics/analytics_module.h"
#include "analytics/catalogue/solitaire_log_impl.h"
#include "core/player/user_behaviour_counters.h"
#include "effects/win_anim_mgr.h"
#include "engine/assets/builtin_resources.h"
#include "engine/input/event_system.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "tests/analytics/analytics_fixture.h"
#include "tests/table/table_fixture.h"
#include "ui/ui_registration.h"
#include "ui/ui_view_manager.h"

namespace sol::analytics_test {
namespace {

using sol::testing::NoMovesAfterTheDraw;
using sol::testing::OneCardFromTheWin;

class ScriptedRunTest : public sol::testing::TableTest {
protected:
    void SetUp() override {
        sol::testing::TableTest::SetUp();
        FastTimings();
        RegisterUIServices();
        engine::assets::BuiltinResources::SetRoot(std::filesystem::path(SOL_SOURCE_DIR) / "content");
        UIViewManager::Instance().SetTemplateLoader(BuiltinTemplateLoader());
        AnalyticsModule::Install();
        EventChannels::SetAnalytics(std::make_shared<RecordingAnalytics>(sent));
        EventChannels::SetAttribution(std::make_shared<RecordingAttribution>(sent));
        KPQuillon::SetAbTestSubmodule(std::make_shared<RecordingAb>(sent));
        RecordPipeline::Start();
    }
    void TearDown() override {
        RecordPipeline::ResetForTests();
        EventChannels::ResetForTests();
        engine::assets::BuiltinResources::ResetForTests();
        sol::testing::TableTest::TearDown();
    }
    std::vector<Json> Records() {
        EXPECT_TRUE(SLLoopThread::Instance().Flush(std::chrono::seconds(10)));
        std::vector<Json> out;
        auto kit = SLLoopThread::Instance().FindKit(PmRecordKit::kId);
        for (const auto& r : kit->Recorder()->FetchRecord(1000, false)) {
            Json content = Json::parse(SLRecordItem::FromJson(r)->content);
            out.push_back({{"channel", "es"}, {"event", content["action"]}, {"record", content}});
        }
        return out;
    }
    void Launch() {
        auto& m = SolitaireLauncher::Modules();
        for (const char* step : {"launch_step2_sl", "launch_step6_finish"}) {
            const LaunchParams params{{{"launch_type", std::string("first")},
                                       {"launch_init_time", int64_t{0}},
                                       {"launch_total_time", int64_t{40}}}};
            m.analyticsEvent(step, params);
            m.recordEvent(step, params);
        }
    }
    void CloseViews() {
        for (const auto& name : UIViewManager::Instance().OpenedStack())
            UIViewManager::Instance().Close(name);
        Frames(30);
    }
    void Open(const char* view) {
        UIViewManager::Instance().Open(view);
        Frames(30);
    }
    struct Sent sent;
};

TEST_F(ScriptedRunTest, ANewPlayersSessionGivesExactlyTheGoldenLinesAndRecords) {
    Launch();
    OpenTable();
    engine::Node* uiArea = engine::Node::Create("UIArea", nullptr);
    uiArea->rect().Stretch();
    UIViewManager::Instance().SetUIRoot(uiArea);
    WinAnimMgr::AttachTo(table->node());

    // A won game: the last card home, the win animation to its end, the win page.
    ASSERT_TRUE(table->Model().Restore(OneCardFromTheWin()));
    table->StartGameWithMemory();
    GamePrefsStore::SetLastGameState(GameEndState::START);
    Tap(table->Card(48));
    Frames(60 * 12);
    ASSERT_EQ(Data().PlayState(), GamePlayState::VICTORY_ANIMATION);
    CloseViews();
    Frames(10);

    // A game with no move left: settled as lost when the player takes a new deal.
    ASSERT_TRUE(table->Model().Restore(NoMovesAfterTheDraw()));
    table->StartGameWithMemory();
    GamePrefsStore::SetLastGameState(GameEndState::START);
    Tap(StockTop());
    Tap(StockTop());
    Frames(30);
    CloseViews();
    table->OnGameNoMoveMoveNewGame();
    Settle();

    Open("UISettingView");
    CloseViews();
    Frames(10);

    UserBehaviourCounters::OnSessionEnd();

    std::vector<Json> lines;
    {
        std::lock_guard lock(sent.mutex);
        lines = sent.lines;
    }
    const auto records = Records();
    std::vector<Json> all = lines;
    all.insert(all.end(), records.begin(), records.end());
    EXPECT_TRUE(MatchesGolden(all, "scripted_run.jsonl"));

    auto find = [&](const std::vector<Json>& in, const std::string& event) {
        return std::find_if(in.begin(), in.end(), [&](const Json& l) { return l["event"] == event; });
    };
    for (const char* step : {"launch_step2_sl", "launch_step6_finish"}) {
        EXPECT_NE(find(lines, step), lines.end()) << step;
        auto r = find(records, step);
        ASSERT_NE(r, records.end()) << step;
        EXPECT_TRUE((*r)["record"]["launch_total_time"].is_number_integer());
    }
    EXPECT_NE(find(lines, "Game_Started"), lines.end());
    int ended = 0;
    for (const auto& r : records) ended += r["event"] == "game_ended";
    EXPECT_EQ(ended, 2) << "the win and the lost game";
    auto end = find(records, "session_end");
    ASSERT_NE(end, records.end());
    EXPECT_EQ((*end)["record"]["total_rounds_during_session"], 2);
    EXPECT_EQ((*end)["record"]["win_rounds"], 1);
}

}  // namespace
}  // namespace sol::analytics_test
