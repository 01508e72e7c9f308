// The win animations: which one a win plays (picker, owned list), how the manager handles rows
// that are missing or broken, and when each type ends on a fixed frame clock.
#include <deque>
#include <map>

#include "effects/card_projection.h"
#include "effects/effect_preview_panel.h"
#include "effects/effect_preview_tool.h"
#include "effects/fly_card_anims.h"
#include "effects/win_anim_board_effect.h"
#include "effects/win_anim_cards.h"
#include "effects/win_anim_list_mgr.h"
#include "effects/win_anim_mgr.h"
#include "effects/win_anim_picker.h"
#include "engine/anim/bezier_path.h"
#include "resources/res_tables.h"
#include "tests/table/table_fixture.h"

namespace sol::testing {
namespace {

// Answers a lookup from three maps that a test fills directly; a key that is absent gives back the
// caller's default. The maps compare with std::less<>, so a string_view can be looked up without
// building a std::string first.
class Config : public DefaultConfigValues {
public:
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, std::vector<int>, std::less<>> lists;
    int GetInt(std::string_view k, int d) const override {
        auto it = ints.find(k);
        return it == ints.end() ? d : it->second;
    }
    std::string GetString(std::string_view k, std::string_view d) const override {
        auto it = texts.find(k);
        return it == texts.end() ? std::string(d) : it->second;
    }
    std::vector<int> GetIntList(std::string_view k, const std::vector<int>& d) const override {
        auto it = lists.find(k);
        return it == lists.end() ? d : it->second;
    }
};

// Every resource the rows name is in the package, but those listed as remote.
class LocalRes : public IResTables {
public:
    // An id in this set gets no row from ResRows, and FindRemoteRes finds nothing for it either,
    // so an animation that needs it cannot obtain its resource. Tests must empty the set again
    // before a case that expects the resource.
    std::set<int> remote;
    std::vector<ResModel> ResRows() override {
        std::vector<ResModel> rows;
        // The list must cover the res of each row the tests play: the first five serve 1001 to
        // 1501, 31006 the preview's board and 22001 the row 2201.
        for (int id : {31001, 31002, 31003, 31004, 31005, 31006, 22001, 22002, 22003}) {
            if (remote.count(id)) continue;
            ResModel r;
            r.id = id;
            r.bundle = -1;
            rows.push_back(r);
        }
        return rows;
    }
    std::vector<BundleModel> BundleRows() override { return {}; }
    std::vector<ResCacheModel> ResCacheRows() override { return {}; }
    std::optional<RemoteResModel> FindRemoteRes(int) override { return std::nullopt; }
    int RemoteResSwitch() override { return 0; }
};

// Builds a row from the values the tests care about and derives the thumbnail from the id: 1101
// gives 32000 + 101 = 32101. With initial left at 0 the row is not among those GiveInitialAnims
// hands out.
WinAnimModel Row(int id, int type, int res, int time, int initial = 0, int order = 0) {
    WinAnimModel r;
    r.id = id;
    r.type = type;
    r.res = res;
    r.time = time;
    r.initial = initial;
    r.order = order;
    r.thumbnail = 32000 + id % 1000;
    r.cardback = 12001;
    return r;
}

// A clip of one rotation track, as the parameter documents write them.
const char* kClip =
    R"({"length": 1, "tracks": [{"path": "", "property": "rotation", "keys": [[0, 0], [1, 30]]}]})";

// Joins n copies of the clip into a JSON array. The comma goes before each clip but the first, so
// Clips(2) is "[clip,clip]" and Clips(0) is the valid empty list "[]".
std::string Clips(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + kClip;
    return s + "]";
}

// Sets up a dealt table with a win animation manager whose inputs are all held by the fixture:
// rows, random draws, parameter documents and configuration. The hooks read these members when
// they are called, so a test may change them after SetUp and the next pick or play sees the
// change.
class WinAnimTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        config = std::make_shared<Config>();
        CoreServices::SetConfig(config);
        res = std::make_shared<LocalRes>();
        ResTables::Set(res);
        // The order counts: tests reach 1001 as rows[0] and 1101 as rows[1]. Only 1001 is marked
        // initial.
        rows = {Row(1001, 2, 31001, 20000, 1, 1), Row(1101, 1, 31002, 20000), Row(1301, 3, 31003, 20000),
                Row(1401, 4, 31004, 20000),       Row(1501, 5, 31005, 20000), Row(2201, 11, 22001, 8000)};
        WinAnimPicker::ResetForTests();
        WinAnimPicker::SetRowsSource([this] { return rows; });
        // Hands out the queued draws in order and then 0 for ever, so a test needs to queue only
        // the draws that matter to it.
        WinAnimPicker::SetRandom([this] {
            if (draws.empty()) return 0.f;
            float r = draws.front();
            draws.pop_front();
            return r;
        });
        // One parameter document for each resource. 31002 holds a single clip, 31003 a list of
        // eight, and the control points of 31004 lie on a straight line from 0 to 300.
        params = {
            {31001, "{}"},
            {31002, R"({"AnimationClip": )" + std::string(kClip) + "}"},
            {31003, R"({"AnimationClip": )" + Clips(8) + "}"},
            {31004,
             R"({"pathTemplate": [[0, 0], [100, 0], [200, 0], [300, 0]], "endOfPathInstruction": "stop"})"},
            {31005, R"({"Board": [{"position": [0, 0], "pictures": [[0, 0], [100, 0]]}]})"},
            {22001, R"({"quads": [{"keys": [{"t": 0, "pos": [0, 0, 0]}]}]})"},
            {22101, R"({"materials": [{"name": "front"}, {"name": "back"}]})"}};
        // Answers inside the call, so no frames pass while a document loads. An id without an
        // entry in params yields a null asset.
        WinAnimBase::SetAssetSource(
            [this](int id, engine::assets::AssetType, WinAnimBase::AssetCallback done) {
                auto it = params.find(id);
                done(it == params.end() ? nullptr
                                        : std::make_shared<engine::assets::TextAsset>("params", it->second));
            });
        OpenTable();
        mgr = WinAnimMgr::AttachTo(table->node());
        Frames(1);
        // Looks in the same rows as the picker does. An id that is not there gives nullopt, which
        // is how the "no ID" cases below come about.
        mgr->rowSource = [this](int id) -> std::optional<WinAnimModel> {
            for (const auto& r : rows)
                if (r.id == id) return r;
            return std::nullopt;
        };
    }
    void TearDown() override {
        // The asset and row sources hold a pointer to this fixture, so they are taken out before
        // it is destroyed; a later test calling them would reach a dead object.
        WinAnimBase::SetAssetSource(nullptr);
        WinAnimPicker::ResetForTests();
        ResTables::Set(nullptr);
        TableTest::TearDown();
    }
    // Deals the table's cards round the four piles by their place in the list, whatever their suit
    // or rank: card 5 goes to pile 5 % 4 = 1. A full deck gives four piles of 13.
    WinPiles Piles() {
        WinPiles p(4);
        auto cards = table->Cards();
        for (size_t i = 0; i < cards.size() && i < 52; ++i) p[i % 4].push_back(cards[i]);
        return p;
    }
    // Plays `id` and counts frames until done runs; -1 when it did not within `limit` seconds.
    double Play(int id, double limit = 30) {
        mgr->picker = [id] { return id; };
        ends = 0;
        mgr->PlayWinAnim(Piles(), [this] { ++ends; });
        // The frame number is the clock, 60 to the second: a limit of 30 allows 1800 frames, and
        // an end in frame 468 returns 7.8. An animation that ends inside PlayWinAnim itself is
        // still reported as 1/60, since the check follows the first frame.
        for (int f = 1; f <= static_cast<int>(limit * 60); ++f) {
            Frames(1);
            if (ends) return f / 60.0;
        }
        return -1;
    }
    // Each pick moves the picker on, so a second call continues where the first stopped and does
    // not start over.
    std::vector<int> Picks(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(WinAnimPicker::Instance().PickWinAnimId());
        return out;
    }

public:
    // These members are public because the setup functions of the case tables take a WinAnimTest&,
    // and a test class derived from the fixture may not reach protected members through a
    // reference to its base.
    std::shared_ptr<Config> config;
    std::shared_ptr<LocalRes> res;
    std::vector<WinAnimModel> rows;
    std::deque<float> draws;
    std::map<int, std::string> params;
    WinAnimMgr* mgr = nullptr;
    // Counts the calls of done and is not a flag, so a second end shows up as 2. Play sets it back
    // to 0.
    int ends = 0;
};

