/*
 * Checks the solitaire rules from single cards up to whole moves on a table. SetLayout deals a
 * table from short strings, in the order tableau, foundations, stock, waste, and the tests then
 * ask either the rule queries or the GameTableModel calls built on them. The queries return a
 * MoveRecord or a plain answer, while Tap, TapStock, MoveCard and Undo change the piles and the
 * history. Many tests are tables of cases that load a new layout for each row, so no row depends
 * on the one before it. The last tests watch what a move reports to its listener and what a
 * refused undo leaves behind.
 */
#include "core/cards/card_model.h"
#include "core/rules/move_rules_engine.h"
#include "core_test_support.h"

namespace sol::test {
namespace {

TEST(CardModelTest, IdsNamesAndColours) {
    for (int id = 0; id < 52; ++id) EXPECT_EQ(CardModel::FromId(id).id, id);
    EXPECT_EQ(CardModel::FromId(0).ToString(), "Card:  Spade-A  id:0");
    EXPECT_EQ(CardModel::FromId(51).rankName, "K");
    EXPECT_EQ(CardModel::FromId(51).suitName, "Diamond");
    // Ids run through the four suits of one rank before the next rank starts: (rank - 1) * 4 +
    // (suit - 1). Rank 10 and suit 2 give 9 * 4 + 1 = 37.
    const CardModel ten(10, 2);
    EXPECT_EQ(ten.rankName, "10");
    EXPECT_EQ(ten.suitName, "Heart");
    EXPECT_EQ(ten.id, 37);
    EXPECT_TRUE(ten.isRed);
    EXPECT_FALSE(ten.isBlack);
    EXPECT_EQ(ten.colour, 1);
    // Suit 0 is no suit, so both colour flags stay false, yet colour is 1, the same value as for
    // the red ten above. Code that has to tell a red card from a suitless one must read isRed and
    // not colour.
    const CardModel noSuit(5, 0);
    EXPECT_EQ(noSuit.suitName, "");
    EXPECT_FALSE(noSuit.isBlack);
    EXPECT_FALSE(noSuit.isRed);
    EXPECT_EQ(noSuit.colour, 1);
}

TEST(MoveRecordTest, FreshRecordAndText) {
    MoveRecord r;
    EXPECT_EQ(r.positionStatus, CardAreaType::no);
    EXPECT_EQ(r.rowIndex, -1);
    EXPECT_EQ(r.oldColumnIndex, -1);
    EXPECT_EQ(r.columnIndex, -1);
    EXPECT_FALSE(r.isNextCardBottom);
    EXPECT_TRUE(r.cardList.empty());
    // The text keeps its order, its leading newline and the space after the last label even when
    // the card list is empty.
    EXPECT_EQ(r.ToString(),
              "\ntype: no\noldPositionStatus: no\npositionStatus: no\noldColumnIndex: -1\ncolumnIndex: -1\n"
              "isNextCardBottom: False\ncardList: ");
}

class RulesTest : public CoreTest {
protected:
    // One model serves all rows of a test; SetLayout replaces the table before each row is
    // checked.
    GameTableModel m;
};

struct PlacementCase {
    const char* name;
    std::string tableTop;  // "" = empty column
    std::string card;
    bool accepted;
};

// The rule looks at the target column and the card's value alone, so the card is built from its id
// and need not lie on the table. A card fits when it is one rank lower and of the other colour,
// and an empty column takes a king.
TEST_F(RulesTest, TableauPlacement) {
    const PlacementCase cases[] = {
        {"king on empty", "", "KH", true},       {"queen on empty", "", "QH", false},
        {"red 7 on black 8", "8S", "7H", true},  {"red 7 on red 8", "8D", "7H", false},
        {"red 7 on black 9", "9C", "7H", false}, {"black 7 on red 8", "8H", "7C", true},
        {"same rank", "7S", "7H", false},        {"one up", "6S", "7H", false},
    };
    for (const auto& c : cases) {
        // The layout holds a single column string, which is the column 0 asked about below.
        SetLayout(m, {c.tableTop});
        EXPECT_EQ(
            MoveRulesEngine::CanPlaceOnTableau(m.Data().TableauColumns(), CardModel::FromId(Id(c.card)), 0),
            c.accepted)
            << c.name;
    }
}

TEST_F(RulesTest, FoundationPlacement) {
    const PlacementCase cases[] = {
        {"ace on empty", "", "AH", true},    {"two on empty", "", "2H", false},
        {"next of suit", "AH", "2H", true},  {"other suit", "AH", "2D", false},
        {"skips a rank", "AH", "3H", false}, {"lower rank", "3H", "2H", false},
    };
    for (const auto& c : cases) {
        // The first string is the tableau, left empty here, so the pile under test is foundation
        // 0. The suit must match and the rank must be exactly one higher: on AH, 2H fits, while 2D
        // and 3H do not.
        SetLayout(m, {"", c.tableTop});
        EXPECT_EQ(MoveRulesEngine::CanPlaceOnFoundation(m.Data().FoundationPiles(),
                                                        CardModel::FromId(Id(c.card)), 0),
                  c.accepted)
            << c.name;
    }
}

// A row with target no carries column -1, which is not compared.
struct TapCase {
    const char* name;
    Layout layout;
    std::string card;
    CardAreaType target;
    int column;
};

// The order of the search depends on where the card lies. In the first row 2H fits both AH on
// foundation 0 and 3S in column 1, and the foundation wins; put 5C on top of it and only the
// column is left. A foundation card looks at the tableau first, and a stock card does not look
// there at all. Among equal targets the lowest index wins, so the king skips the two filled
// columns and lands in column 2.
TEST_F(RulesTest, TapTargetsInOrder) {
    const TapCase cases[] = {
        {"tableau top fits foundation and column: foundation",
         {"2H|3S||||||", "AH"},
         "2H",
         CardAreaType::RESULT,
         0},
        {"covered card never to foundation", {"2H 5C|3S||||||", "AH"}, "2H", CardAreaType::SOLITAIRE, 1},
        {"covered card without a column: nothing", {"2H 5C||||||", "AH"}, "2H", CardAreaType::no, -1},
        {"foundation card tries the tableau first", {"|3S||||||", "AH 2H"}, "2H", CardAreaType::SOLITAIRE, 1},
        {"foundation ace to an earlier empty foundation", {"||||||", "|AH"}, "AH", CardAreaType::RESULT, 0},
        {"waste tries foundations first", {"3S||||||", "AH", "", "2H"}, "2H", CardAreaType::RESULT, 0},
        {"waste then the tableau", {"|3S||||||", "", "", "2H"}, "2H", CardAreaType::SOLITAIRE, 1},
        {"stock card only to a foundation", {"3S||||||", "", "2H", ""}, "2H", CardAreaType::no, -1},
        {"stock ace to the first empty foundation",
         {"||||||", "2C|", "AH", ""},
         "AH",
         CardAreaType::RESULT,
         1},
        {"king to the first empty column", {"QH|5S|||||", "", "", "KS"}, "KS", CardAreaType::SOLITAIRE, 2},
    };
    for (const auto& c : cases) {
        SetLayout(m, c.layout);
        CardView* v = m.View(Id(c.card));
        // The covered state is passed in by the caller. A wrong flag would change the search,
        // since it decides whether a tableau card may go to a foundation.
        const MoveRecord r = m.Rules().FindMoveForCard(v, m.Rules().IsCoveredInTableau(v));
        EXPECT_EQ(r.positionStatus, c.target) << c.name;
        if (c.target != CardAreaType::no) {
            EXPECT_EQ(r.columnIndex, c.column) << c.name;
            EXPECT_EQ(r.type, OperationType::OPERATE_CARD) << c.name;
        }
    }
}

TEST_F(RulesTest, TapMovesTableauRunAndTurnsTheNextCard) {
    SetLayout(m, {"~9D 8S 7H|9H||||||"});
    // Tapping 8S takes 7H along, because 7H lies on it. The black 8 fits the red 9 in column 1, so
    // that column grows to 9H 8S 7H and the moved cards get new row numbers, 7H ending in row 2.
    ASSERT_TRUE(m.Tap(m.View(Id("8S"))));
    const auto& cols = m.Data().TableauColumns();
    ASSERT_EQ(cols[1].size(), 3u);
    EXPECT_EQ(cols[1][1]->card.id, Id("8S"));
    EXPECT_EQ(cols[1][2]->card.id, Id("7H"));
    EXPECT_EQ(cols[1][2]->row, 2);
    ASSERT_EQ(cols[0].size(), 1u);
    EXPECT_FALSE(cols[0][0]->isShowingBack);
    // The flag in the record goes with the turning of 9D, the card that the run uncovered in
    // column 0.
    EXPECT_TRUE(m.Data().GetMoveHistory().back().isNextCardBottom);
    // Only the waste's top card and face-up cards answer a tap.
    SetLayout(m, {"~9D|||||||", "", "", "AH 2C"});
    // AH would fit an empty foundation, so its place under 2C is what refuses the tap.
    EXPECT_FALSE(m.Tap(m.View(Id("AH"))));
    EXPECT_FALSE(m.Tap(m.View(Id("9D"))));
}

// The target of one pile, as the table's drop search asks for it.
TEST_F(RulesTest, PileTargets) {
    // 2H lies under 7H in the waste, and still finds its foundation below. FindPileTarget judges
    // only whether the card fits the named pile; whether the card can be picked up must be checked
    // elsewhere.
    SetLayout(m, {"|8S||||||", "AH", "", "2H 7H"});
    const struct {
        const char* name;
        const char* card;
        CardAreaType area;
        int index;
        bool found;
    } cases[] = {
        {"onto a black eight", "7H", CardAreaType::SOLITAIRE, 1, true},
        {"onto an empty column", "7H", CardAreaType::SOLITAIRE, 0, false},
        {"next of the suit", "2H", CardAreaType::RESULT, 0, true},
        {"an empty foundation wants an ace", "2H", CardAreaType::RESULT, 1, false},
        {"column out of range", "7H", CardAreaType::SOLITAIRE, 7, false},
        {"foundation out of range", "2H", CardAreaType::RESULT, -1, false},
        {"the stock is no target", "7H", CardAreaType::HINT, 0, false},
    };
    for (const auto& c : cases) {
        const MoveRecord r = m.Rules().FindPileTarget(m.View(Id(c.card)), c.area, c.index);
        EXPECT_EQ(r.HasTarget(), c.found) << c.name;
        if (!c.found) continue;
        EXPECT_EQ(r.positionStatus, c.area) << c.name;
        EXPECT_EQ(r.columnIndex, c.index) << c.name;
        EXPECT_EQ(r.oldPositionStatus, CardAreaType::REVEALED) << c.name;
        EXPECT_EQ(r.type, OperationType::OPERATE_CARD) << c.name;
        // The record names the pile but lists no cards, so a caller can't learn from it what would
        // move along.
        EXPECT_TRUE(r.cardList.empty()) << c.name;
    }
}

TEST_F(RulesTest, StockDrawRunsAndCover) {
    SetLayout(m, {"5C 4H 3S||||||", "", "9D 10D", ""});
    m.Data().SetDrawMode(DrawMode::draw_3);
    // Three cards are wanted but two are left, so the draw shrinks to two. The top of the stock is
    // its last card and comes first in the list: 10D, then 9D.
    MoveRecord draw = m.Rules().GetStockDrawMove();
    ASSERT_EQ(draw.cardList.size(), 2u);
    EXPECT_EQ(draw.cardList[0]->card.id, Id("10D"));
    EXPECT_EQ(draw.cardList[1]->card.id, Id("9D"));
    EXPECT_EQ(draw.type, OperationType::REVEAL_HINT_CARD);
    m.Data().StockCards().clear();
    EXPECT_TRUE(m.Rules().GetStockDrawMove().cardList.empty());

    // A top card gives no value at all instead of an empty list, so callers must test the optional
    // before reading it.
    EXPECT_FALSE(m.Rules().GetCardsAbove(m.View(Id("3S"))).has_value());
    auto above = m.Rules().GetCardsAbove(m.View(Id("5C")));
    ASSERT_TRUE(above.has_value());
    EXPECT_EQ(above->size(), 2u);
    EXPECT_TRUE(m.Rules().IsCoveredInTableau(m.View(Id("4H"))));
    EXPECT_FALSE(m.Rules().IsCoveredInTableau(m.View(Id("3S"))));
    // GetCardsAbove leaves out the card itself, GetMovingRun includes it: 4H with 3S on top makes
    // a run of two.
    EXPECT_EQ(m.Rules().GetMovingRun(m.View(Id("4H"))).size(), 2u);
}

TEST_F(RulesTest, DealCounter) {
    SetLayout(m, {"~5C ~4H 3S||||||"});
    m.Rules().ResetDealCount();
    EXPECT_FALSE(m.Rules().IsDealFinished());
    // The deal counts as finished once as many cards were added as the tableau holds, three here,
    // face-down ones included.
    for (int i = 0; i < 3; ++i) m.Rules().AddDealtCard();
    EXPECT_TRUE(m.Rules().IsDealFinished());
}

}  // namespace
}  // namespace sol::test

