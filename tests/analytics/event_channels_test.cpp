// The three small channels: pairs into maps, once-only marks, the configuration library's app
// actions, failing services, and the desktop JSON-lines file.
#include <thread>

#include "analytics/channels/solitaire_channels.h"
#include "tests/analytics/analytics_fixture.h"

namespace sol::analytics_test {
namespace {

// Covers the pair lists a caller can hand over: none, one pair, an odd count and a repeated key.
TEST_F(ChannelsTest, PairsBecomeAMapWhereTheLastValueWinsAndAnOddCountSendsNothing) {
    struct Case {
        const char* name;
        EventPairs pairs;
        Json expected;  // the line sent, or null for none
    };
    const std::vector<Case> cases = {
        {"no texts", {}, {{"channel", "analytics"}, {"event", "no texts"}}},
        {"two",
         {"mode", "Freedom"},
         {{"channel", "analytics"}, {"event", "two"}, {"params", {{"mode", "Freedom"}}}}},
        {"three", {"mode", "Freedom", "lonely"}, nullptr},
        {"repeated",
         {"a", "1", "b", "2", "a", "3"},
         {{"channel", "analytics"}, {"event", "repeated"}, {"params", {{"a", "3"}, {"b", "2"}}}}},
    };
    // Channel lines are cleared for each case, but the log sink keeps growing. The number of fatal
    // lines is therefore taken before the call and compared with one more afterwards.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.lines.clear();
        const int fatal = sink->Count("F-2 SolitaireFlurryLog LogEvent()");
        SolitaireFlurry::LogEvent(c.name, c.pairs);
        if (c.expected.is_null()) {
            EXPECT_TRUE(Sent().empty());
            EXPECT_EQ(sink->Count("F-2 SolitaireFlurryLog LogEvent()"), fatal + 1);
        } else {
            ASSERT_EQ(Sent().size(), 1u);
            // Whole lines are compared, so "no texts" also proves that an event without pairs has
            // no params key at all.
            EXPECT_EQ(Sent()[0], c.expected);
        }
    }
    EXPECT_EQ(sink->Count("L [SolitaireFlurryLog=====no texts]"), 1);
    // A repeated key keeps its first place and takes its last value: a, b, a with 1, 2, 3 is
    // logged as a:3 and then b:2.
    EXPECT_EQ(sink->Count("L [SolitaireFlurryLog=====repeated=====a:3=====b:2]"), 1);

    SolitaireAppsFlyer::LogEvent("Game_Won", {"x"});
    EXPECT_EQ(sink->Count("F-2 SolitaireAppFlyerLog LogEvent() the length of parameters should be even!"), 1);
    SolitaireAppsFlyer::LogEvent("Game_Won");
    // Holds one line although two calls were made: the one with a single text was refused.
    EXPECT_EQ(Sent("attribution"), (std::vector<Json>{{{"channel", "attribution"}, {"event", "Game_Won"}}}));
}

// The mark is set by the first attempt, whether or not the event went out, and it lives in the
// stored settings.
TEST_F(ChannelsTest, OnceOnlyEventsGoOutOnceAcrossARestartAndARejectedOneStillSetsItsMark) {
    SolitaireFlurry::LogEventOnlyOnce("First_Move", {"If_Move", "True"});
    SolitaireFlurry::LogEventOnlyOnce("First_Move", {"If_Move", "False"});
    engine::Settings::ResetForTests();  // the stored settings read again from the disk
    SolitaireFlurry::LogEventOnlyOnce("First_Move", {"If_Move", "False"});
    // The marks are shared: another channel's once-only form of the name is spent too.
    SolitaireAppsFlyer::LogEventOnlyOnce("First_Move");
    // Four calls, one line. The value True shows that it was the first call that got through.
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0]["params"]["If_Move"], "True");

    // Three texts are an odd count, so nothing is sent, yet the name is used up.
    SolitaireFlurry::LogEventOnlyOnce("First_Open_Card", {"a", "b", "c"});
    EXPECT_TRUE(EventOnceMarks::IsMarked("First_Open_Card"));
    engine::Settings::ResetForTests();
    // The mark is the number 1 stored under a fixed prefix followed by the event name. Changing
    // the prefix would let every once-only event go out again.
    EXPECT_EQ(engine::Settings::Instance().GetInt("prefs_key_event_name_First_Open_Card"), 1);
    EXPECT_EQ(Sent().size(), 1u);
}