TEST_F(WinAnimTest, LoopOrderPlaysEachIdItsCountOfTimes) {
    struct Case {
        int count;
        std::vector<int> want;
    };
    // The rule list below repeats 3, but a round is 3, 5, 7: the repeat is dropped. A count of 2
    // plays each id twice before moving on, and counts of 0 and below behave like 1.
    const Case cases[] = {{1, {3, 5, 7, 3}}, {2, {3, 3, 5, 5, 7, 7, 3}}, {0, {3, 5, 7, 3}}, {-4, {3, 5, 7}}};
    config->lists["flycard_rule"] = {3, 5, 3, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        config->ints["flycard_single_anmi_conti_times"] = c.count;
        // The stored use count decides where in the round the picker stands. Without the reset a
        // case would start where the one before it ended.
        GamePrefsStore::SetFlyAnimationUseCount(0);
        WinAnimPicker::Instance().Init();
        EXPECT_EQ(Picks(static_cast<int>(c.want.size())), c.want);
    }
}

TEST_F(WinAnimTest, RandomOrderRedrawsRepeatsAndNeverSpins) {
    struct Case {
        const char* name;
        std::vector<int> candidates;
        std::string history;
        std::deque<float> draws;
        int want;
    };
    // In the second case a draw of 0 picks 1 and 0.2 picks 2 (0.2 * 6 = 1.2, index 1); either
    // would leave two different ids among the last five. The draw of 0.5 gives index 3, id 4, and
    // is taken. A draw of exactly 1 must land on the last candidate and not past it, and twenty
    // zeros that all pick the refused 4 must still end in a 5.
    const Case cases[] = {
        {"two in a row are not made three", {4, 5}, "4_4", {0.f, 0.99f}, 5},
        {"the last five keep three ids", {1, 2, 3, 4, 5, 6}, "1_2_1_2", {0.f, 0.2f, 0.5f}, 4},
        {"a one-id history takes the draw", {4, 5}, "4", {0.f}, 4},
        {"no history takes the draw", {4, 5}, "", {1.f}, 5},
        {"ten bad draws give way", {4, 5}, "4_4", std::deque<float>(20, 0.f), 5},
    };
    config->texts["flycard_play_rules"] = "random";
    // Init runs once, before the loop. The candidates and the history are set after it and still
    // take effect, so both are read at the time of the pick.
    WinAnimPicker::Instance().Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config->lists["flycard_rule"] = c.candidates;
        GamePrefsStore::SetString("Last5RoundRandomFlyAnimations", c.history);
        draws = c.draws;
        EXPECT_EQ(WinAnimPicker::Instance().PickWinAnimId(), c.want);
    }
    // The last case began with "4_4" and chose 5, so the pick is appended to the stored history.
    EXPECT_EQ(GamePrefsStore::GetString("Last5RoundRandomFlyAnimations"), "4_4_5");
}

