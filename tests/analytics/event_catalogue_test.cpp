// The event-service channel and the catalogue: common keys first, the structured records with
// their key order and value types (golden files), the once-a-day and new-user rules, failing data
// sources, and the log hook's routing.
#include "analytics/catalogue/event_hook_router.h"
#include "analytics/catalogue/solitaire_log_impl.h"
#include "analytics/es/solitaire_es.h"
#include "core/game/game_session_data.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/player/user_behaviour_counters.h"
#include "core/prefs/game_prefs_store.h"
#include "foundation/time/kp_clock.h"
#include "tests/analytics/analytics_fixture.h"

namespace sol::analytics_test {
namespace {

// Adding this to kMorning lands on 10:00 of the next UTC day, well away from midnight on either
// side.
constexpr int64_t kDay = 86'400'000;
// 2026-03-10 10:00 UTC.
constexpr int64_t kMorning = 1'773'136'800'000;

// Adds to the channel fixture what the catalogue's operations read: a clock that the test moves by
// hand, the user data database and a started record pipeline. Tests then call the operations and
// look at the channel lines through Sent, the records through Records and the log through sink.
class CatalogueTest : public ChannelsTest {
protected:
    // The order matters. The process state is cleared before the base builds on it, and the manual
    // clock is in place before the database and the pipeline start, so both begin at kMorning and
    // not at the real time.
    void SetUp() override {
        engine::ProcessState::ResetAll();
        ChannelsTest::SetUp();
        clock = ManualClock::Install(kMorning, 1000);
        // A fatal failure here makes googletest skip the test body while TearDown still runs, so
        // the pipeline is not started over a database that did not open.
        ASSERT_TRUE(UserDataDB::Instance().Init("1.0.0"));
        RecordPipeline::Start();
    }
    // The base is torn down while the manual clock is still installed. The clock and the process
    // state go afterwards, so the next test begins with neither.
    void TearDown() override {
        ChannelsTest::TearDown();
        KPClock::ResetForTests();
        engine::ProcessState::ResetAll();
    }
    SolitaireLogImpl& Log() { return SolitaireLogImpl::Instance(); }
    // Returns the keys in the object's own iteration order. The lists compared with it are not
    // alphabetical, so they hold only while Json keeps insertion order.
    static std::vector<std::string> Keys(const Json& object) {
        std::vector<std::string> keys;
        for (const auto& [k, v] : object.items()) keys.push_back(k);
        return keys;
    }
    // The freedom-mode games and wins of draw one, classic scoring.
    static void Played(int games, int wins = 0) {
        // Sets totals and does not add to them: Played(6) after Played(5) means six games, and
        // leaving out the second argument puts the wins back to 0.
        GamePrefsStore::SetGameAmount({true, false, GameModeType::traditional}, games);
        GamePrefsStore::SetWinAmount({true, false, GameModeType::traditional}, wins);
    }
    // Keeps the sending order and any repeats, so comparing the result with a list checks the
    // order and the count of events as well as their names.
    std::vector<std::string> Names(const char* channel) {
        std::vector<std::string> out;
        for (const auto& l : Sent(channel)) out.push_back(l["event"]);
        return out;
    }
    std::shared_ptr<ManualClock> clock;
};

// Four events are logged and three become records. A map may bring new keys, but a key that the
// common part or the record kit already owns keeps the owner's value.
TEST_F(CatalogueTest, EveryRecordStartsWithTheTwelveCommonKeysWhichTheEventCannotOverride) {
    SolitaireES::LogEvent("no_map");
    SolitaireES::LogEvent("background", Json{{"current_background_id", 77}, {"is_auto", 1}});
    SolitaireES::LogEvent("kit_keys", Json{{"action", "mine"}, {"network_state", "wifi"}, {"kept", "Y"}});
    // One text cannot form a key and value pair, so this event leaves a fatal line and no record.
    SolitaireES::LogEvent("odd", EventPairs{"a"});
    const auto records = Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1]["record"]["current_background_id"], 0) << "the common value stays";
    EXPECT_EQ(records[2]["record"]["kept"], "Y");
    // The kit fills action with the event's name, so the caller's "mine" is lost, while the
    // harmless key kept beside it goes through.
    EXPECT_EQ(records[2]["record"]["action"], "kit_keys");
    EXPECT_EQ(sink->Count("the key action belongs to the record kit, dropped"), 1);
    EXPECT_EQ(sink->Count("the key network_state belongs to the record kit, dropped"), 1);
    EXPECT_EQ(sink->Count("F-2 SolitaireESLog LogEvent() the length of parameters should be even!"), 1);
    EXPECT_TRUE(MatchesGolden(records, "es_common.jsonl"));
}

