/*
 * Runs the registered strategies through DealCreator and compares the difficulty asked of the
 * hands source with what reaches the session and the card list. Mode and stored last state decide
 * which strategy answers. DealCreator and GameSessionData are singletons, so the fixture resets
 * them before and after each test.
 */
#include <gtest/gtest.h>

#include "core/deal/deal_creator.h"
#include "core/deal/strategy/deal_strategy_registry.h"
#include "core/game/game_session_data.h"
#include "strategy_fixture.h"

namespace sol::testing {
namespace {

class RegisteredStrategiesTest : public StrategyTest {
protected:
    void SetUp() override {
        StrategyTest::SetUp();
        RegisterDealStrategies();
        GamePrefsStore::SetDrawOne(true);
        GamePrefsStore::SetVegas(false);
        DealCreator::ResetForTests();
        GameSessionData::ResetForTests();
    }
    void TearDown() override {
        DealCreator::ResetForTests();
        GameSessionData::ResetForTests();
        StrategyTest::TearDown();
    }
};

TEST_F(RegisteredStrategiesTest, TheDealCreatorDealsTheStrategiesHands) {
    struct Case {
        GameModeType mode;
        GameEndState last;
        float share;
        int32_t asked;
    };
    // The cases build on one another, with no reset between them: the second asks for 4 because
    // the first has already dealt the opening placement game.
    const Case cases[] = {
        {GameModeType::traditional, GameEndState::NEVER, 1.0f, 1},  // first placement game
        {GameModeType::traditional, GameEndState::END, 1.0f, 4},    // second placement game (after the first)
        {GameModeType::stage, GameEndState::NEVER, 1.0f, 0},        // first stage
    };
    for (const Case& c : cases) {
        table->mode = c.mode;
        GamePrefsStore::SetLastGameState(c.last);
        GamePrefsStore::SetRandomModeFixedHandPercent(c.share);
        DealCreator::Instance().CreateNewCards(NewGameMode::Deal, GameSessionData::Instance());
        EXPECT_EQ(LastQuery().min, c.asked);
        // The id just below the source's next one is that of the hand it gave out last.
        EXPECT_EQ(GameSessionData::Instance().HandId(), hands->nextId - 1);
        EXPECT_EQ(GameSessionData::Instance().HandDifficulty(), c.asked);
        EXPECT_EQ(DealCreator::Instance().CardIds(), HandRecord::BuiltInHand().CardIds());
    }
}

TEST_F(RegisteredStrategiesTest, NoStoredHandGivesARandomDeck) {
    table->mode = GameModeType::stage;
    // Stage mode asks for difficulty 0 here, so hiding it leaves no stored hand. The id -1 then
    // marks a shuffled deck, whose order cannot be predicted, just that each card occurs once.
    hands->missing[0] = true;
    DealCreator::Instance().CreateNewCards(NewGameMode::Deal, GameSessionData::Instance());
    EXPECT_EQ(GameSessionData::Instance().HandId(), -1);
    EXPECT_TRUE(IsPermutationOfDeck(DealCreator::Instance().CardIds()));
}

}  // namespace
}  // namespace sol::testing