// Here a pass runs by type: first the classic list's 1001, then both type-1 ids, then one id each
// of types 11, 4 and 3. The row 1501 of type 5 does not appear in the pass.
TEST_F(WinAnimTest, DrawModeTakesOneIdPerWinAndDrawsAgainAfterAPass) {
    rows.push_back(Row(1102, 1, 31002, 20000));
    config->texts["flycard_sequence_type"] = "flycard_draw";
    config->lists["flycard_rule"] = {1001};
    WinAnimPicker::Instance().Init();
    const std::vector<int> first = Picks(6);
    EXPECT_EQ(first[0], 1001);
    // The two type-1 ids are compared as a set because their order inside a pass comes from the
    // random draws. The ids after them have one row per type and so a fixed place.
    EXPECT_EQ(std::set<int>(first.begin() + 1, first.begin() + 3), (std::set<int>{1101, 1102}));
    EXPECT_EQ(std::vector<int>(first.begin() + 3, first.end()), (std::vector<int>{2201, 1401, 1301}));
    // The stored index equals the length of the pass, 6, so the next pick finds it used up and
    // draws a new one.
    EXPECT_EQ(GamePrefsStore::GetInt("FlyAnimPlayIndexByOrderRandom", 0), 6);
    draws = {0.9f, 0.9f, 0.f};  // the next pass draws the type-1 ids the other way round
    const std::vector<int> second = Picks(3);
    EXPECT_EQ(second, (std::vector<int>{1001, 1102, 1101}));
    EXPECT_EQ(GamePrefsStore::GetString("FlyAnimsByOrderRandom"), "1001_1102_1101_2201_1401_1301");

    config->lists["flycard_draw_amni_numbers"] = {1, 1};  // lists of different lengths: the classic list
    // Empties the stored order so that no pass is left to play from. The picks then come from
    // flycard_rule, whose only id repeats.
    GamePrefsStore::SetString("FlyAnimsByOrderRandom", "");
    EXPECT_EQ(Picks(2), (std::vector<int>{1001, 1001}));
}

