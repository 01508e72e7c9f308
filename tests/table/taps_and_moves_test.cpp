#include <gtest/gtest.h>

#include "core/table_model/game_table_model.h"
#include "table_fixture.h"

namespace sol::testing {
namespace {

constexpr int S = 1, H = 2, D = 4;

// Column c holds 7 - c cards, its top at row 6 - c. Column 6 holds the ace of spades; column 5 a
// six of spades on a hidden card; column 4 a seven of hearts; column 3 a two of hearts. The stock starts with
// the five of hearts, then the two of spades.
std::vector<int32_t> PlayDeal() {
    return MakeDeal({{6, 0, Id(1, S)}, {5, 1, Id(6, S)}, {4, 2, Id(7, H)}, {3, 3, Id(2, H)}},
                    {Id(5, H), Id(2, S)});
}

class TapsTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        FastTimings();
        OpenTable();
    }
};

TEST_F(TapsTest, StockDrawsOneOrThreeAndRecycles) {
    struct Case {
        bool drawOne;
        size_t perTap;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 3}}) {
        SCOPED_TRACE(c.drawOne ? "draw one" : "draw three");
        GamePrefsStore::SetDrawOne(c.drawOne);
        Deal(PlayDeal());
        ASSERT_EQ(Data().StockCards().size(), 24u);
        Tap(StockTop());
        EXPECT_EQ(Data().WasteCards().size(), c.perTap);
        EXPECT_EQ(Data().GetMoveHistory().back().type, OperationType::REVEAL_HINT_CARD);
        EXPECT_EQ(Data().PlayState(), GamePlayState::PLAYING);
        EXPECT_TRUE(CardsAtRest());
        // The last card drawn is the waste's top, in slot 0.
        if (!c.drawOne) {
            EXPECT_EQ(WasteTop()->card.id, Data().GetMoveHistory().back().cardList.back()->card.id);
        }
        while (StockTop()) Tap(StockTop());
        EXPECT_EQ(Data().WasteCards().size(), 24u);
        const int moves = Data().MoveCount();
        TapRecycle();
        EXPECT_EQ(Data().StockCards().size(), 24u);
        EXPECT_TRUE(Data().WasteCards().empty());
        EXPECT_EQ(Data().GetMoveHistory().back().type, OperationType::RESET_HINT_CARD);
        EXPECT_EQ(Data().MoveCount(), moves + 1);
        EXPECT_EQ(StockTop()->card.id, Id(5, H)) << "the first card drawn is the stock's top again";
        EXPECT_TRUE(CardsAtRest());
    }
}

TEST_F(TapsTest, IgnoredTapsChangeNothing) {
    GamePrefsStore::SetDrawOne(false);
    Deal(PlayDeal());
    Tap(StockTop());
    ASSERT_EQ(Data().WasteCards().size(), 3u);
    const size_t history = Data().GetMoveHistory().size();
    const int score = Data().Score();
    // The second waste card shows a strip beside the top card.
    TableCardView* second = static_cast<TableCardView*>(Data().WasteCards()[1]);
    TapAt(Canvas(second->Position() + engine::Vec2{-50, 0}));
    // A face-down column card: the hidden card under the six of spades.
    TableCardView* hidden = ColumnCard(5, 0);
    ASSERT_TRUE(hidden->isShowingBack);
    Tap(hidden);
    EXPECT_EQ(Data().GetMoveHistory().size(), history);
    EXPECT_EQ(Data().Score(), score);
    EXPECT_EQ(Data().WasteCards()[1], second);
    EXPECT_EQ(ColumnCard(5, 0), hidden);
    EXPECT_TRUE(CardsAtRest());
}