namespace sol::test {
namespace {

TEST_F(RulesTest, NamedMovesAreCheckedByTheRules) {
    SetLayout(m, {"~9D 8S 7H|9H|10C|||||", "AS", "", "2S"});
    // Several rows differ from a legal move in one point only. 9D would fit 10C by rank and colour
    // but lies face down, and KD would fit the empty column 3 but is not on the table.
    struct Case {
        const char* name;
        const char* card;
        CardAreaType target;
        int index;
        bool legal;
    } cases[] = {
        {"covered card to a foundation", "8S", CardAreaType::RESULT, 0, false},
        {"run onto a red nine", "8S", CardAreaType::SOLITAIRE, 1, true},
        {"face-down card", "9D", CardAreaType::SOLITAIRE, 2, false},
        {"red on red", "7H", CardAreaType::SOLITAIRE, 1, false},
        {"waste top home", "2S", CardAreaType::RESULT, 0, true},
        {"card off the table", "KD", CardAreaType::SOLITAIRE, 3, false},
        {"foundation index out of range", "2S", CardAreaType::RESULT, 9, false},
    };
    for (const auto& c : cases) {
        // A legal move changes the piles, so each row plays on a model of its own.
        GameTableModel fresh;
        SetLayout(fresh, {"~9D 8S 7H|9H|10C|||||", "AS", "", "2S"});
        EXPECT_EQ(fresh.MoveCard(Id(c.card), c.target, c.index), c.legal) << c.name;
    }
}

}  // namespace
}  // namespace sol::test