// Turns on one condition after another: without the switch, or with nothing owned, the pick is -1.
// Once there are owned rows, the animation received today goes first and the owned ones follow in
// the order they were given.
TEST_F(WinAnimTest, OwnedSystemPlaysTodaysAnimationOnceThenTheOwnedOnes) {
    EXPECT_EQ(WinAnimPicker::Instance().PickWinAnimId(), -1) << "no configuration, the owned system off";
    GamePrefsStore::SetUseNewWinAnimSys(1);
    EXPECT_EQ(WinAnimPicker::Instance().PickWinAnimId(), -1) << "nothing owned";
    WinAnimListMgr::GiveInitialAnims();
    WinAnimListMgr::AddNewWinAnim(1401, ItemSource::Drop);
    // Id 12 has no row in the fixture. The picker returns it all the same; whether a row exists is
    // checked later, when the manager plays it.
    WinAnimListMgr::MarkTodayReceivedAnim(12);
    GamePrefsStore::SetInt("LoginRewardAnimationUse", 1);
    WinAnimPicker::Instance().Init();
    EXPECT_EQ(Picks(3), (std::vector<int>{12, 1001, 1401}));
    // The received animation is used up by the picks: its id and the two request flags are back at
    // 0, and the use flag is 1. The default of -1 makes a key that was never written fail the
    // check instead of passing for 0.
    EXPECT_EQ(GamePrefsStore::GetInt("IsTodayReceiveAnimation", -1), 0);
    EXPECT_EQ(GamePrefsStore::GetInt("IsTodayUseReceiveAnimation", -1), 1);
    EXPECT_EQ(GamePrefsStore::GetInt("TodayReceiveNewAnimationId", -1), 0);
    EXPECT_EQ(GamePrefsStore::GetInt("LoginRewardAnimationUse", -1), 0);
}

TEST_F(WinAnimTest, OwnedRowsStayOwnedAndTheInitialOnesAreGivenOnce) {
    WinAnimListMgr::AddPreGetWinAnim(1501, ItemSource::NewPlayerGive);
    WinAnimListMgr::GiveInitialAnims();
    // 1501 has only been promised so far, so it does not count as owned; 1001 comes from the
    // initial rows.
    EXPECT_EQ(WinAnimListMgr::GetOwnedAnimIdArray(), (std::vector<int>{1001}));
    WinAnimListMgr::AddPreGetWinAnim(1001, ItemSource::SignIn);  // a promise must not take it away
    WinAnimListMgr::AddNewWinAnim(1001, ItemSource::Drop, 7);    // nor a second gift reorder it
    WinAnimListMgr::AddNewWinAnim(1501, ItemSource::SignIn);     // the promised one is received
    EXPECT_EQ(WinAnimListMgr::GetOwnedAnimIdArray(), (std::vector<int>{1001, 1501}));
    auto all = UserDataDB::Instance().GetAllWinAnims();
    ASSERT_TRUE(all);
    for (const auto& r : *all) {
        SCOPED_TRACE(r.animId);
        EXPECT_EQ(r.isGet, 1);
        EXPECT_EQ(r.isPreGet, 0);
        // The order follows the time of receipt: 1001 was first, and the 7 of its second gift left
        // no trace. 1501 takes place 2 when it is really received, not when it was promised.
        EXPECT_EQ(r.order, r.animId == 1001 ? 1 : 2);
    }
    // Id 0 is refused with a log line and adds no row.
    WinAnimListMgr::AddNewWinAnim(0, ItemSource::Drop);
    EXPECT_TRUE(log->Contains("WinAnimListMgr AddNewWinAnim animId is 0"));

    // The player gave nothing up, but a second start must not give the initial rows again.
    UserDataDB::Instance().AddWinAnim(1001, 1, 1, 0, 9999);
    WinAnimListMgr::GiveInitialAnims();
    // 1001 was just rewritten so that it no longer counts as owned. It stays away after the second
    // GiveInitialAnims, which shows that the initial rows are not handed out by looking for
    // missing ones.
    EXPECT_EQ(WinAnimListMgr::GetOwnedAnimIdArray(), (std::vector<int>{1501}));
}