// Sets recognisable values in the session data, the table info and the stored rounds, then checks
// how each is converted on its way into the record.
TEST_F(CatalogueTest, GameEndedSendsItsThirtyFiveKeysInOrderWithYesNoTextsAndAFloatWinRate) {
    auto& data = GameSessionData::Instance();
    data.SetHandId(4711);
    data.SetDrawMode(DrawMode::draw_3);
    data.SetScore(120);
    data.SetRoundEndType(RoundEndType::nomove);
    auto& info = SolitaireGameTableInfo::Instance();
    info.IsClickAutoComplete = true;
    info.BannerShowDuration = 65'432;
    info.BannerRequestTimes = 3;
    info.BannerClickTimes = 1;
    // Two wins in three rounds make 66.67 percent. The record is expected to hold 66, so the
    // fraction is cut off and not rounded.
    for (int result : {1, 0, 1})
        UserDataDB::Instance().AddRound({2, 4711}, 1, result, 0, 30, 10, "2026-03-10", 0);
    Log().GameFinished("");
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(Sent("ab").empty()) << "an empty finish type sends the record only";
    const Json& r = records[0]["record"];
    // Twelve common keys, the event's own thirty-five, and the two the record kit adds: action and
    // network_state.
    EXPECT_EQ(r.size(), 12u + 35u + 2u);
    // The hand id is set as a number but travels as text.
    EXPECT_EQ(r["round_id"], "4711");
    EXPECT_EQ(r["round_draw_num"], "draw_3");
    EXPECT_EQ(r["round_type"], "random") << "draw three is random whatever the strategy says";
    EXPECT_EQ(r["round_end_type"], "nomove");
    EXPECT_EQ(r["if_auto_complete_clicked"], "Y");
    EXPECT_EQ(r["if_auto_complete_viewed"], "N");
    // The duration is held in milliseconds and sent in whole seconds: 65'432 becomes 65.
    EXPECT_EQ(r["banner_viewed_time"], 65);
    // The rate is a whole number in value but must stay a float in JSON. Comparing values alone
    // would not notice a change of type, hence the separate check.
    EXPECT_TRUE(r["recent_fiverounds_winrate"].is_number_float());
    EXPECT_FLOAT_EQ(r["recent_fiverounds_winrate"].get<float>(), 66.f);
    EXPECT_EQ(r["package_status"], "101");
    EXPECT_FALSE(r.contains("interstitial_play_time"));
    EXPECT_TRUE(MatchesGolden(records, "game_ended.jsonl"));
}

// The rounds come in newest first. Absent rounds and an empty list are different cases: the first
// gives -1 and "-1", the second 0 and an empty text.
TEST_F(CatalogueTest, LastFiveRoundsGiveTheirRateAndTheirResultsOldestFirst) {
    auto round = [](int result) {
        UserDataModel m;
        m.result = result;
        return m;
    };
    struct Case {
        const char* name;
        std::optional<std::vector<UserDataModel>> rounds;
        int rate;
        std::string results;
    };
    // In the third case one win of three gives 33, cut from 33.3, and the win, being the newest,
    // ends up last in "001".
    const std::vector<Case> cases = {
        {"absent", std::nullopt, -1, "-1"},
        {"empty", std::vector<UserDataModel>{}, 0, ""},
        {"newest first W, L, L", std::vector<UserDataModel>{round(1), round(0), round(0)}, 33, "001"},
        {"five wins", std::vector<UserDataModel>(5, round(1)), 100, "11111"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SolitaireESMsgMgr::GetLast5WinRate(c.rounds), c.rate);
        EXPECT_EQ(SolitaireESMsgMgr::GetLast5RoundResultString(c.rounds), c.results);
    }
}