TEST_F(TapsTest, TapSendsACardToTheCoresFirstTarget) {
    Deal(PlayDeal());
    // Tableau cards try the foundations first: the ace goes up, not onto the two of hearts.
    Tap(ColumnCard(6, 0));
    ASSERT_EQ(Data().FoundationPiles()[0].size(), 1u);
    EXPECT_TRUE(Data().TableauColumns()[6].empty());
    // The six of spades has one target: the seven of hearts; its hidden card turns up.
    TableCardView* six = ColumnCard(5, 1);
    Tap(six);
    ASSERT_EQ(six->positionStatus, CardAreaType::SOLITAIRE);
    ASSERT_NE(six->column, 5);
    const CardView* under = ColumnCard(six->column, six->row - 1);
    EXPECT_EQ(under->card.rank, 7);
    EXPECT_EQ(under->card.colour, 1);
    EXPECT_FALSE(ColumnCard(5, 0)->isShowingBack);
    EXPECT_TRUE(Data().GetMoveHistory().back().isNextCardBottom);
    // A foundation card tries the tableau first: the ace goes onto the two of hearts.
    Tap(static_cast<TableCardView*>(Data().FoundationPiles()[0].back()));
    EXPECT_TRUE(Data().FoundationPiles()[0].empty());
    EXPECT_EQ(ColumnCard(3, 4)->card.id, Id(1, S));
    EXPECT_TRUE(CardsAtRest());
}

