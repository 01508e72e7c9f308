/*
 * Checks that a game survives being saved as JSON text and read back, and that damaged text is
 * refused. The fixture plays a random game in one model, source, and restores its saved text into
 * a second one, target. Both models share the single DealCreator, which holds the current deal
 * order, so the fixture resets it before and after each test. The damage tests change one part of
 * a sound record and expect Restore to fail and leave an empty table, from which RestoreOrDeal can
 * still start a new game.
 */
#include "core/deal/deal_creator.h"
#include "core_test_support.h"

namespace sol::test {
namespace {

class SaveRestoreTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The deal creator is shared across tests, so it must be reset before NewGame fills it
        // with a deal.
        DealCreator::ResetForTests();
        ASSERT_TRUE(source.NewGame(NewGameMode::Random));
        // A few moves so every pile kind holds something.
        for (int i = 0; i < 40; ++i) {
            // The results of the stock taps are ignored on purpose of the setup: a round may draw,
            // recycle or do nothing. At most one card move follows in each round, as the inner
            // loop stops at the first tap that works.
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
    // Restore must leave the shared deal creator with the same order as the game, not only the
    // model.
    EXPECT_EQ(DealCreator::Instance().CardIds(), source.Data().DealCardIds());
}

// The restored game is compared with the original itself, not its saved text with a re-save: a
// field the restore forgot would be written back as its default and look the same.
TEST_F(SaveRestoreTest, RestoredGameHoldsEveryFieldOfTheOriginal) {
    GameTableModel game;
    ASSERT_TRUE(game.NewGame(NewGameMode::Random));
    game.ApplyModes(DrawMode::draw_3, ScoringMode::vegas);
    GameSessionData& a = game.Data();
    // Twice through the stock (Vegas limits the turns), with the moves the taps find on the way.
    for (int i = 0; i < 60 && a.StockResetCount() < 2; ++i) {
        game.TapStock();
        for (CardView* v : game.Views())
            if (game.Tap(v)) break;
    }
    // The restored time is later compared with 75 itself, so the moves above must not add any
    // seconds.
    for (int s = 0; s < 75; ++s) a.OnSecondTick();
    a.SetPlayState(GamePlayState::PLAYING);
    ASSERT_EQ(a.StockResetCount(), 2);
    ASSERT_FALSE(a.WasteCards().empty());

    GameTableModel restored;
    ASSERT_TRUE(restored.Restore(a.ToSaveEntity().dump()));
    const GameSessionData& b = restored.Data();
    // Pairs each id with its face flag, so one comparison covers the content, the order and which
    // cards are turned.
    auto ids = [](const Pile& p) {
        std::vector<std::pair<int, bool>> out;
        for (const CardView* v : p) out.emplace_back(v->card.id, v->isShowingBack);
        return out;
    };
    EXPECT_EQ(ids(b.StockCards()), ids(a.StockCards()));
    EXPECT_EQ(ids(b.WasteCards()), ids(a.WasteCards()));
    for (size_t c = 0; c < a.TableauColumns().size(); ++c)
        EXPECT_EQ(ids(b.TableauColumns()[c]), ids(a.TableauColumns()[c])) << "column " << c;
    for (size_t f = 0; f < a.FoundationPiles().size(); ++f)
        EXPECT_EQ(ids(b.FoundationPiles()[f]), ids(a.FoundationPiles()[f])) << "foundation " << f;
    EXPECT_EQ(b.MoveCount(), a.MoveCount());
    EXPECT_EQ(b.Score(), a.Score());
    EXPECT_EQ(b.GameTime(), 75);
    EXPECT_EQ(b.PlayState(), GamePlayState::PLAYING);
    EXPECT_EQ(b.GetDrawMode(), DrawMode::draw_3);
    EXPECT_EQ(b.GetScoringMode(), ScoringMode::vegas);
    EXPECT_EQ(b.StockResetCount(), 2);
    EXPECT_EQ(b.CanRecycleStock(), a.CanRecycleStock());
    EXPECT_EQ(b.HandId(), a.HandId());
    EXPECT_EQ(b.HandDifficulty(), a.HandDifficulty());
    EXPECT_EQ(b.DealCardIds(), a.DealCardIds());
    EXPECT_EQ(b.GetScoreLedger(), a.GetScoreLedger());
}

// This state is not kept one to one: STARTING in the text becomes STARTED in the model. The test
// writes the word into the record itself, so it needs no game caught in that state.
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
        // The list is captured by value, since the returned function is called long after withDeal
        // and its parameter are gone.
        return [ids](nlohmann::ordered_json& j) { j["cardids"] = JoinIntList(ids, "|"); };
    };
    std::vector<int32_t> shortDeal(dealIds.begin(), dealIds.begin() + 51);
    std::vector<int32_t> duplicate = dealIds;
    // Still 52 ids, all in range, so only a check for repeats can refuse this deal.
    duplicate[5] = duplicate[6];
    std::vector<int32_t> outOfRange = dealIds;
    // Valid ids are 0 to 51; 52 and -1 are the nearest values outside on either side.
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
             // Repeats the first stock id at the end: "7,3" becomes "7,3,7". With a single id find
             // returns npos, and substr then takes the whole string, so "7" becomes "7,7".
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
        // Each row edits a newly made record, so the damage does not add up from row to row.
        auto j = source.Data().ToSaveEntity();
        edit(j);
        EXPECT_FALSE(target.Restore(j.dump())) << name;
        // From the second row on, target still holds the game dealt at the end of the row before.
        // Finding it empty shows that a refused restore also clears the old game.
        EXPECT_TRUE(target.Data().DealCardIds().empty()) << name;
        EXPECT_EQ(target.Data().CountTableauCards(), 0) << name;
        ASSERT_TRUE(target.RestoreOrDeal(j.dump(), NewGameMode::Random)) << name;
        // A full tableau has 7 + 6 + 5 + 4 + 3 + 2 + 1 = 28 cards, so the same bad text led to a
        // new deal.
        EXPECT_EQ(target.Data().CountTableauCards(), 28) << name;
    }
    // Text that is no JSON, JSON of another kind and an object without its fields all fail by
    // return value.
    for (const char* text : {"", "not json", "[1,2]", "{}"}) EXPECT_FALSE(target.Restore(text)) << text;
}