// Four starts over two days. The win rate belongs to the third alone: the first day has none, and
// the fourth start is no longer the first of its day.
TEST_F(CatalogueTest, GameStartedCarriesTheWinRateOnlyWithTheFirstStartOfALaterDay) {
    Log().NewGameStartSendCard();  // the installation's first start
    Played(1);
    Log().NewGameStartSendCard();  // same day
    // From 10:00 to 10:00 the next day, so the date changes exactly once.
    clock->Advance(kDay);
    GamePrefsStore::SetGameAmount({true, false, GameModeType::traditional}, 20);
    GamePrefsStore::SetWinAmount({true, false, GameModeType::traditional}, 7);
    Log().NewGameStartSendCard();  // next UTC day
    Log().NewGameStartSendCard();
    std::vector<Json> started;
    for (const auto& l : Sent("analytics"))
        if (l["event"] == "Game_Started") started.push_back(l);
    ASSERT_EQ(started.size(), 4u);
    for (int i : {0, 1, 3}) EXPECT_FALSE(started[static_cast<size_t>(i)]["params"].contains("WinRate")) << i;
    // Seven wins in twenty games are 35 percent, which falls into the bucket named "40".
    EXPECT_EQ(started[2]["params"]["WinRate"], "40");
    // WinRate comes before the keys that every start carries, so the list also fixes its place at
    // the front.
    EXPECT_EQ(Keys(started[2]["params"]),
              (std::vector<std::string>{"WinRate", "LastDeal_Anim_Id", "play_rules", "distribution_method",
                                        "Game_Type", "Draw_Type", "mode"}));
    // The attribution channel gets one event for each of the four starts, with no other event
    // between them.
    EXPECT_EQ(Names("attribution"), std::vector<std::string>(4, "Game_Started"));
    // A new user's first and second starts, each once.
    const auto names = Names("analytics");
    EXPECT_EQ(std::count(names.begin(), names.end(), "First_Started"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Second_Started"), 1);
}

TEST_F(CatalogueTest, WinRateBuckets) {
    const std::vector<std::pair<double, std::string>> cases = {
        {-3, "0"}, {0, "0"}, {0.1, "20"}, {35, "40"}, {80, "80"}, {80.5, "100"}, {100, "100"}, {140, "100"}};
    for (const auto& [percent, bucket] : cases)
        EXPECT_EQ(SolitaireLogImpl::WinRateBucket(percent), bucket) << percent;
}

// The cases stand on both sides of the limit: game 5 still sends its two round actions, game 6
// does not. The finish type picks the last action: Win gives game_win, Lose gives game_nomove and
// Break gives game_lose.
TEST_F(CatalogueTest, GameFinishedSendsRoundActionsForTheFirstFiveGamesAndTheRecordAlways) {
    struct Case {
        int games;
        const char* finish;
        std::vector<std::string> ab;
        bool firstFinished;
    };
    const std::vector<Case> cases = {
        {1, "Win", {"round1_result", "round1_time", "game_end", "game_win"}, true},
        {5, "Lose", {"round5_result", "round5_time", "game_end", "game_nomove"}, false},
        {6, "Break", {"game_end", "game_lose"}, false},
        {6, "", {}, false},
    };
    // The round time action is expected to carry this same number, 95.0.
    GameSessionData::Instance().SetGameTime(95);
    // Runs on through all cases, because clearing sent.lines empties the channel lines but not the
    // records.
    size_t records = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.games) + " " + c.finish);
        sent.lines.clear();
        Played(c.games);
        Log().GameFinished(c.finish);
        EXPECT_EQ(Names("ab"), c.ab);
        if (!c.ab.empty() && c.games <= 5) {
            // finish is a C string, so it is turned into a std::string first; comparing it
            // directly would compare pointers. A win is sent as 1.0, any other finish as 0.0.
            EXPECT_EQ(Sent("ab")[0]["value"], c.finish == std::string("Win") ? 1.0 : 0.0);
            EXPECT_EQ(Sent("ab")[1]["value"], 95.0);
        }
        // Compares two truth values, so it also fails when a later case sends First_Game_Finished
        // again.
        EXPECT_EQ(Names("analytics") == std::vector<std::string>{"First_Game_Finished"}, c.firstFinished);
        EXPECT_EQ(Records().size(), ++records) << "game_ended goes out in every case";
    }
}