// A row that cannot play ends the win at once when there is nothing to fall back to, or else lets
// 1001 play in its place. The flow after a win waits for done, so each path must either call it or
// leave an animation running that will.
TEST_F(WinAnimTest, RowsThatCannotPlayEndAtOnceOrFallBackTo1001) {
    struct Case {
        const char* name;
        int pick;
        std::function<void(WinAnimTest&)> setup;
        // True when done must already have run as PlayWinAnim returns. False means that the
        // fallback is playing and done is still to come.
        bool doneInCall;
        int sessionId;  // 0: nothing recorded
        int marked;     // the id whose play status is 1 afterwards; 0: none
        const char* log;
    };
    const Case cases[] = {
        {"picker -1", -1, nullptr, true, 0, 0, "GameConfig error: no flycard_rule."},
        {"no row", 4242, nullptr, true, 4242, 0, "WinAnimModel error: no ID: 4242."},
        {"res 0", 1101, [](WinAnimTest& t) { t.rows[1].res = 0; }, true, 1101, 0,
         "WinAnimModel error: res is wrong fill, animId:1101, resId:0."},
        {"not downloaded, no 1001", 1101,
         [](WinAnimTest& t) {
             // With 31002 out of reach and the row of 1001 erased, the fallback itself has no row,
             // so the win ends in the call.
             t.res->remote = {31002};
             t.rows.erase(t.rows.begin());
         },
         true, 1101, 0, "WinAnimModel error: no ID: 1001."},
        {"not downloaded", 1101, [](WinAnimTest& t) { t.res->remote = {31002}; }, false, 1101, 1001,
         "WinAnimModel error: remote res download fail, animId:1101  resId:31002."},
        {"unknown type", 1101, [](WinAnimTest& t) { t.rows[1].type = 9; }, false, 1101, 1001,
         "WinAnimModel error: unknown type 9, animId:1101."},
        {"unknown type, 1001 too", 1001, [](WinAnimTest& t) { t.rows[0].type = 9; }, true, 1001, 0,
         "WinAnimModel error: unknown type 9, animId:1001."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSessionData::ResetForTests();
        // The setups change and erase rows, so each case puts the saved list back when it is over.
        const auto savedRows = rows;
        if (c.setup) c.setup(*this);
        log->lines.clear();
        events.clear();
        mgr->picker = [&c] { return c.pick; };
        int done = 0;
        mgr->PlayWinAnim(Piles(), [&done] { ++done; });
        EXPECT_EQ(done, c.doneInCall ? 1 : 0);
        EXPECT_EQ(mgr->IsPlaying(), !c.doneInCall);
        // The session keeps the id that was picked, not the one that played: a 1101 that falls
        // back is recorded as 1101 while 1001 gets the play status.
        EXPECT_EQ(GameSessionData::Instance().GetWinAnimId(), c.sessionId);
        // The view event goes out as soon as there is an id, even one without a row such as 4242.
        // Only a pick of -1 sends none.
        EXPECT_EQ(HasEvent("CardFlyViewed"), c.sessionId != 0);
        EXPECT_TRUE(log->Contains(c.log));
        for (int id : {1001, 1101, 4242})
            EXPECT_EQ(GamePrefsStore::GetLastFlyAnimPlayStatus(id), id == c.marked ? 1 : 0) << id;
        // A fallback may still be playing here. It is stopped and given half a second, so that
        // nothing of it runs into the next case.
        mgr->StopWinAnim();
        Frames(30);
        // The play status is stored in the settings and outlives the case; a 1 left for 1001 would
        // fail the next case that expects no mark.
        for (int id : {1001, 1101}) GamePrefsStore::DeleteKey("LastFlyAnimPlayStatus_" + std::to_string(id));
        rows = savedRows;
        res->remote.clear();
    }
}

// The rows 1101 and 1001 carry the same time, 20000, yet end after 16.6 and 7.8 seconds, so the
// end follows from the flight and not from the row.
TEST_F(WinAnimTest, CardFlightsEndWhenTheirLastCardHasDone) {
    struct Case {
        int id;
        double seconds;
    };
    // One frame of slack each side: the routines step on frame boundaries.
    for (const Case& c : {Case{1101, 16.6}, Case{1001, 7.8}, Case{1301, 15.4}, Case{1401, 8.03},
                          Case{1501, 8.2}, Case{2201, 8.4}}) {
        SCOPED_TRACE(c.id);
        const double t = Play(c.id);
        // The margin is two and a half frames. For 1101, whose 16.6 seconds are 996 frames, the
        // ends from frame 994 to 998 pass.
        EXPECT_NEAR(t, c.seconds, 2.5 / 60);
        EXPECT_FALSE(mgr->IsPlaying());
        EXPECT_TRUE(HasEvent("CardFlyEnded"));
        // The animation leaves the cards moved and changed. A new deal gives the next one a whole
        // table to start from.
        table->StartNewGame(NewGameMode::Deal, false);
        Settle();
    }
}

TEST_F(WinAnimTest, ASkipAndTheNaturalEndInOneFrameEndOnce) {
    mgr->picker = [] { return 1001; };
    ends = 0;
    mgr->PlayWinAnim(Piles(), [this] { ++ends; });
    // Tweens are counted by owner, and a low count marks the stretch near the end. The loop also
    // stops when the manager is no longer playing, so it cannot hang on a done that never comes.
    while (!ends && mgr->IsPlaying()) {
        // Skip in the very frame the last sequence would complete.
        if (engine::Tweens::CountOf(mgr->ownerId()) <= 4) mgr->SkipAnim();
        Frames(1);
    }
    // A second of further frames gives a late second call of done the time to show itself.
    Frames(60);
    EXPECT_EQ(ends, 1);
}

// The Probe overrides OnFadedOut only to count it; Finish itself runs unchanged.
TEST_F(WinAnimTest, FinishFadesEveryFoundationPictureAndRunsItsHookAfterTheFade) {
    struct Probe : FlyCardAnim03 {
        int faded = 0;
        void OnFadedOut() override { ++faded; }
    } probe;
    probe.piles = Piles();
    probe.piles[2].pop_back();  // a pile of 12: its missing row is skipped
    probe.Finish(mgr);
    Frames(1);
    // The piles hold 13 + 13 + 12 + 13 = 51 cards with a front and a back picture each, which
    // makes 102 fade tweens.
    EXPECT_EQ(engine::Tweens::CountOf(mgr->ownerId()), 102);
    // Together with the frame above this makes 23 frames, when the hook must not have run yet; two
    // more make 25, when it must have. The fade therefore lasts about 24 frames, 0.4 seconds.
    Frames(22);
    EXPECT_EQ(probe.faded, 0);
    Frames(2);
    EXPECT_EQ(probe.faded, 1);
    for (const auto& pile : probe.piles)
        for (TableCardView* v : pile) {
            EXPECT_EQ(v->cardFrontImg->color.a, 0);
            EXPECT_EQ(v->cardBackImg->color.a, 0);
        }
}

TEST_F(WinAnimTest, AStopKillsOnlyTheAnimationsTweensAndTheNextDealFindsEveryCardWhole) {
    float other = 0;
    engine::Node* elsewhere = engine::Node::Create("Elsewhere", nullptr);
    // A tween of another owner, long enough to be still on its way at the check: the 200 and 30
    // frames below are about 3.8 of its 10 seconds.
    engine::Tweens::Value(elsewhere->ownerId(), 0, 1, 10, [&other](float v) { other = v; });
    mgr->picker = [] { return 1101; };
    mgr->PlayWinAnim(Piles(), [] {});
    Frames(200);
    // Asserted because the check after the skip would prove nothing if the object had never been
    // there.
    ASSERT_NE(table->node()->Find("PoleObj"), nullptr);
    mgr->SkipAnim();
    Frames(30);
    EXPECT_EQ(table->node()->Find("PoleObj"), nullptr);
    EXPECT_GT(other, 0.2f);
    EXPECT_LT(other, 1.f) << "a tween of something else ran on";
    table->StartNewGame(NewGameMode::Deal, false);
    Settle();
    engine::Node* panel = table->GetCardRoot();
    for (TableCardView* v : table->Cards()) {
        SCOPED_TRACE(v->ToString());
        // A flight may hang the cards under other nodes, scale them, fade them or give them an
        // Animator. The new deal must undo each of these, or a card would be missing or look wrong
        // in the next game.
        EXPECT_EQ(v->node()->parent(), panel);
        EXPECT_EQ(v->node()->rect().scale.x, 1.f);
        EXPECT_EQ(v->cardFrontImg->color.a, 1.f);
        EXPECT_EQ(v->cardBackImg->color.a, 1.f);
        if (engine::Graphic* g = winanim::FirstChildPicture(v->node())) EXPECT_EQ(g->color.a, 1.f);
        EXPECT_EQ(v->node()->GetComponent<engine::Animator>(), nullptr);
    }
    EXPECT_TRUE(CardsAtRest());
}

// The debug overlay's preview panel: each tool plays on cards of its own over the canvas, a replay
// replaces the cards instead of adding a second set, and a close takes the preview away.
TEST_F(WinAnimTest, ThePreviewPanelPlaysEachToolAloneReplacesItsCardsAndCloses) {
    // The previews read other ids than the win rows do: here 31005 holds the path and 31006 the
    // board, so 31005 is overwritten with the path document of 31004.
    params[31005] = params[31004];  // the previews' own documents: the path and the board
    params[31006] = R"({"Board": [{"position": [0, 0], "pictures": [[0, 0], [100, 0]]}]})";
    engine::Node* canvas = engine::Node::Create("Canvas", nullptr);
    canvas->rect().Stretch();
    EffectPreviewPanel::Install([canvas] { return canvas; });
    EXPECT_EQ(EffectPreviewPanel::Lines(), std::vector<std::string>{"No preview open"});
    // 0, 6 and 12 are no tool numbers. They open nothing and only leave a log line.
    for (int unknown : {0, 6, 12}) EXPECT_EQ(EffectPreviewPanel::Play(unknown), nullptr) << unknown;
    EXPECT_TRUE(log->Contains("effect preview: no tool 12"));

    EffectPreviewTool* first = nullptr;
    for (const auto& entry : EffectPreviewPanel::Tools()) {
        SCOPED_TRACE(entry.tool);
        // The old cards are kept as Refs, which turn false when their object is gone; plain
        // pointers could not be tested after that. They must be collected before Play, which
        // replaces the cards.
        std::vector<engine::Ref<TableCardView>> before;
        if (EffectPreviewTool* open = EffectPreviewPanel::Current())
            for (TableCardView* v : open->Cards()) before.emplace_back(v);
        EffectPreviewTool* t = EffectPreviewPanel::Play(entry.tool);
        ASSERT_NE(t, nullptr);
        if (!first) first = t;
        EXPECT_EQ(t, first) << "one preview, enabled again";
        EXPECT_EQ(EffectPreviewPanel::Selected(), entry.tool);
        EXPECT_EQ(t->Cards().size(), 52u);
        Frames(1);
        for (const auto& old : before) EXPECT_FALSE(old) << "the last enabling's cards are gone";
        std::vector<TableCardView*> shown;
        t->node()->GetComponentsInChildren(shown, true);
        // Searched from the preview's node, since Cards() would not show a leftover set: two sets
        // would count 104 here.
        EXPECT_EQ(shown.size(), 52u);
        EXPECT_EQ(EffectPreviewPanel::Lines()[0], "Tool " + std::to_string(entry.tool) + ": " + entry.name);
        int f = 0;
        while (!t->Ended() && f++ < 30 * 60) Frames(1);
        if (entry.tool == 11) {
            // The 3D effect loops: the win's time limit ends it, the preview runs until replaced.
            EXPECT_EQ(EffectPreviewPanel::Lines()[1].rfind("Playing, Time ", 0), 0u)
                << EffectPreviewPanel::Lines()[1];
            continue;
        }
        EXPECT_TRUE(t->Ended());
        // rfind with position 0 finds the text only at the start of the line, so the time that
        // follows it may be anything.
        EXPECT_EQ(EffectPreviewPanel::Lines()[1].rfind("Ended, Time ", 0), 0u)
            << EffectPreviewPanel::Lines()[1];
        EXPECT_GT(t->TimeTotal(), 0);
    }
    EXPECT_EQ(table->node()->Find("PoleObj"), nullptr) << "the table's own cards are not touched";

    // Close takes the preview away, so it is watched through a Ref. The node is checked after a
    // frame has passed, while Current is empty at once.
    engine::Ref<engine::Node> preview(first->node());
    EffectPreviewPanel::Close();
    EXPECT_EQ(EffectPreviewPanel::Current(), nullptr);
    EXPECT_EQ(EffectPreviewPanel::Lines(), std::vector<std::string>{"No preview open"});
    Frames(1);
    EXPECT_FALSE(preview);
    EXPECT_NE(EffectPreviewPanel::Play(3), nullptr) << "a close lets the next play open a new one";
    EffectPreviewPanel::RemoveForTests();
}

// The path is a straight line of length 300, so the x of a point is the distance travelled and
// each rule can be worked out by hand.
TEST(BezierPathEnds, EachRuleAtAndPastTheEnd) {
    auto path = engine::BezierPath::FromControlPoints({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
    ASSERT_TRUE(path);
    const float len = path->length();
    ASSERT_NEAR(len, 300, 0.5);
    struct Case {
        engine::EndOfPath rule;
        float distance;
        float x;
    };
    // Stop holds 350 at 300. Loop takes off whole lengths, so 350 gives 50 and -50 gives 250, but
    // exactly the length stays at the end and does not jump to 0. Reverse runs back, so 350 gives
    // 250; at 650 it has been there and back, 600, and is 50 into the next run.
    const Case cases[] = {
        {engine::EndOfPath::Stop, len, 300},         {engine::EndOfPath::Stop, len + 50, 300},
        {engine::EndOfPath::Loop, len, 300},         {engine::EndOfPath::Loop, len + 50, 50},
        {engine::EndOfPath::Loop, -50, 250},         {engine::EndOfPath::Reverse, len, 300},
        {engine::EndOfPath::Reverse, len + 50, 250}, {engine::EndOfPath::Reverse, 2 * len + 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.rule)) + " at " + std::to_string(c.distance));
        EXPECT_NEAR(path->PointAtDistance(c.distance, c.rule).x, c.x, 1.0);
    }
}

}  // namespace
}  // namespace sol::testing

