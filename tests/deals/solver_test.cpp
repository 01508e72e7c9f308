#include <gtest/gtest.h>

#include <algorithm>

#include "tools/dealgen/deal_rating.h"
#include "tools/solver/klondike_solver.h"

namespace sol::solver {
namespace {

const char* kBuiltInHand =
    "30|0|50|20|23|3|24|5|36|43|22|14|6|12|33|49|8|18|31|34|35|28|2|47|17|13|26|27|32|51|38|11|37|7|4|41|"
    "40|21|46|19|48|29|25|42|44|15|1|9|16|45|10|39";

int Id(int rank, int suit) { return (rank - 1) * 4 + suit; }

// Seven black tops (spades K to 7), every card that could go on them and every ace face down, so
// nothing but drawing is possible from the first position on.
Deal NoFirstMoveDeal() {
    std::vector<int> tops, hidden, pool;
    for (int rank = 13; rank >= 7; --rank) tops.push_back(Id(rank, 0));
    for (int rank = 6; rank <= 12; ++rank) {
        hidden.push_back(Id(rank, 1));
        hidden.push_back(Id(rank, 3));
    }
    for (int suit = 0; suit < 4; ++suit) hidden.push_back(Id(1, suit));
    for (int id = 0; id < kDeckSize; ++id)
        if (std::find(tops.begin(), tops.end(), id) == tops.end() &&
            std::find(hidden.begin(), hidden.end(), id) == hidden.end())
            (hidden.size() < 21 ? hidden : pool).push_back(id);
    Deal deal{};
    size_t h = 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kColumns - c; ++r)
            deal[DealIndex(c, r)] = static_cast<uint8_t>(r == kColumns - c - 1 ? tops[c] : hidden[h++]);
    for (size_t i = 0; i < pool.size(); ++i) deal[kTableauCards + i] = static_cast<uint8_t>(pool[i]);
    return deal;
}

TEST(DealLayout, ColumnsAndStockFollowTheDealPasses) {
    Deal deal;
    for (int i = 0; i < kDeckSize; ++i) deal[i] = static_cast<uint8_t>(i);
    TableReplay table(deal);
    // Pass 1 puts card 0 on column 0; pass 7 puts cards 21..27 on columns 0..6, face up.
    EXPECT_EQ(table.Column(0), (std::vector<uint8_t>{0, 1, 3, 6, 10, 15, 21}));
    EXPECT_EQ(table.Column(6), (std::vector<uint8_t>{27}));
    EXPECT_EQ(table.FaceDown(0), 6);
    EXPECT_EQ(table.FaceDown(6), 0);
    ASSERT_EQ(table.Stock().size(), 24u);
    EXPECT_EQ(table.Stock().back(), 28);  // top of the stock
    EXPECT_EQ(table.Stock().front(), 51);
}

TEST(DealText, ParsesOnlyPermutations) {
    auto deal = ParseDeal(kBuiltInHand);
    ASSERT_TRUE(deal);
    EXPECT_EQ(FormatDeal(*deal), kBuiltInHand);
    std::string text = kBuiltInHand;
    for (const std::string& bad :
         {std::string(""), text + "|1", text.substr(0, text.rfind('|')),
          "0|" + text.substr(text.find('|') + 1), text + "|", "x" + text.substr(2), std::string("1||2")})
        EXPECT_FALSE(ParseDeal(bad)) << bad;
}

TEST(Solver, SolvesTheBuiltInHandWithALineThatReplays) {
    KlondikeSolver solver;
    SolveResult r = solver.Solve(*ParseDeal(kBuiltInHand));
    ASSERT_EQ(r.outcome, Outcome::Won);
    EXPECT_TRUE(ReplayWins(*ParseDeal(kBuiltInHand), r.moves));
    // The line is in table moves: it draws from the real stock.
    EXPECT_TRUE(
        std::any_of(r.moves.begin(), r.moves.end(), [](const Move& m) { return m.kind == MoveKind::Draw; }));
}

TEST(Solver, ProvesADealWithoutAFirstMoveLost) {
    Deal deal = NoFirstMoveDeal();
    std::vector<int> ids(deal.begin(), deal.end());
    ASSERT_TRUE(IsPermutation(ids));
    KlondikeSolver solver;
    SolveResult r = solver.Solve(deal);
    EXPECT_EQ(r.outcome, Outcome::Lost);
    EXPECT_TRUE(r.moves.empty());
    EXPECT_LE(r.nodes, 4u);
}

TEST(Solver, RandomDealsAreWonWithReplayableLinesOrHonestlyUndecided) {
    KlondikeSolver solver(SolverOptions{100'000});
    int won = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Deal deal = RandomDeal(seed);
        SolveResult r = solver.Solve(deal);
        if (r.outcome == Outcome::Won) {
            ++won;
            EXPECT_TRUE(ReplayWins(deal, r.moves)) << FormatDeal(deal);
        } else {
            EXPECT_TRUE(r.moves.empty());
        }
    }
    EXPECT_GE(won, 8);  // most thoughtful draw-one deals are winnable
}

// Its only quick win lays a card on a column while both cards that could lie on it directly are
// home: one of them comes back to carry a lower card of a suit that is behind. The full search
// must try such a base (after the others) for the deal to be decided.
TEST(Solver, LaysABaseWhoseDirectCarriersAreHomeWhenALowerCardNeedsIt) {
    const Deal deal = *ParseDeal(
        "40|19|32|16|28|23|29|21|22|49|31|15|3|1|12|8|41|39|5|17|18|33|27|36|43|10|38|45|42|25|51|2|4|26|6|"
        "46|"
        "47|37|34|50|44|30|13|9|35|24|0|11|20|7|48|14");
    KlondikeSolver solver(SolverOptions{20'000});
    SolveResult r = solver.Solve(deal);
    ASSERT_EQ(r.outcome, Outcome::Won);
    EXPECT_TRUE(ReplayWins(deal, r.moves));
    TableReplay table(deal);
    int basesOverHomeCarriers = 0;
    for (const Move& m : r.moves) {
        if (m.kind == MoveKind::WasteToTableau || m.kind == MoveKind::FoundationToTableau) {
            const int rank = CardRank(m.card), colour = CardColour(m.card);
            if (table.FoundationRank(1 - colour) >= rank - 1 && table.FoundationRank(3 - colour) >= rank - 1)
                ++basesOverHomeCarriers;
        }
        ASSERT_TRUE(table.Apply(m));
    }
    EXPECT_GE(basesOverHomeCarriers, 1);
}

TEST(TableReplay, RefusesIllegalMoves) {
    Deal deal = *ParseDeal(kBuiltInHand);
    struct Case {
        const char* name;
        Move move;
    };
    const Case cases[] = {
        {"recycle with cards in the stock", Move{MoveKind::Recycle}},
        {"waste move with an empty waste", Move{MoveKind::WasteToFoundation}},
        {"face-down row", Move{MoveKind::TableauToTableau, 0, 1, 0, 0}},
        {"row past the column", Move{MoveKind::TableauToTableau, 6, 0, 1, 0}},
        {"column out of range", Move{MoveKind::TableauToFoundation, 7}},
        {"empty foundation", Move{MoveKind::FoundationToTableau, 0, 1}},
        {"same column", Move{MoveKind::TableauToTableau, 2, 2, 4, 0}},
    };
    for (const Case& c : cases) {
        TableReplay table(deal);
        EXPECT_FALSE(table.Apply(c.move)) << c.name;
        EXPECT_EQ(table.Stock().size(), 24u) << c.name;
    }
}

TEST(Rating, LevelsAreEqualSizedAndFollowHardness) {
    std::vector<dealgen::RatedDeal> pool;
    for (int i = 0; i < 110; ++i) {
        dealgen::RatedDeal d;
        d.id = i + 1;
        d.blindWinShare = 1.0 - (i % 55) / 54.0;  // two deals per share
        d.solverNodes = static_cast<uint64_t>(1000 - i);
        pool.push_back(d);
    }
    dealgen::AssignDifficulties(pool);
    std::vector<int> counts(dealgen::kDifficultyLevels);
    for (const auto& d : pool) counts.at(d.difficulty)++;
    for (int c : counts) EXPECT_EQ(c, 10);
    for (const auto& a : pool)
        for (const auto& b : pool)
            if (a.hardness < b.hardness) {
                EXPECT_LE(a.difficulty, b.difficulty);
            }
    // Equal win share: more solver effort is harder.
    EXPECT_LT(pool[55].hardness, pool[0].hardness);
}

}  // namespace
}  // namespace sol::solver