TEST_F(CatalogueTest, SessionsSendTheirMapsAndTheLifeTimeInHoursWithGrouping) {
    // Two decimals with commas between thousands. Rounding comes before grouping: 999.999 rounds
    // up to 1,000.00 and so gains a comma.
    const std::vector<std::pair<double, std::string>> n2 = {{0, "0.00"},
                                                            {0.004, "0.00"},
                                                            {1234.5, "1,234.50"},
                                                            {1234567.891, "1,234,567.89"},
                                                            {999.999, "1,000.00"}};
    for (const auto& [value, text] : n2) EXPECT_EQ(SolitaireLogImpl::FormatN2(value), text) << value;

    // The argument true appears in the record as the start type "cold".
    Log().SessionStart(true);
    UserBehaviourCounters::AddTotalRound();
    UserBehaviourCounters::AddWinRound();
    // The length is given in milliseconds, so 125'000 becomes 125 in session_duration.
    Log().SessionEnd(KPClock::LocalNowMs(), 125'000);
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["record"]["user_life_time"], "0") << "no first exit yet";
    EXPECT_EQ(records[0]["record"]["start_type"], "cold");
    EXPECT_EQ(records[1]["record"]["session_duration"], 125);
    EXPECT_EQ(records[1]["record"]["win_rounds"], 1);
    // The session's end first puts the counters into its record and then removes them, so the next
    // session counts from nothing.
    EXPECT_FALSE(engine::Settings::Instance().HasKey(UserBehaviourCounters::KeyTotalRounds))
        << "the counters start over";
    // No active time yet: the day and week actions wait for more than their threshold (0).
    EXPECT_EQ(Names("ab"),
              (std::vector<std::string>{"main_app_open", "main_app_close", "activate_user_lifetime"}));
    EXPECT_TRUE(MatchesGolden(records, "sessions.jsonl"));
}

// The mark for a shown page is kept per page name, so the second setting page answers N.
TEST_F(CatalogueTest, PagesShowFirstTimeOnlyOnceAndOnlyForNewUsers) {
    Log().PageShow(LogPageName::setting);
    Log().PageShow(LogPageName::setting);
    // This has to follow the two setting pages: from here on the player counts as coming from an
    // older install, and even a page never shown before answers N.
    KPPreferences::SetString(KPFAppInfo::PREF_KEY_FIRST_LOGIN_APP_VER, "0.9.0");
    Log().PageShow(LogPageName::theme);
    const auto records = Records();
    ASSERT_EQ(records.size(), 3u);
    std::vector<std::string> firsts;
    for (const auto& r : records) firsts.push_back(r["record"]["if_first_time"]);
    EXPECT_EQ(firsts, (std::vector<std::string>{"Y", "N", "N"}));
    EXPECT_EQ(records[2]["record"]["page"], "theme");
    EXPECT_FALSE(GamePrefsStore::IsPageShowed("theme")) << "an older install stores nothing";
    EXPECT_TRUE(MatchesGolden({records[0]}, "page_show.jsonl"));
}

// The A/B source throws in every call below. Each operation has to catch that itself, report it
// once with its own name, and still do the parts that do not depend on the source.
TEST_F(CatalogueTest, AFailingDataSourceDropsTheOperationsEventsWithOneFatalLine) {
    ab->failure = Failure::Throw;
    EXPECT_NO_THROW(Log().SessionStart(false));
    EXPECT_EQ(sink->Count("F-2 SolitaireLogImpl.SessionStart dropped: A/B feed down"), 1);
    // Makes sure that the key exists, so its absence after SessionEnd proves the counters were
    // cleared although the operation failed.
    UserBehaviourCounters::AddTotalRound();
    EXPECT_NO_THROW(Log().SessionEnd(KPClock::LocalNowMs(), 1000));
    EXPECT_FALSE(engine::Settings::Instance().HasKey(UserBehaviourCounters::KeyTotalRounds));
    // A smaller operation reached through the log hook: the table that reported goes on.
    EXPECT_NO_THROW(EventHookRouter::Route("NewGameStartTimer", {}));
    EXPECT_EQ(sink->Count("F-2 SolitaireLogImpl.NewGameStartTimer dropped: A/B feed down"), 1);
    // The settlement's call: the analytics part fails, the record still goes.
    Played(2);
    EXPECT_NO_THROW(Log().GameFinished("Win"));
    const auto records = Records();
    // The count of one also shows that neither the failed session start nor the failed session end
    // left a record.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["event"], "game_ended");
}

