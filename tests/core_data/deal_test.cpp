/*
 * Checks how a new deal is chosen, ordered and laid out. DealCreator reads the game mode, the
 * stored settings and the last result, then either asks the strategy provider for a prepared hand
 * or shuffles. A fake provider notes which question it was asked and returns a hand the test can
 * change. The resulting order is kept in the shared DealCreator, while the hand's id and
 * difficulty go to the shared session data, both -1 after a shuffle. The fixture therefore resets
 * the deal creator around each test and gives it a new fake.
 */
#include <set>

#include "core/deal/deal_creator.h"
#include "core/deal/deal_strategy_provider.h"
#include "core/deal/hand_record.h"
#include "core/player/player_data_hooks_impl.h"
#include "core_data_test_support.h"

namespace sol::test {
namespace {

// Each id equals its place in the deal, so an id found on the table tells at which step it was
// dealt.
std::vector<int32_t> IdentityDeal() {
    std::vector<int32_t> ids(52);
    for (int i = 0; i < 52; ++i) ids[i] = i;
    return ids;
}

// Every question is answered through Log, which notes its name and returns the same hand, so the
// tests can tell the questions apart only by calls.
class FakeStrategies : public IDealStrategyProvider {
public:
    std::optional<HandRecord> SelectFirstHand() override { return Log("first"); }
    std::optional<HandRecord> SelectHand(bool won) override { return Log(won ? "hand-won" : "hand-lost"); }
    std::optional<HandRecord> SelectNextDeal() override { return Log("next"); }
    std::optional<HandRecord> SelectStageHand(NewGameMode) override { return Log("stage"); }

