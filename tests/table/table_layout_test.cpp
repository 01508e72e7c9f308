// The table's layout: column slots by face, atlas cells, and the drop windows over the piles that
// the rules accept, in both hand modes.
#include "core/rules/move_rules_engine.h"
#include "table/table_layout.h"
#include "tests/core/core_test_support.h"

namespace sol::test {
namespace {

class TableDropLayoutTest : public CoreTest {
protected:
    void TearDown() override {
        HandModeManager::SetLeftHandMode(false);
        CoreTest::TearDown();
    }
    MoveRecord Drop(CardView* card, engine::Vec2 q) {
        return TableLayout::FindDropTarget(m.Rules(), card, false, q);
    }
    // A face-up card on the waste, free to be dragged.
    CardView* OnWaste(const char* name) {
        CardView* v = m.View(Id(name));
        v->positionStatus = CardAreaType::REVEALED;
        v->ShowFront();
        m.Data().WasteCards().push_back(v);
        return v;
    }

    GameTableModel m;
};

// Left-handed, column c lies at 176 x (c - 3): columns 2 and 3 at -176 and 0.
TEST_F(TableDropLayoutTest, DropWindowsShareSpaceBetweenAcceptingNeighbours) {
    HandModeManager::SetLeftHandMode(true);
    SetLayout(m, {"QH|5S|||QD|5C|QS"});
    CardView* king = OnWaste("KS");
    const float x2 = TableLayout::TableauColumnPosition(2).x;
    const float x3 = TableLayout::TableauColumnPosition(3).x;
    const float y = 815.0f;
    struct Case {
        float x;
        int column;
    } cases[] = {{x2 - 164, 2}, {x2 + 81, 2}, {x2 + 83, -1}, {x3 - 81, 3}, {x3 + 164, 3}, {x3 + 166, -1}};
    for (const auto& c : cases) {
        const MoveRecord r = Drop(king, {c.x, y});
        EXPECT_EQ(r.columnIndex, c.column) << c.x;
    }
    EXPECT_FALSE(Drop(king, {x2, y + 246}).HasTarget());
    EXPECT_TRUE(m.Rules().FindMoveForCard(king, false).columnIndex == 2);
}

// Two accepting neighbours split the space between them on the side where they face each other,
// whichever way the hand mode draws them: right-handed, column c lies at 176 x (3 - c) and
// foundation i at -176 x i (index + 1 to the left); left-handed every x is negated.
TEST_F(TableDropLayoutTest, DropWindowsNarrowTowardTheAcceptingNeighbourInBothHands) {
    struct Case {
        const char* name;
        bool foundation;   // an ace over the empty foundations, else a king over empty columns 2 and 3
        int pile;          // the pile the point is measured from
        float towardNext;  // offset on screen in the direction in which the pile index grows
        int expected;
    };
    const Case cases[] = {
        {"column 2, far side", false, 2, -164, 2},
        {"column 2, toward 3", false, 2, 81, 2},
        {"between 2 and 3", false, 2, 88, -1},
        {"column 3, toward 2", false, 3, -81, 3},
        {"column 3, far side", false, 3, 164, 3},
        {"beyond column 3", false, 3, 166, -1},
        {"foundation 0, far side", true, 0, -164, 0},
        {"foundation 0, toward 1", true, 0, 81, 0},
        {"between foundations 0 and 1", true, 0, 88, -1},
        {"foundation 1, toward 0", true, 1, -81, 1},
        {"foundation 3, far side", true, 3, 164, 3},
    };
    for (bool leftHanded : {false, true}) {
        SCOPED_TRACE(leftHanded ? "left hand" : "right hand");
        HandModeManager::SetLeftHandMode(leftHanded);
        SetLayout(m, {"QH|5S|||QD|5C|QS"});
        OnWaste("KS");
        OnWaste("AS");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto x = [&](int i) {
                return c.foundation ? TableLayout::FoundationPosition(i).x
                                    : TableLayout::TableauColumnPosition(i).x;
            };
            const float growing = x(1) > x(0) ? 1.0f : -1.0f;
            const engine::Vec2 q{x(c.pile) + growing * c.towardNext, c.foundation ? 1081.5f : 815.0f};
            const MoveRecord r = Drop(m.View(Id(c.foundation ? "AS" : "KS")), q);
            EXPECT_EQ(r.columnIndex, c.expected) << "at x " << q.x;
            if (c.expected >= 0) {
                EXPECT_EQ(r.positionStatus, c.foundation ? CardAreaType::RESULT : CardAreaType::SOLITAIRE);
            }
        }
    }
}

TEST_F(TableDropLayoutTest, SlotsFollowTheFacesAndAtlasCellsTheIds) {
    SetLayout(m, {"~5C ~4H 3S||||||"});
    EXPECT_FLOAT_EQ(TableLayout::GetTableauSlotY(0, 2, m.Data()), 815 - 90);
    EXPECT_FLOAT_EQ(TableLayout::GetNextSlotY(0, m.Data()), 815 - 90 - 75);
    EXPECT_FLOAT_EQ(TableLayout::TableauCardPosition(0, 2, m.Data()).y, 815 - 90);
    const UvRect uv = TableLayout::GetCardFrontUvRect(13);
    EXPECT_FLOAT_EQ(uv.x, (4.0f + 164.0f) / 2048.0f);
    EXPECT_FLOAT_EQ(uv.y, (4.0f + 242.0f) / 2048.0f);
}

}  // namespace
}  // namespace sol::test
