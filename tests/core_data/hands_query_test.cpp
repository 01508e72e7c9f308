/*
 * Runs hand queries against an in-memory SQLite table holding three hands for each difficulty from
 * 1 to 10. The fixture registers its source with CoreServices, so the static HandsQuery calls and
 * the strategies read the same rows that a test changes through db. Rows come back in random
 * order, so the checks rest on counts and difficulties, and on an id just where one candidate is
 * left. Strategy cases steer the choice through GamePrefsStore values set beforehand.
 */
#include <SQLiteCpp/SQLiteCpp.h>

#include "core/deal/hand_strategy.h"
#include "core/deal/hands_query.h"
#include "core/deal/quillon_hands_source.h"
#include "core/services/quillon_config_values.h"
#include "core_data_test_support.h"

namespace sol::test {
namespace {

class HandsQueryTest : public CoreDataTest {
protected:
    void SetUp() override {
        CoreDataTest::SetUp();
        db.exec("create table HandsModel (handID integer primary key, difficult integer, handInfo text)");
        const std::string deck = HandRecord::BuiltInHand().HandText();
        // Difficulty d belongs to ids d, d + 10 and d + 20: id 23 gives 22 % 10 + 1 = 3. The id
        // lists in the tests below depend on this layout.
        for (int id = 1; id <= 30; ++id) {
            SQLite::Statement insert(db, "insert into HandsModel values (?, ?, ?)");
            insert.bind(1, id);
            insert.bind(2, (id - 1) % 10 + 1);  // three hands of each difficulty 1-10
            insert.bind(3, deck);
            insert.exec();
        }
        source = std::make_shared<SqliteHandsSource>(db);
        CoreServices::SetHands(source);
    }

    // A :memory: database lives as long as its connection, so each test starts without tables.
    // Being declared before source, it is destroyed after that member.
    SQLite::Database db{":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE};
    std::shared_ptr<SqliteHandsSource> source;
};

TEST_F(HandsQueryTest, BoundQueryByDifficultyAndExclusions) {
    EXPECT_EQ(
        SqliteHandsSource::BuildSql("HandsModel", 0),
        "select handID, difficult, handInfo from \"HandsModel\" where difficult >= ? and difficult <= ? "
        "order by random() limit ?");
    // The limit of 10 exceeds the six matches (3, 13, 23, 4, 14, 24), so the count proves that
    // both bounds are inclusive.
    auto hands = HandsQuery::QueryHands(3, 4, {}, 10);
    EXPECT_EQ(hands.size(), 6u);
    for (const auto& h : hands) {
        EXPECT_GE(h.Difficulty(), 3);
        EXPECT_LE(h.Difficulty(), 4);
        EXPECT_TRUE(h.IsFullDeck());
    }
    // Excluding 3 and 13 leaves 23 as the one hand of difficulty 3, which makes its id predictable
    // despite the random order.
    hands = HandsQuery::QueryHands(3, 3, {3, 13}, 10);
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_EQ(hands[0].Id(), 23);
    EXPECT_EQ(HandsQuery::QueryHands(3, 3, {3, 13, 23}, 1).size(), 0u);
    EXPECT_EQ(HandsQuery::QueryHands(1, 10, {}, 1).size(), 1u);
}

TEST_F(HandsQueryTest, BadTableNamesAndDamagedRows) {
    // A table name cannot be bound as a parameter, so it has to be rejected by itself; the count
    // of 30 afterwards shows that the table survived.
    SqliteHandsSource injected(db, "HandsModel; drop table HandsModel");
    EXPECT_TRUE(injected.QueryHands(1, 10, {}, 5).empty());
    EXPECT_EQ(HandsQuery::QueryHands(1, 10, {}, 100).size(), 30u);
    SqliteHandsSource missing(db, "NoSuchTable");
    EXPECT_TRUE(missing.QueryHands(1, 10, {}, 5).empty());
    // Ids 1, 11 and 21 have difficulty 1. The unreadable row is dropped and the other two are
    // still returned.
    db.exec("update HandsModel set handInfo = '1|x' where handID = 1");
    EXPECT_EQ(HandsQuery::QueryHands(1, 1, {}, 10).size(), 2u);
}

TEST_F(HandsQueryTest, RangeBounds) {
    struct Case {
        const char* range;
        // A single number serves as both bounds; text that is not one or two numbers falls back to
        // 1 for both.
        int lower, upper;
    } cases[] = {{"3-4", 3, 4}, {"7", 7, 7}, {"3-4-5", 1, 1}, {"a-2", 1, 1}, {"", 1, 1}, {"9-10", 9, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(HandsQuery::ParseRangeBound(c.range, true), c.lower) << c.range;
        EXPECT_EQ(HandsQuery::ParseRangeBound(c.range, false), c.upper) << c.range;
    }
}

TEST_F(HandsQueryTest, StrategiesAskTheirDifficulty) {
    // Index 12 is past the ten placement games and still has to yield a difficulty.
    GamePrefsStore::SetHandsIndex(12);
    PlacementStrategy placement;
    EXPECT_EQ(placement.RequestNewHand().Difficulty(), 5);
    EXPECT_EQ(GamePrefsStore::GetLastHandsIds()->size(), 1u);

    GamePrefsStore::SetHandsIndex(3);
    GamePrefsStore::SetLastLevel("Normal");
    // The index counts from zero, so 3 picks "9-9", a range with one possible difficulty.
    GamePrefsStore::SetHandOrder("1-2|3-4|5-10|9-9|1-1");
    GamePrefsStore::ClearLastHandsIds();
    NormalStrategy normal;
    EXPECT_EQ(normal.RequestNewHand().Difficulty(), 9);
    EXPECT_EQ(GamePrefsStore::GetHandOrder(), "1-2|3-4|5-10|9-9|1-1");
    // Index 0 starts a phase and draws a new order. Its sequence is random, so the check counts
    // four separators, meaning five ranges.
    GamePrefsStore::SetHandsIndex(0);
    normal.RequestNewHand();
    auto order = GamePrefsStore::GetHandOrder();
    EXPECT_EQ(std::count(order.begin(), order.end(), '|'), 4);

    // Every difficulty-10 hand used in this guarantee phase: the built-in hand.
    GamePrefsStore::SetGuaranteeStatus(1);
    GamePrefsStore::SetLastGuaranteeHandsIds({10, 20, 30});
    GuaranteeStrategy guarantee;
    EXPECT_EQ(guarantee.RequestNewHand().Id(), HandRecord::BuiltInHand().Id());
    // Status 0 switches the guarantee to difficulty 1, whose hands are not in the stored list.
    GamePrefsStore::SetGuaranteeStatus(0);
    EXPECT_EQ(GuaranteeStrategy().RequestNewHand().Difficulty(), 1);
}

}  // namespace
}  // namespace sol::test

namespace sol::test {
namespace {

TEST_F(CoreDataTest, ConfigurationServiceSourcesAnswerDefaultsBeforeStartUp) {
    // Drops the services that SetUp installed, so the answers come from the newly registered
    // sources: no hands, and the fallback passed in by the caller.
    CoreServices::ResetForTests();
    RegisterConfigServiceSources();
    EXPECT_TRUE(CoreServices::Hands().QueryHands(1, 10, {1, 2}, 1).empty());
    EXPECT_EQ(CoreServices::Config().GetInt("score_normal_undo", -2), -2);
    EXPECT_EQ(CoreServices::Config().GetIntList("strategy_first10_card", {1, 4}), (std::vector<int>{1, 4}));
}

}  // namespace
}  // namespace sol::test