namespace sol::test {
namespace {

// Keeps only the types, in the order of arrival, with moves and undos in separate lists.
class RecordingListener : public ITableModelListener {
public:
    void OnMoveApplied(const MoveRecord& r) override { applied.push_back(r.type); }
    void OnUndoApplied(const MoveRecord& r) override { undone.push_back(r.type); }
    std::vector<OperationType> applied, undone;
};

TEST_F(RulesTest, TheTableHearsOfEveryMoveAndHintsClearWhenAMoveStarts) {
    RecordingListener listener;
    m.SetListener(&listener);
    SetLayout(m, {"AH|||||||", "", "9C", ""});
    table->showing = true;
    ASSERT_TRUE(m.Tap(m.View(Id("AH"))));
    EXPECT_FALSE(table->showing);
    // 9C is the only stock card, so this tap draws it and the next one finds the stock empty and
    // recycles.
    ASSERT_TRUE(m.TapStock());
    ASSERT_TRUE(m.TapStock());  // recycle
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(listener.applied,
              (std::vector<OperationType>{OperationType::OPERATE_CARD, OperationType::REVEAL_HINT_CARD,
                                          OperationType::RESET_HINT_CARD}));
    // An undo is reported with the type of the record taken back; there is no type of its own for
    // it.
    EXPECT_EQ(listener.undone, std::vector<OperationType>{OperationType::RESET_HINT_CARD});
    // One removal for each of the four actions: the tap, the draw, the recycle and the undo.
    EXPECT_EQ(table->hintRemovals, 4);
    // The listener is local and dies before the model, which belongs to the fixture, so the model
    // must let go of the pointer first.
    m.SetListener(nullptr);
}

// An undo whose record no longer matches the piles is refused before any pile changes: a draw
// whose first card is no longer under the others, a recycle whose stock was reordered.
TEST_F(RulesTest, RefusedUndoOfAStockMoveChangesNothing) {
    const struct {
        const char* name;
        bool recycle;
    } cases[] = {{"draw of three", false}, {"recycle", true}};
    // Copies the ids out, because waste and stock below are references that follow each change of
    // the piles.
    auto ids = [](const Pile& p) {
        std::vector<int> out;
        for (const CardView* c : p) out.push_back(c->card.id);
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLayout(m, {"KS|||||||", "", "2C 3C 4C 5C", "9H 9S"});
        m.ApplyModes(DrawMode::draw_3, ScoringMode::classic);
        ASSERT_TRUE(m.DrawStock());
        Pile& waste = m.Data().WasteCards();
        Pile& stock = m.Data().StockCards();
        if (c.recycle) {
            // The first draw left only 2C in the stock. This one takes it, so the recycle starts
            // with an empty stock.
            ASSERT_TRUE(m.DrawStock());
            ASSERT_TRUE(m.RecycleStock());
            std::swap(stock[0], stock[1]);
        } else {
            // After the draw the waste is 9H 9S 5C 4C 3C. Size 5 minus 3 is index 2, the first
            // drawn card 5C, which trades places with 9H at the bottom.
            std::swap(waste[0], waste[waste.size() - 3]);
        }
        // The snapshots are taken after the swap, so a refused undo must not put the order right
        // either.
        const auto wasteBefore = ids(waste);
        const auto stockBefore = ids(stock);
        const size_t history = m.Data().GetMoveHistory().size();
        const int score = m.Data().Score();
        EXPECT_FALSE(m.Undo());
        EXPECT_EQ(ids(waste), wasteBefore);
        EXPECT_EQ(ids(stock), stockBefore);
        // The refused record stays in the history; the undo does not use it up.
        EXPECT_EQ(m.Data().GetMoveHistory().size(), history);
        EXPECT_EQ(m.Data().Score(), score);
    }
}

}  // namespace
}  // namespace sol::test
