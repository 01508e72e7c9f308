#include "core/deal/deal_creator.h"
#include "core_test_support.h"

namespace sol::test {
namespace {

class SaveRestoreTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        DealCreator::ResetForTests();
        ASSERT_TRUE(source.NewGame(NewGameMode::Random));
        // A few moves so every pile kind holds something.
        for (int i = 0; i < 40; ++i) {
            source.TapStock();
            for (CardView* v : source.Views()) {
                if (source.Tap(v)) break;
            }
        }
    }
    void TearDown() override {
        DealCreator::ResetForTests();
        CoreTest::TearDown();
    }
    std::string Saved() const { return source.Data().ToSaveEntity().dump(); }

    GameTableModel source;
    GameTableModel target;
};

TEST_F(SaveRestoreTest, RoundTripKeepsTheGame) {
    const std::string text = Saved();
    ASSERT_TRUE(target.Restore(text));
    EXPECT_EQ(target.Data().ToSaveEntity().dump(), text);
    EXPECT_EQ(target.Data().Score(), source.Data().Score());
    EXPECT_EQ(target.Data().GetScoreLedger(), source.Data().GetScoreLedger());
    EXPECT_EQ(DealCreator::Instance().CardIds(), source.Data().DealCardIds());
}

TEST_F(SaveRestoreTest, StartingIsReadBackAsStarted) {
    auto j = source.Data().ToSaveEntity();
    j["gameStatus"] = "STARTING";
    ASSERT_TRUE(target.Restore(j.dump()));
    EXPECT_EQ(target.Data().PlayState(), GamePlayState::STARTED);
}

TEST_F(SaveRestoreTest, DamagedRecordsAreRefusedAndANewGameIsDealt) {
    using Edit = std::function<void(nlohmann::ordered_json&)>;
    const auto dealIds = source.Data().DealCardIds();
    auto withDeal = [&](std::vector<int32_t> ids) {
        return [ids](nlohmann::ordered_json& j) { j["cardids"] = JoinIntList(ids, "|"); };
    };
    std::vector<int32_t> shortDeal(dealIds.begin(), dealIds.begin() + 51);
    std::vector<int32_t> duplicate = dealIds;
    duplicate[5] = duplicate[6];
    std::vector<int32_t> outOfRange = dealIds;
    outOfRange[0] = 52;
    std::vector<int32_t> negative = dealIds;
    negative[0] = -1;
    const std::pair<const char*, Edit> cases[] = {
        {"deal of 51 ids", withDeal(shortDeal)},
        {"duplicate deal id", withDeal(duplicate)},
        {"deal id 52", withDeal(outOfRange)},
        {"deal id -1", withDeal(negative)},
        {"empty draw count", [](auto& j) { j["drawCount"] = ""; }},
        {"draw count 2", [](auto& j) { j["drawCount"] = "2"; }},
        {"no ledger", [](auto& j) { j.erase("scoreLedger"); }},
        {"ledger not an object", [](auto& j) { j["scoreLedger"] = "x"; }},
        {"six columns", [](auto& j) { j["solitaire"] = "1|2|3|4|5|6"; }},
        {"pile id out of range", [](auto& j) { j["hint"] = "99"; }},
        {"pile id not a number", [](auto& j) { j["reveal"] = "a,b"; }},
        {"a card twice in the piles",
         [](auto& j) {
             std::string h = j["hint"];
             j["hint"] = h.empty() ? std::string("0,0") : h + "," + h.substr(0, h.find(','));
         }},
        {"face flags do not match", [](auto& j) { j["solitaireFaceUp"] = "1|1|1|1|1|1|1"; }},
        {"foundation out of order", [](auto& j) { j["result"] = "4|||"; }},
        {"unknown state", [](auto& j) { j["gameStatus"] = "DANCING"; }},
        {"score not a number", [](auto& j) { j["score"] = "12x"; }},
        {"unknown scoring", [](auto& j) { j["scoreMode"] = "golf"; }},
    };
    for (const auto& [name, edit] : cases) {
        auto j = source.Data().ToSaveEntity();
        edit(j);
        EXPECT_FALSE(target.Restore(j.dump())) << name;
        EXPECT_TRUE(target.Data().DealCardIds().empty()) << name;
        EXPECT_EQ(target.Data().CountTableauCards(), 0) << name;
        ASSERT_TRUE(target.RestoreOrDeal(j.dump(), NewGameMode::Random)) << name;
        EXPECT_EQ(target.Data().CountTableauCards(), 28) << name;
    }
    for (const char* text : {"", "not json", "[1,2]", "{}"}) EXPECT_FALSE(target.Restore(text)) << text;
}

TEST_F(SaveRestoreTest, DealInfoOnly) {
    const std::string text = Saved();
    DealCreator::Instance().ShuffleRandom();
    ASSERT_TRUE(target.Data().RestoreDealInfo(text));
    EXPECT_EQ(DealCreator::Instance().CardIds(), source.Data().DealCardIds());
    EXPECT_FALSE(target.Data().RestoreDealInfo("{\"cardids\":\"1|2\"}"));
}

}  // namespace
}  // namespace sol::test
