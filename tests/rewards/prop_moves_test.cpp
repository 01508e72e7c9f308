// The props' card operations on live data: the shuffle's re-deal and the magic bond's three
// moves, with the undo of a magic move, on positions written as text.
#include <algorithm>
#include <map>
#include <set>

#include "../core/core_test_support.h"
#include "rewards/magic_bond_prop_manager.h"
#include "rewards/shuffle_prop_manager.h"
#include "table/shuffle_animation.h"

namespace sol::test {
namespace {

// The position in the Layout notation: columns, foundations, stock, waste ("~" face down).
std::string Text(const GameSessionData& d) {
    // Writes a pile from its first card to its last, so the card on top comes last. Ranks and
    // suits index the two tables from 1, and the entry at 0 is only a filler.
    auto pile = [](const Pile& p) {
        std::string s;
        for (const CardView* c : p) {
            if (!s.empty()) s += ' ';
            if (c->isShowingBack) s += '~';
            const char* ranks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
            const char suits[] = {' ', 'S', 'H', 'C', 'D'};
            s += ranks[c->card.rank];
            s += suits[c->card.suit];
        }
        return s;
    };
    // Empty piles keep their separators: seven columns always give six bars and four foundations
    // three, so equal texts mean equal positions pile by pile.
    std::string out;
    for (size_t c = 0; c < d.TableauColumns().size(); ++c)
        out += (c ? "|" : "") + pile(d.TableauColumns()[c]);
    out += " / ";
    for (size_t f = 0; f < d.FoundationPiles().size(); ++f)
        out += (f ? "|" : "") + pile(d.FoundationPiles()[f]);
    out += " / " + pile(d.StockCards()) + " / " + pile(d.WasteCards());
    return out;
}

// Every card's pile fields agree with where it lies.
void ExpectConsistent(const GameSessionData& d) {
    for (size_t c = 0; c < d.TableauColumns().size(); ++c)
        for (size_t r = 0; r < d.TableauColumns()[c].size(); ++r) {
            const CardView* v = d.TableauColumns()[c][r];
            EXPECT_EQ(v->positionStatus, CardAreaType::SOLITAIRE) << v->ToString();
            EXPECT_EQ(v->column, static_cast<int>(c)) << v->ToString();
            EXPECT_EQ(v->row, static_cast<int>(r)) << v->ToString();
        }
    for (size_t i = 0; i < d.StockCards().size(); ++i)
        EXPECT_EQ(d.StockCards()[i]->positionStatus, CardAreaType::HINT);
    for (size_t i = 0; i < d.WasteCards().size(); ++i) {
        // For the waste the row is the index in the pile. The row of a stock card is not checked,
        // and foundations are left out altogether.
        EXPECT_EQ(d.WasteCards()[i]->positionStatus, CardAreaType::REVEALED);
        EXPECT_EQ(d.WasteCards()[i]->row, static_cast<int>(i));
    }
}

class PropMovesTest : public CoreTest {
protected:
    GameTableModel m;
};

TEST(ShuffleAnimationTest, WigglePassesByListLength) {
    // The expected values match 20 divided by the number of cards, rounded down but at least 1: 7
    // cards give 2 passes, 30 give 1. An empty list gives 0.
    const std::pair<int, int> cases[] = {{30, 1}, {9, 2}, {20, 1}, {21, 1}, {10, 2}, {7, 2}, {1, 20}, {0, 0}};
    for (auto [n, passes] : cases) EXPECT_EQ(ShuffleAnimation::WigglePasses(n), passes) << n << " cards";
}

TEST_F(PropMovesTest, CanShuffle) {
    // Two things are needed: a face-down card in the tableau, and at least two cards in all among
    // those and the stock. Three stock cards alone are refused, and so is one face-down card
    // alone.
    struct Case {
        const char* name;
        Layout layout;
        bool can;
    } cases[] = {
        {"stock 1, one face-down tableau card", {"~2S 3H", "", "AS"}, true},
        {"two face-down tableau cards, no stock", {"~2S 3H|~4D 5C"}, true},
        {"none face down in the tableau", {"3H|5C", "", "AS 2S 4D"}, false},
        {"one face-down card and nothing else", {"~2S 3H"}, false},
        {"a face-up waste does not count", {"~2S 3H", "", "", "AS"}, false},
    };
    for (const auto& c : cases) {
        SetLayout(m, c.layout);
        EXPECT_EQ(ShufflePropManager::CanShuffle(m.Data()), c.can) << c.name;
    }
}

TEST_F(PropMovesTest, TwoStockCardsChangePlaces) {
    // No tableau card is face down here, a position CanShuffle refuses. Reshuffle is called
    // directly and works on the stock alone.
    SetLayout(m, {"3H", "", "AS 2S"});
    ShufflePropManager::Reshuffle(m.Data());
    EXPECT_EQ(Text(m.Data()), "3H|||||| / ||| / ~2S ~AS / ");
    ExpectConsistent(m.Data());
}

TEST_F(PropMovesTest, ReshuffleKeepsTheDeckAndTheVisibleCards) {
    ASSERT_TRUE(m.NewGame(NewGameMode::Random));
    m.Data().SetPlayState(GamePlayState::PLAYING);
    // The draws fill the waste and the move history, so that the later checks on both have
    // something to look at.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(m.DrawStock());
    GameSessionData& d = m.Data();
    // A foundation card and a face-up run stand for what the shuffle must not touch.
    CardView* ace = d.StockCards().front();
    d.StockCards().erase(d.StockCards().begin());
    // The card is moved by hand, so its own fields have to be set along with the pile.
    ace->positionStatus = CardAreaType::RESULT;
    ace->column = 0;
    ace->row = 0;
    ace->ShowFront();
    d.FoundationPiles()[0].push_back(ace);
    // Without this the later check for an empty history would pass even if the shuffle left the
    // history alone.
    ASSERT_FALSE(d.GetMoveHistory().empty());
    std::vector<std::vector<int>> faceUpBefore;
    for (const Pile& col : d.TableauColumns()) {
        faceUpBefore.emplace_back();
        // A face-down card is noted as -1 because the shuffle may put another card in its place.
        // The slot must stay face down, while face-up cards must keep their identity.
        for (const CardView* c : col) faceUpBefore.back().push_back(c->isShowingBack ? -1 : c->card.id);
    }
    const size_t stock = d.StockCards().size(), waste = d.WasteCards().size();

    ShufflePropManager::Reshuffle(d);

    std::set<int> seen;
    auto add = [&](const Pile& p) {
        // The insert reports false for an id seen before. With no duplicates and 52 ids in the
        // end, no card was lost or doubled.
        for (const CardView* c : p) EXPECT_TRUE(seen.insert(c->card.id).second) << c->ToString() << " twice";
    };
    for (const Pile& p : d.TableauColumns()) add(p);
    for (const Pile& p : d.FoundationPiles()) add(p);
    add(d.StockCards());
    add(d.WasteCards());
    EXPECT_EQ(seen.size(), 52u);
    EXPECT_EQ(d.StockCards().size(), stock);
    EXPECT_EQ(d.WasteCards().size(), waste);
    for (const CardView* c : d.WasteCards()) EXPECT_FALSE(c->isShowingBack) << c->ToString();
    for (const CardView* c : d.StockCards()) EXPECT_TRUE(c->isShowingBack) << c->ToString();
    for (size_t c = 0; c < d.TableauColumns().size(); ++c) {
        ASSERT_EQ(d.TableauColumns()[c].size(), faceUpBefore[c].size());
        for (size_t r = 0; r < faceUpBefore[c].size(); ++r) {
            const CardView* v = d.TableauColumns()[c][r];
            EXPECT_EQ(v->isShowingBack ? -1 : v->card.id, faceUpBefore[c][r])
                << "column " << c << " row " << r;
        }
    }
    EXPECT_EQ(d.FoundationPiles()[0].front(), ace);
    EXPECT_TRUE(d.GetMoveHistory().empty()) << "the records name cards that have moved since";
    ExpectConsistent(d);
}

TEST_F(PropMovesTest, ReshuffleIsUniform) {
    std::map<std::string, int> seen;
    constexpr int kRuns = 6000;
    for (int i = 0; i < kRuns; ++i) {
        // The position is set anew for every run so that each shuffle starts from the same order.
        // Two face-down tableau cards and one stock card form the pool, while 5H, 6C and the rest
        // of the table stay put.
        SetLayout(m, {"~AS 5H|~2S 6C", "", "3S"});
        ShufflePropManager::Reshuffle(m.Data());
        ++seen[Text(m.Data())];
    }
    ASSERT_EQ(seen.size(), 6u) << "three pooled cards have six orders";
    // Each order is expected 1000 times with a standard deviation of about 29, so 150 is roughly
    // five of them. A biased shuffle such as one that swaps each card with any of the three would
    // miss by more on some orders.
    for (const auto& [text, n] : seen) EXPECT_NEAR(n, kRuns / 6, 150) << text;
}

struct MagicCase {
    const char* name;
    Layout before;
    std::string after;  // tableau only
};

TEST_F(PropMovesTest, MagicBondMoves) {
    // An empty column is used first, and of two the later one. Otherwise a face-down card goes
    // onto a face-up one of the other colour and one rank higher, or under a run whose first card
    // is one rank lower: 6C slips in between 4S and 5H. The moved card ends face up in each case.
    const MagicCase cases[] = {
        {"columns 2 and 5 empty: the first column's face-down card goes to 5",
         {"~3H 4S|~9D 7C||KH|QS||~2C 8D"},
         "4S|~9D 7C||KH|QS|3H|~2C 8D"},
        {"a face-down black 6 onto a red 7; the card above closes the gap",
         {"~6S 2D|7H|KC|KS|KD|KH|QD"},
         "2D|7H 6S|KC|KS|KD|KH|QD"},
        {"under a red 5 at row 3, lifting its run",
         {"~2S ~3S ~4S 5H 4C|~6C KD|KC|KS|KH|QH|QD"},
         "~2S ~3S ~4S 6C 5H 4C|KD|KC|KS|KH|QH|QD"},
        {"several pairs: the first in scan order",
         {"~6S 2D|~6C 3D|7H|7D|KS|KH|QD"},
         "2D|~6C 3D|7H 6S|7D|KS|KH|QD"},
    };
    for (const auto& c : cases) {
        SetLayout(m, c.before);
        const std::string before = Text(m.Data());
        ASSERT_TRUE(MagicBondPropManager::CanUse(m.Data())) << c.name;
        EXPECT_EQ(Text(m.Data()), before) << c.name << ": a dry run changes nothing";
        ASSERT_TRUE(MagicBondPropManager::Use(m.Data())) << c.name;
        const std::string after = Text(m.Data());
        // The text is cut at the first separator, which leaves the tableau alone.
        EXPECT_EQ(after.substr(0, after.find(" / ")), c.after) << c.name;
        ExpectConsistent(m.Data());
        const auto& history = m.Data().GetMoveHistory();
        ASSERT_EQ(history.size(), 1u) << c.name;
        EXPECT_EQ(history[0].type, OperationType::MAGIC_OPERATE_CARD);
        EXPECT_EQ(history[0].cardList.size(), 1u);
        EXPECT_EQ(history[0].positionStatus, CardAreaType::no) << "other fields keep their defaults";

        ASSERT_TRUE(m.Undo()) << c.name;
        // Since the text marks face-down cards, undo has to turn the moved card back over and
        // restore its row as well as its column.
        EXPECT_EQ(Text(m.Data()), before) << c.name << ": undo restores the table";
        EXPECT_TRUE(m.Data().GetMoveHistory().empty());
        ExpectConsistent(m.Data());
    }
}

TEST_F(PropMovesTest, NoMagicMoveChangesNothing) {
    // All seven columns are filled in both. The first layout has no face-down card; in the second,
    // 9S would need a red 10 to lie on or a red 8 to slip under, and there is neither.
    const Layout layouts[] = {
        {"2D|7H|KC|KS|KD|KH|QD"},
        {"~9S 2D|7H|KC|KS|KD|KH|QD"},
    };
    for (const auto& l : layouts) {
        SetLayout(m, l);
        const std::string before = Text(m.Data());
        EXPECT_FALSE(MagicBondPropManager::CanUse(m.Data())) << before;
        EXPECT_FALSE(MagicBondPropManager::Use(m.Data())) << before;
        EXPECT_EQ(Text(m.Data()), before);
        EXPECT_TRUE(m.Data().GetMoveHistory().empty());
    }
}

TEST_F(PropMovesTest, UndoRefusesAMagicRecordWhoseCardLeftTheTableau) {
    SetLayout(m, {"~6S 2D|7H|KC|KS|KD|KH|QD"});
    ASSERT_TRUE(MagicBondPropManager::Use(m.Data()));
    // The card went to a foundation behind the history's back.
    CardView* six = m.View(Id("6S"));
    // Use put 6S at the end of the second column, so pop_back takes off exactly that card. The
    // history still holds the magic record.
    auto& col = m.Data().TableauColumns()[1];
    col.pop_back();
    six->positionStatus = CardAreaType::RESULT;
    m.Data().FoundationPiles()[0].push_back(six);
    // Taken after the card was moved by hand: a refused undo must leave this position alone,
    // without a half-done step back.
    const std::string before = Text(m.Data());
    EXPECT_FALSE(m.Undo());
    EXPECT_EQ(Text(m.Data()), before);
}

}  // namespace
}  // namespace sol::test