// A release lands exactly where the layout's drop windows say it does, and flies back elsewhere.
TEST_F(TapsTest, DropsLandInTheLayoutsDropWindows) {
    const engine::Vec2 column5 = TableLayout::TableauColumnPosition(5);
    const struct {
        const char* name;
        engine::Vec2 offset;
    } cases[] = {
        {"on the slot", {0, 0}},        {"right edge inside", {160, -60}}, {"left edge inside", {-80, 0}},
        {"too far right", {166, 0}},    {"far below", {0, -600}},          {"near the pile row", {0, 250}},
        {"between columns", {-100, 0}}, {"over the top card", {0, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Deal(PlayDeal());
        Tap(StockTop());
        TableCardView* five = WasteTop();
        ASSERT_EQ(five->card.id, Id(5, H));
        const engine::Vec2 slot{column5.x, TableLayout::GetNextSlotY(5, Data())};
        const engine::Vec2 target = slot + c.offset;
        const bool expected = TableLayout::FindDropTarget(table->Rules(), five, false, target).HasTarget();
        DragTo(five, target);
        EXPECT_EQ(five->positionStatus == CardAreaType::SOLITAIRE, expected);
        EXPECT_TRUE(CardsAtRest());
    }
}

TEST_F(TapsTest, FoundationDropsLandInTheLayoutsDropWindows) {
    const struct {
        const char* name;
        int pile;
        engine::Vec2 offset;
    } cases[] = {
        {"on the first pile", 0, {0, 0}},   {"first pile, low", 0, {40, -230}},
        {"below the window", 0, {0, -250}}, {"on the last pile", 3, {0, 0}},
        {"between piles", 1, {90, 0}},      {"waste side", 0, {170, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Deal(PlayDeal());
        TableCardView* ace = ColumnCard(6, 0);
        const engine::Vec2 target = TableLayout::FoundationPosition(c.pile) + c.offset;
        const MoveRecord expected = TableLayout::FindDropTarget(table->Rules(), ace, false, target);
        DragTo(ace, target);
        EXPECT_EQ(ace->positionStatus,
                  expected.HasTarget() ? expected.positionStatus : CardAreaType::SOLITAIRE);
        if (expected.HasTarget()) {
            EXPECT_EQ(ace->column, expected.columnIndex);
        }
        EXPECT_TRUE(CardsAtRest());
    }
}

TEST_F(TapsTest, DraggedRunMovesTogether) {
    Deal(MakeDeal({{5, 1, Id(8, S)}, {4, 2, Id(9, H)}, {2, 4, Id(7, H)}, {1, 5, Id(9, D)}}, {}));
    TableCardView* eight = ColumnCard(5, 1);
    TableCardView* seven = ColumnCard(2, 4);
    Tap(eight);
    Tap(seven);
    ASSERT_EQ(seven->column, eight->column);
    const int other = eight->column == 4 ? 1 : 4;
    const engine::Vec2 slot{TableLayout::ColumnX(other), TableLayout::GetNextSlotY(other, Data())};
    DragTo(eight, slot);
    EXPECT_EQ(eight->column, other);
    EXPECT_EQ(seven->column, other);
    EXPECT_EQ(seven->row, eight->row + 1);
    EXPECT_TRUE(CardsAtRest());
}

// The same records played on the core's own headless table.
GameTableModel& Replay(GameTableModel& core, const std::vector<int32_t>& ids,
                       const std::vector<MoveRecord>& records) {
    EXPECT_TRUE(core.NewGameFromIds(ids));
    for (const MoveRecord& r : records) {
        if (r.type == OperationType::REVEAL_HINT_CARD) {
            core.DrawStock();
        } else if (r.type == OperationType::RESET_HINT_CARD) {
            core.RecycleStock();
        } else {
            core.MoveCard(r.cardList.front()->card.id, r.positionStatus, r.columnIndex);
        }
    }
    return core;
}

std::string Piles(const GameSessionData& d) {
    GameMemoryEntity e(d.ToSaveEntity());
    return e.Member("hint") + "/" + e.Member("reveal") + "/" + e.Member("solitaire") + "/" +
           e.Member("result") + "/" + e.Member("solitaireFaceUp");
}

// Each kind of move undone: the piles and faces return to what they were, the score is what the
// core's undo pricing makes of it, and an undo counts as a move and as an undo.
TEST_F(TapsTest, UndoOfEachMoveKindReversesIt) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> move;
    };
    auto tapColumnTop = [this](int c) {
        return [this, c] { Tap(Top(Data().TableauColumns()[static_cast<size_t>(c)])); };
    };
    auto nothing = [] {};
    const Case cases[] = {
        {"tableau to foundation", nothing, tapColumnTop(6)},
        {"tableau to tableau turning a card", nothing, tapColumnTop(5)},
        {"stock draw", nothing, [this] { Tap(StockTop()); }},
        {"waste to tableau", [this] { Tap(StockTop()); }, [this] { Tap(WasteTop()); }},
        {"waste to foundation",
         [this, tapColumnTop] {
             tapColumnTop(6)();
             Tap(StockTop());
             Tap(StockTop());
         },
         [this] { Tap(WasteTop()); }},
        {"stock recycle",
         [this] {
             while (StockTop()) Tap(StockTop());
         },
         [this] { TapRecycle(); }},
        {"foundation to tableau", tapColumnTop(6),
         [this] { Tap(static_cast<TableCardView*>(Data().FoundationPiles()[0].back())); }},
    };
    for (bool vegas : {false, true}) {
        GamePrefsStore::SetVegas(vegas);
        for (const Case& c : cases) {
            // Vegas draw one allows no recycle at all.
            if (vegas && std::string_view(c.name) == "stock recycle") continue;
            SCOPED_TRACE(std::string(c.name) + (vegas ? " (Vegas)" : " (classic)"));
            const std::vector<int32_t> ids = PlayDeal();
            Deal(ids);
            c.setUp();
            const std::string before = Piles(Data());
            const size_t history = Data().GetMoveHistory().size();
            c.move();
            ASSERT_EQ(Data().GetMoveHistory().size(), history + 1) << "the move did not happen";
            const std::vector<MoveRecord> records = Data().GetMoveHistory();
            const int moves = Data().MoveCount();
            const int undos = SolitaireGameTableInfo::Instance().UndoCount;
            PressKey(engine::Key::Q);
            EXPECT_EQ(Data().GetMoveHistory().size(), history);
            EXPECT_EQ(Piles(Data()), before);
            EXPECT_EQ(Data().MoveCount(), moves + 1);
            EXPECT_EQ(SolitaireGameTableInfo::Instance().UndoCount, undos + 1);
            EXPECT_TRUE(CardsAtRest());
            GameTableModel core;
            core.ApplyModes(DrawMode::draw_1, vegas ? ScoringMode::vegas : ScoringMode::classic);
            Replay(core, ids, records);
            ASSERT_TRUE(core.Undo());
            EXPECT_EQ(Data().Score(), core.Data().Score());
            EXPECT_EQ(Piles(core.Data()), before);
        }
    }
}

TEST_F(TapsTest, UndoWithNothingToUndoCountsNothing) {
    Deal(PlayDeal());
    const int moves = Data().MoveCount();
    EXPECT_FALSE(table->GetUndoController()->UndoOperation());
    EXPECT_EQ(Data().MoveCount(), moves);
    EXPECT_EQ(SolitaireGameTableInfo::Instance().UndoCount, 0);
}

}  // namespace
}  // namespace sol::testing