namespace sol::testing {
namespace {

TEST(CardProjection, FacingSideAndDrawOrder) {
    Camera3D cam;
    struct Case {
        const char* name;
        float turnY;
        bool front;
    };
    // A card shows its front until it is turned past the edge at 90 degrees: 60 is still the
    // front, 120 already the back.
    for (const Case& c : {Case{"facing the camera", 0, true}, Case{"turned half round", 180, false},
                          Case{"turned a little", 60, true}, Case{"turned past the edge", 120, false}}) {
        SCOPED_TRACE(c.name);
        CardQuad3D q;
        q.rotation = {0, c.turnY, 0};
        auto p = ProjectQuads({q}, cam, 4);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].front, c.front);
        // Four divisions a side give 5 * 5 = 25 vertices and 4 * 4 cells of two triangles, 16 * 6
        // = 96 indices.
        EXPECT_EQ(p[0].vertices.size(), 25u);
        EXPECT_EQ(p[0].indices.size(), 96u);
    }
    CardQuad3D nearQuad, farQuad, behind;
    nearQuad.position = {0, 0, -500};
    farQuad.position = {0, 0, 800};
    behind.position = {0, 0, -2500};
    // The quads go in as near, behind, far, so the order that comes out can only be the result of
    // sorting by depth. Without it a far card could cover a near one.
    auto p = ProjectQuads({nearQuad, behind, farQuad}, cam, 2);
    ASSERT_EQ(p.size(), 2u) << "a quad behind the camera is left out";
    EXPECT_GT(p[0].depth, p[1].depth) << "far first, the nearer one drawn last";
    // The nearer card is drawn larger.
    auto width = [](const ProjectedQuad& q) { return q.vertices[2].pos.x - q.vertices[0].pos.x; };
    // Two divisions put three vertices in a row, so vertices 0 and 2 are the two ends of an edge.
    EXPECT_GT(width(p[1]), width(p[0]));
}