// The text is 706 bytes long and "secret" sits behind the first 700, so the cut at 500 bytes
// removes it from the record. The log must not show even the part that is kept.
TEST_F(CatalogueTest, FreeTextIsCutInTheRecordAndNeverShownInTheLog) {
    const std::string typed(700, 'x');
    Log().FeedbackSubmitClicked(true,
                                Json{{"feedback_choice_3", "2"}, {"feedback_text_9", typed + "secret"}});
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["event"], "Feedback");
    EXPECT_EQ(records[0]["record"]["feedback_text_9"].get<std::string>(), std::string(500, 'x'));
    EXPECT_EQ(sink->Count("secret"), 0);
    EXPECT_EQ(sink->Count("xxxxxxxxxx"), 0);
    EXPECT_EQ(sink->Count("L [SolitaireESLog=====Feedback"), 1) << "at the debug level";
    // The log gives the length after the cut, 500 and not 706. The short choice beside it is
    // printed as it is.
    EXPECT_EQ(sink->Count("=====feedback_text_9:<500 bytes>"), 1);
    EXPECT_EQ(sink->Count("=====feedback_choice_3:2"), 1);
    EXPECT_EQ(Names("analytics"), std::vector<std::string>{"Feedback_Sumbit_Clicked"});
}

// Arguments reach the router as texts. A word after the operation's name is taken by place, the
// pairs by name.
TEST_F(CatalogueTest, TheLogHookReachesTheOperationByNameWithItsArgumentsByNameOrPlace) {
    EXPECT_TRUE(EventHookRouter::Route("PageShow win_result", {}));
    EXPECT_TRUE(EventHookRouter::Route("PageShow", {{"page", "statistics"}}));
    EXPECT_TRUE(EventHookRouter::Route("RateAlertStarClicked", {{"type", "First"}, {"star", "4"}}));
    EXPECT_TRUE(EventHookRouter::Route("Move", {{"success", "True"}, {"type", "Drag"}, {"area", "Up"}}));
    // The question and answer ids are recognised by the start of their names; the number at the
    // end differs from one question to the next.
    EXPECT_TRUE(EventHookRouter::Route(
        "InvestigationSubmitClick", {{"question_id_3", "3"}, {"answer_id_7", "7"}, {"cancelled", "False"}}));
    EXPECT_TRUE(EventHookRouter::Route("InvestigationSubmitClick", {{"cancelled", "True"}}));
    EXPECT_FALSE(EventHookRouter::Route("NoSuchOperation", {}));
    // The operation is known but its page is not, so this gives a warning of its own and no
    // record.
    EventHookRouter::Route("PageShow", {{"page", "nowhere"}});
    EXPECT_EQ(sink->Count("W event catalogue: no operation NoSuchOperation"), 1);
    EXPECT_EQ(sink->Count("W event catalogue: PageShow of an unknown page \"nowhere\""), 1);
    const auto records = Records();
    // Two page records and the submitted investigation. The cancelled one, the star rating and the
    // move reach the analytics channel without a record.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["record"]["page"], "win_result");
    EXPECT_EQ(records[1]["record"]["page"], "statistics");
    EXPECT_EQ(records[2]["event"], "investigation_result");
    EXPECT_EQ(records[2]["record"]["answer_id_7"], "7");
    const auto fl = Sent("analytics");
    // Fatal on purpose, since the lines below index the first four events; further events after
    // them are allowed.
    ASSERT_GE(fl.size(), 4u);
    EXPECT_EQ(fl[0]["params"], (Json{{"AlertTime", "First"}, {"StarType", "4"}}));
    EXPECT_EQ(fl[1]["event"], "First_Move");
    EXPECT_EQ(fl[1]["params"]["MoveType"], "Drag");
    EXPECT_EQ(fl[2]["params"], (Json{{"Submit", "1"}}));
    EXPECT_EQ(fl[3]["params"], (Json{{"Submit", "0"}}));
}

}  // namespace
}  // namespace sol::analytics_test
