/*
 * Exercises the automatic finish of a game at three levels: one step of the mover, its timer tick,
 * and a whole run started through the model, together with the rule for offering that run.
 * SetLayout builds each position and sets the play state, and the results are read back from the
 * piles, the play state and the last move record.
 */
#include "core/autocomplete/auto_complete_mover.h"
#include "core_test_support.h"

namespace sol::test {
namespace {

class AutoCompleteTest : public CoreTest {
protected:
    GameTableModel m;
};

TEST_F(AutoCompleteTest, StepOrder) {
    struct Case {
        const char* name;
        Layout layout;
        // Card the step has to move first. In the second case spades are home up to 6S and the 7S
        // lies under 6H, so 6H goes onto 7C to free it.
        std::string sent;
        CardAreaType target;
    } cases[] = {
        {"column top home before the waste",
         {"5H|||||||", "|AH 2H 3H 4H|AS", "", "2S"},
         "5H",
         CardAreaType::RESULT},
        {"a run moves to free a card for home",
         {"7S 6H|7C||||||", "AS 2S 3S 4S 5S 6S"},
         "6H",
         CardAreaType::SOLITAIRE},
        {"a waste card home before a run moves",
         {"7S 6H|7C||||||", "AS 2S 3S 4S 5S 6S|AD", "", "2D"},
         "2D",
         CardAreaType::RESULT},
        {"deeper waste card goes home", {"9D|||||||", "AS", "", "2S 8C 9C"}, "2S", CardAreaType::RESULT},
        {"stock card goes home", {"9D|||||||", "AS", "~5C ~2S", ""}, "2S", CardAreaType::RESULT},
    };
    for (const auto& c : cases) {
        SetLayout(m, c.layout, GamePlayState::AUTO_COMPLETE);
        AutoCompleteMover mover(m);
        ASSERT_TRUE(mover.Step()) << c.name;
        // SetLayout emptied the history, so the last record belongs to this step.
        const MoveRecord& r = m.Data().GetMoveHistory().back();
        EXPECT_EQ(r.cardList.front()->card.id, Id(c.sent)) << c.name;
        EXPECT_EQ(r.positionStatus, c.target) << c.name;
        // Matters for the stock case, where 2S starts face down and has to be turned on its way
        // home.
        EXPECT_FALSE(m.View(Id(c.sent))->isShowingBack) << c.name;
    }
    // The deeper waste card was made the top of the waste before it left.
    SetLayout(m, {"9D|||||||", "AS", "", "2S 8C 9C"}, GamePlayState::AUTO_COMPLETE);
    AutoCompleteMover(m).Step();
    ASSERT_EQ(m.Data().WasteCards().size(), 2u);
    EXPECT_EQ(m.Data().WasteCards()[0]->card.id, Id("8C"));
}

TEST_F(AutoCompleteTest, TickReportsOnlyFinishedOutsideAutoComplete) {
    SetLayout(m, {"2S|||||||", "AS"}, GamePlayState::PLAYING);
    AutoCompleteMover mover(m);
    // 2S would fit on AS, so an unchanged pile shows that the tick did not play it.
    EXPECT_FALSE(mover.Tick());
    EXPECT_EQ(m.Data().FoundationPiles()[0].size(), 1u);
}

TEST_F(AutoCompleteTest, StallStopsTheTimer) {
    // Nothing can go home: the step moves nothing and the run stops instead of ticking forever.
    SetLayout(m, {"KS QH|||||||", ""}, GamePlayState::PLAYING);
    m.Data().SetDrawMode(DrawMode::draw_1);
    // The offer is made although no ace is on the table, so an offer alone does not promise a
    // finish.
    ASSERT_TRUE(m.CanAutoComplete());
    const AutoCompleteRun run = m.RunAutoComplete(1000);
    EXPECT_TRUE(run.stalled);
    EXPECT_FALSE(run.finished);
    EXPECT_EQ(m.Data().PlayState(), GamePlayState::PLAYING);
}

TEST_F(AutoCompleteTest, OfferRule) {
    struct Case {
        const char* name;
        Layout layout;
        DrawMode draw;
        bool offered;
    } cases[] = {
        {"face-down tableau card", {"~KS QH||||||"}, DrawMode::draw_1, false},
        {"draw one with stock", {"KS QH||||||", "", "~2C 3C", "4C"}, DrawMode::draw_1, true},
        {"draw three two waste cards", {"KS QH||||||", "", "", "4C 5C"}, DrawMode::draw_3, false},
        {"draw three one waste card", {"KS QH||||||", "", "", "4C"}, DrawMode::draw_3, true},
        {"draw three stock left", {"KS QH||||||", "", "~4C", ""}, DrawMode::draw_3, false},
    };
    // In draw three a single waste card with an empty stock still passes, while a second waste
    // card or a stock card withdraws the offer; draw one accepts both.
    for (const auto& c : cases) {
        SetLayout(m, c.layout);
        m.Data().SetDrawMode(c.draw);
        EXPECT_EQ(m.CanAutoComplete(), c.offered) << c.name;
    }
}

}  // namespace
}  // namespace sol::test