TEST(BoardFaces, ASixtyPictureBoardRepeatsFacesFromTheFirstId) {
    engine::SetConsoleOutputEnabled(false);
    engine::Scene::Instance().Clear();
    engine::Node* board = engine::Node::Create("Board", nullptr);
    // Five groups of twelve give 60 pictures, eight more than there are card ids.
    for (int g = 0; g < 5; ++g) {
        engine::Node* group = engine::Node::Create("G", board);
        for (int i = 0; i < 12; ++i) engine::Node::Create("P", group)->AddComponent<engine::RawImage>();
    }
    Effect05Params params;
    params.inType = InType::no;
    auto* mono = board->AddComponent<WinAnim05Mono>();
    mono->StartPlay(board, params);
    // The faces are there straight after StartPlay; no frame has run yet.
    const auto& pics = mono->Pictures();
    ASSERT_EQ(pics.size(), 60u);
    auto uv = [](int id) { return TableLayout::GetCardFrontUvRect(id); };
    EXPECT_EQ(pics[0]->uvRect.x, uv(0).x);
    EXPECT_EQ(pics[1]->uvRect.y, uv(4).y) << "spades ace to king first";
    // Neighbouring pictures are four ids apart: picture 1 shows id 4 and, 13 pictures on, picture
    // 13 starts again at id 1. After 13 * 4 = 52 pictures the ids are used up, so picture 52 shows
    // id 0 like picture 0.
    EXPECT_EQ(pics[13]->uvRect.x, uv(1).x);
    EXPECT_EQ(pics[52]->uvRect.x, pics[0]->uvRect.x);
    EXPECT_EQ(pics[52]->uvRect.y, pics[0]->uvRect.y);
    mono->Stop();
    mono->Stop();  // the board's own time and the manager's stop close together
    engine::Scene::Instance().Clear();
    engine::SetConsoleOutputEnabled(true);
}

}  // namespace
}  // namespace sol::testing