// Of the four calls two are sent. An odd list and a repeated key refuse the whole action, unlike
// SolitaireFlurry, where the last value of a repeated key wins. A caller's own event_count costs
// just that pair, so k still arrives.
TEST_F(ChannelsTest, AppActionsPutEventCountFirstAndRefuseOddListsAndCallersEventCount) {
    KPEventLogUtil::LogAppAction("quillon_enter", 4, std::nullopt);
    KPEventLogUtil::LogAppAction("odd", 4, EventPairs{"a", "b", "c"});
    KPEventLogUtil::LogAppAction("repeated", 4, EventPairs{"a", "1", "a", "2"});
    KPEventLogUtil::LogAppAction("theirs", 4, EventPairs{"event_count", "9", "k", "v"});
    EXPECT_EQ(
        Sent(),
        (std::vector<Json>{
            {{"channel", "analytics"}, {"event", "quillon_enter"}, {"params", {{"event_count", "1"}}}},
            {{"channel", "analytics"}, {"event", "theirs"}, {"params", {{"event_count", "1"}, {"k", "v"}}}},
        }));
    EXPECT_EQ(sink->Count("F9 The count of params should be even number!"), 1);
    EXPECT_EQ(sink->Count("F9 LogAppAction repeated: repeated parameter a"), 1);
    EXPECT_EQ(sink->Count("the caller's event_count is dropped"), 1);
    EXPECT_EQ(sink->Count("L flurry action:quillon_enter\n param: event_count = 1\n"), 1);
    EXPECT_EQ(KPEventLogUtil::FormatLogContent(nullptr), "NO Params!");

    // Here the service answers with an error status and does not throw, which is reported by a
    // line of its own.
    analytics->failure = Failure::Status;
    KPEventLogUtil::LogAppAction("rejected", 4, std::nullopt);
    EXPECT_EQ(sink->Count("F5 Flurry上报失败：FlurryEventFailed"), 1);
}

// The channels must swallow the exception, because game code calls them without a handler. The
// dropped event is logged with its name and the exception's text.
TEST_F(ChannelsTest, AServiceThatThrowsNeverReachesTheCaller) {
    analytics->failure = Failure::Throw;
    attribution->failure = Failure::Throw;
    EXPECT_NO_THROW(SolitaireFlurry::LogEvent("Game_Started", {"mode", "Freedom"}));
    EXPECT_NO_THROW(SolitaireAppsFlyer::LogEvent("Game_Started"));
    EXPECT_NO_THROW(KPEventLogUtil::LogAppAction("ab_test_init", 4, std::nullopt));
    EXPECT_EQ(sink->Count("analytics Game_Started dropped: analytics service down"), 1);
    EXPECT_EQ(sink->Count("attribution Game_Started dropped: attribution service down"), 1);
    EXPECT_EQ(sink->Count("analytics ab_test_init dropped"), 1);
    EXPECT_TRUE(Sent().empty());
}

// Both default services write to the same file, so six threads on two channels compete for it. The
// test looks for torn, lost and oversized output.
TEST_F(ChannelsTest, TheDesktopFileTakesWholeLinesFromManyThreadsAndRotatesAtOneMegabyte) {
    EventChannels::StartDefaultAnalytics();
    EventChannels::StartDefaultAttribution();
    const auto file = engine::platform::DataDir() / JsonLinesEventFile::kFileName;
    constexpr int kThreads = 6, kEach = 2500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                // Odd numbers go to analytics and even ones to attribution, so every thread uses
                // both writers in turn.
                if (i % 2)
                    KPEventLogUtil::LogAppAction("thread_" + std::to_string(t), 4,
                                                 EventPairs{"i", std::to_string(i)});
                else SolitaireAppsFlyer::LogEvent("thread_" + std::to_string(t), {"i", std::to_string(i)});
            }
        });
    // The files may be read only after all writers have finished; otherwise the line count would
    // be a matter of timing.
    for (auto& th : threads) th.join();
    // += appends to the file name itself, giving a neighbour that ends in ".1"; /= would name an
    // entry inside a directory.
    auto rotated = file;
    rotated += ".1";
    ASSERT_TRUE(std::filesystem::exists(rotated));
    // Neither file may exceed the limit, so the rotation has to happen before the line that would
    // cross it.
    EXPECT_LE(std::filesystem::file_size(file), JsonLinesEventFile::kRotateBytes);
    EXPECT_LE(std::filesystem::file_size(rotated), JsonLinesEventFile::kRotateBytes);
    int lines = 0;
    for (const auto& f : {rotated, file}) {
        std::ifstream in(f);
        for (std::string line; std::getline(in, line); ++lines) {
            const Json j = Json::parse(line);  // a torn line would not parse
            EXPECT_TRUE(j["channel"] == "analytics" || j["channel"] == "attribution");
            EXPECT_EQ(j.begin().key(), "time");
        }
    }
    // About 1.5 MB in all: one rotation, so every line is in one of the two files.
    EXPECT_EQ(lines, kThreads * kEach);
    // Written after the rotation, so it must be the last line of the current file.
    SolitaireFlurry::LogEvent("last");
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    const Json j = Json::parse(last);
    EXPECT_EQ(j["event"], "last");
    EXPECT_FALSE(j.contains("params"));
}

}  // namespace
}  // namespace sol::analytics_test