    std::optional<HandRecord> Log(const char* what) {
        calls.push_back(what);
        return hand;
    }
    std::vector<std::string> calls;
    // Starts as a valid hand; a test may put in a broken one or nothing to try the fallback.
    std::optional<HandRecord> hand = HandRecord::BuiltInHand();
};

class DealTest : public CoreDataTest {
protected:
    void SetUp() override {
        CoreDataTest::SetUp();
        DealCreator::ResetForTests();
        // The fixture keeps its own share of the pointer, so it can read calls and change hand
        // after handing the fake over.
        strategies = std::make_shared<FakeStrategies>();
        CoreServices::SetDealStrategies(strategies);
        // The deal creator reads the stored settings through the player data.
        PlayerDataHooks::Register();
    }
    void TearDown() override {
        DealCreator::ResetForTests();
        CoreDataTest::TearDown();
    }
    std::shared_ptr<FakeStrategies> strategies;
    GameTableModel m;
};

TEST_F(DealTest, LayoutOfANewDeal) {
    ASSERT_TRUE(m.NewGameFromIds(IdentityDeal()));
    const GameSessionData& d = m.Data();
    for (int c = 0; c < 7; ++c) {
        const Pile& col = d.TableauColumns()[c];
        ASSERT_EQ(static_cast<int>(col.size()), 7 - c) << c;
        for (size_t r = 0; r < col.size(); ++r) {
            EXPECT_EQ(col[r]->row, static_cast<int>(r));
            EXPECT_EQ(col[r]->column, c);
            // Only the last card of a column, its top, lies face up.
            EXPECT_EQ(col[r]->isShowingBack, r + 1 != col.size()) << c << "/" << r;
        }
    }
    // Pass a deals one card to each of columns 0..a-1: deal index 0 is column 0's bottom card,
    // index 27 is column 6's only card.
    EXPECT_EQ(d.TableauColumns()[0][0]->card.id, 0);
    // Pass 1 uses index 0 and pass 2 uses 1 and 2, so column 1 gets its first card from index 2.
    EXPECT_EQ(d.TableauColumns()[1][0]->card.id, 2);
    EXPECT_EQ(d.TableauColumns()[6][0]->card.id, 27);
    ASSERT_EQ(d.StockCards().size(), 24u);
    // The 28 tableau cards use up indexes 0 to 27. The back of the stock is its top, so index 28
    // is drawn first and index 51 last.
    EXPECT_EQ(d.StockCards().back()->card.id, 28);
    EXPECT_EQ(d.StockCards().front()->card.id, 51);
    EXPECT_EQ(d.CountFaceDownStockCards(), 24);
    // 28 tableau cards less the 7 face-up tops.
    EXPECT_EQ(d.CountFaceDownTableauCards(), 21);
    EXPECT_EQ(d.DealCardIds().size(), 52u);
    EXPECT_EQ(d.PlayState(), GamePlayState::STARTED);
}

TEST_F(DealTest, HandsAndShufflesAreFullDecks) {
    EXPECT_TRUE(HandRecord::BuiltInHand().IsFullDeck());
    EXPECT_EQ(HandRecord::BuiltInHand().Id(), 37993);
    for (int i = 0; i < 20; ++i) {
        DealCreator::Instance().ShuffleRandom(GameSessionData::Instance());
        EXPECT_TRUE(IsPermutationOfDeck(DealCreator::Instance().CardIds()));
    }
    EXPECT_EQ(GameSessionData::Instance().HandId(), -1);
    EXPECT_EQ(GameSessionData::Instance().HandDifficulty(), -1);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with this prefix.
    EXPECT_EQ(
        HandRecord::BuiltInHand().ToString().rfind("Hand, id: 37993, difficult: 1, handInfo: 30|0|50|", 0),
        0u);
    EXPECT_FALSE(HandRecord::FromText(1, 1, "1|x|3").has_value());
    // One part that is no number refuses the whole text, but two ids are accepted. FromText reads
    // a list and does not ask for a full deck, so whoever deals the hand must check that
    // separately.
    EXPECT_EQ(HandRecord::FromText(1, 1, "4|5").value().CardIds(), (std::vector<int32_t>{4, 5}));
}

struct WayCase {
    const char* name;
    GameModeType mode;
    bool drawOne;
    bool vegas;
    NewGameMode way;
    // In these rows 0 leads to the first hand, 4 to a hand after a win and 3 to a hand after a
    // loss.
    int lastState;
    const char* expectedCall;  // "" = a random shuffle
};

TEST_F(DealTest, CreateNewCardsAsksTheRightStrategy) {
    const WayCase cases[] = {
        {"free play first game", GameModeType::traditional, true, false, NewGameMode::Deal, 0, "first"},
        {"free play after a win", GameModeType::traditional, true, false, NewGameMode::Replace, 4,
         "hand-won"},
        {"free play after a loss", GameModeType::traditional, true, false, NewGameMode::Deal, 3, "hand-lost"},
        {"draw three shuffles", GameModeType::traditional, false, false, NewGameMode::Deal, 3, ""},
        {"vegas shuffles", GameModeType::traditional, true, true, NewGameMode::Deal, 3, ""},
        {"random way shuffles", GameModeType::traditional, true, false, NewGameMode::Random, 3, ""},
        // The challenge mode plays draw one classic whatever the free-play settings say.
        {"stage with draw three settings", GameModeType::stage, false, true, NewGameMode::Deal, 3, "stage"},
        {"stage replace", GameModeType::stage, true, false, NewGameMode::Replace, 3, "stage"},
    };
    for (const auto& c : cases) {
        // The fake lives through all rows, so its notes are emptied to let the count below cover
        // one deal only.
        strategies->calls.clear();
        table->mode = c.mode;
        GamePrefsStore::SetDrawOne(c.drawOne);
        GamePrefsStore::SetVegas(c.vegas);
        // The last result is stored per game mode under a key that ends in the mode's name, so it
        // must be written for the mode of this row and before the cards are created.
        GamePrefsStore::SetInt(std::string("PlayerLastGameState_") + std::string(EnumName(c.mode)),
                               c.lastState);
        DealCreator::Instance().CreateNewCards(c.way, GameSessionData::Instance());
        const GameSessionData& d = GameSessionData::Instance();
        if (*c.expectedCall) {
            ASSERT_EQ(strategies->calls.size(), 1u) << c.name;
            EXPECT_EQ(strategies->calls[0], c.expectedCall) << c.name;
            EXPECT_EQ(d.HandId(), 37993) << c.name;
            EXPECT_EQ(DealCreator::Instance().CardIds(), HandRecord::BuiltInHand().CardIds()) << c.name;
        } else {
            EXPECT_TRUE(strategies->calls.empty()) << c.name;
            // The session data is shared between rows, so a shuffle must also overwrite the id
            // 37993 that an earlier row left there.
            EXPECT_EQ(d.HandId(), -1) << c.name;
            EXPECT_EQ(d.HandDifficulty(), -1) << c.name;
        }
    }
}

// The last state of 4 would otherwise ask for a hand after a win. A stored share of 0.5 sends the
// question to SelectNextDeal instead.
TEST_F(DealTest, NextDealWhileTheStoredShareIsBelowOne) {
    GamePrefsStore::SetInt("PlayerLastGameState_traditional", 4);
    GamePrefsStore::SetRandomModeFixedHandPercent(0.5f);
    DealCreator::Instance().CreateNewCards(NewGameMode::Deal, GameSessionData::Instance());
    EXPECT_EQ(strategies->calls, std::vector<std::string>{"next"});
}

TEST_F(DealTest, MissingOrBrokenHandFallsBackToAShuffle) {
    GamePrefsStore::SetInt("PlayerLastGameState_traditional", 4);
    // No hand at all, a hand of three cards, and one with 52 entries that are all card 7. The last
    // has the right length, so counting cards is not enough to refuse it.
    const std::optional<HandRecord> hands[] = {std::nullopt, HandRecord(5, 3, {1, 2, 3}),
                                               HandRecord(6, 3, std::vector<int32_t>(52, 7))};
    for (const auto& h : hands) {
        strategies->hand = h;
        DealCreator::Instance().CreateNewCards(NewGameMode::Deal, GameSessionData::Instance());
        // The ids 5 and 6 of the refused hands must not stay behind on a shuffled deal.
        EXPECT_EQ(GameSessionData::Instance().HandId(), -1);
        EXPECT_TRUE(IsPermutationOfDeck(DealCreator::Instance().CardIds()));
    }
    // Without any provider the deal creator must still produce a full deck.
    CoreServices::SetDealStrategies(nullptr);
    DealCreator::Instance().CreateNewCards(NewGameMode::Deal, GameSessionData::Instance());
    EXPECT_TRUE(IsPermutationOfDeck(DealCreator::Instance().CardIds()));
}

TEST_F(DealTest, ReplayKeepsTheDeck) {
    DealCreator::Instance().ShuffleRandom(GameSessionData::Instance());
    const auto before = DealCreator::Instance().CardIds();
    // Replay and None both leave the order as it is, so the same cards can be dealt again.
    DealCreator::Instance().CreateNewCards(NewGameMode::Replay, GameSessionData::Instance());
    DealCreator::Instance().CreateNewCards(NewGameMode::None, GameSessionData::Instance());
    EXPECT_EQ(DealCreator::Instance().CardIds(), before);
    // A list that is no full deck is refused before the present deck is touched.
    EXPECT_FALSE(DealCreator::Instance().SetDeckFromIds({1, 2}));
    EXPECT_EQ(DealCreator::Instance().CardIds(), before);
}

}  // namespace
}  // namespace sol::test