TEST_F(SaveRestoreTest, ATwoAloneOnAFoundationIsRefusedThoughAll52CardsAreThere) {
    // Dealt in reverse, the stock holds ids 23 down to 0, the four twos (4 to 7) among them.
    std::vector<int32_t> reversed(52);
    for (int i = 0; i < 52; ++i) reversed[static_cast<size_t>(i)] = 51 - i;
    GameTableModel game;
    ASSERT_TRUE(game.NewGameFromIds(reversed));
    auto j = game.Data().ToSaveEntity();
    std::vector<std::string> stock;
    for (const CardView* v : game.Data().StockCards())
        if (v->card.id != 4) stock.push_back(std::to_string(v->card.id));
    // Makes sure that exactly one card was left out. Without this, the record could be refused for
    // a missing or doubled card and the test would prove nothing about foundations.
    ASSERT_EQ(stock.size(), game.Data().StockCards().size() - 1) << "the two of spades is not in the stock";
    std::string hint;
    for (const auto& id : stock) hint += (hint.empty() ? "" : ",") + id;
    j["hint"] = hint;
    // Id 4 is the two of spades: (2 - 1) * 4 + 0. Every card is present once, so only the rule
    // that a foundation starts with an ace can refuse the record.
    j["result"] = "4|||";
    EXPECT_FALSE(target.Restore(j.dump()));
    // The same record with the two back in the stock is sound.
    EXPECT_TRUE(target.Restore(game.Data().ToSaveEntity().dump()));
}

TEST_F(SaveRestoreTest, DealInfoOnly) {
    const std::string text = Saved();
    // Shuffles the shared deck first; otherwise it would still hold the deal from the setup and
    // the comparison below would pass without any restore.
    DealCreator::Instance().ShuffleRandom(GameSessionData::Instance());
    ASSERT_TRUE(target.Data().RestoreDealInfo(text));
    EXPECT_EQ(DealCreator::Instance().CardIds(), source.Data().DealCardIds());
    // A deal of two ids is refused here as well, so this shorter path checks the deal too.
    EXPECT_FALSE(target.Data().RestoreDealInfo("{\"cardids\":\"1|2\"}"));
}

}  // namespace
}  // namespace sol::test
