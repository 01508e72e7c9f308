/*
 * Runs winning lines from the solver through the game's table model and the solver's own replay
 * table in step, to show that both follow the same rules. The test collects deals, solves each one
 * and hands the line to Replay, which applies a move to the model first and then to the mirror
 * before comparing them. The first difference ends the replay with a message that names the move.
 * The core's no-more-moves callback reaches Replay through a counter that is read after each move.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/table_model/game_table_model.h"
#include "strategy_fixture.h"
#include "tools/solver/klondike_solver.h"

namespace sol::testing {
namespace {

using solver::Move;
using solver::MoveKind;

// Counts the games the card core calls lost for want of moves.
class DeadEndCounter : public BasicTableService {
public:
    // The callback cannot return a test result, so it only counts and Replay turns the count into
    // a failure.
    void OnGameNoMoreMove() override { ++reports; }
    int reports = 0;
};

// Plays a solver line on the card core's headless table, asking the core's rules for every
// target, and checks the piles against the solver's own table after each move. A winning line
// never meets the no-more-moves report on its way.
class HeadlessReplayTest : public StrategyTest {
protected:
    ::testing::AssertionResult Replay(const solver::Deal& deal, const std::vector<Move>& line) {
        // A new counter for each line starts at zero. It is installed before the deal, so a report
        // made while dealing shows up at the first move.
        auto deadEnds = std::make_shared<DeadEndCounter>();
        CoreServices::SetTable(deadEnds);
        GameTableModel model;
        std::vector<int32_t> ids(deal.begin(), deal.end());
        if (!model.NewGameFromIds(ids)) return ::testing::AssertionFailure() << "deal refused";
        // The draw mode has to match the solver's table, as stock and waste sizes are compared
        // after each draw.
        model.ApplyModes(DrawMode::draw_1, ScoringMode::classic);
        solver::TableReplay mirror(deal);
        GameSessionData& data = model.Data();
        for (size_t i = 0; i < line.size(); ++i) {
            const Move& m = line[i];
            // The card stays null when its place is empty or face down, and the check after the
            // switch reports that for all card moves.
            CardView* card = nullptr;
            bool ok = false;
            switch (m.kind) {
                case MoveKind::Draw:
                    ok = model.DrawStock();
                    break;
                case MoveKind::Recycle:
                    ok = model.RecycleStock();
                    break;
                case MoveKind::WasteToFoundation:
                case MoveKind::WasteToTableau:
                    card = data.WasteCards().empty() ? nullptr : data.WasteCards().back();
                    break;
                case MoveKind::TableauToFoundation: {
                    const Pile& col = data.TableauColumns()[static_cast<size_t>(m.from)];
                    card = col.empty() ? nullptr : col.back();
                    break;
                }
                case MoveKind::TableauToTableau: {
                    const Pile& col = data.TableauColumns()[static_cast<size_t>(m.from)];
                    // Rows count from the deepest card, so row 0 is the first one dealt to the
                    // column. The card at m.row leads the run that moves.
                    card =
                        static_cast<size_t>(m.row) < col.size() ? col[static_cast<size_t>(m.row)] : nullptr;
                    if (card && card->isShowingBack) card = nullptr;
                    break;
                }
                case MoveKind::FoundationToTableau:
                    // The card is looked up by id among the pile tops, so the two tables need not
                    // keep their foundations in the same order.
                    for (const Pile& pile : data.FoundationPiles())
                        if (!pile.empty() && pile.back()->card.id == m.card) card = pile.back();
                    break;
            }
            if (m.kind != MoveKind::Draw && m.kind != MoveKind::Recycle) {
                // The id check catches tables that have drifted apart while the place still holds
                // some card.
                if (!card || card->card.id != m.card)
                    return ::testing::AssertionFailure()
                           << "move " << i << " " << ToString(m) << ": card not there";
                MoveRecord target;
                if (m.kind == MoveKind::WasteToFoundation || m.kind == MoveKind::TableauToFoundation) {
                    target = model.Rules().FindFoundationTarget(card);
                } else if (MoveRulesEngine::CanPlaceOnTableau(data.TableauColumns(), card->card, m.to)) {
                    target.type = OperationType::OPERATE_CARD;
                    target.oldPositionStatus = card->positionStatus;
                    target.oldColumnIndex = card->column;
                    target.positionStatus = CardAreaType::SOLITAIRE;
                    target.columnIndex = m.to;
                }
                // When the rules refuse the move, target keeps its default state, which counts as
                // no target.
                if (!target.HasTarget())
                    return ::testing::AssertionFailure()
                           << "move " << i << " " << ToString(m) << ": the core refuses it";
                ok = model.ApplyMove(card, target);
            }
            if (!ok) return ::testing::AssertionFailure() << "move " << i << " " << ToString(m) << " failed";
            if (deadEnds->reports > 0)
                return ::testing::AssertionFailure()
                       << "move " << i << " " << ToString(m) << ": called a dead end";
            // The mirror has to make the same move before the comparison, or its piles would be
            // one step behind.
            if (!mirror.Apply(m))
                return ::testing::AssertionFailure() << "move " << i << " illegal for the solver";
            // Only sizes are compared here; the identity of a card is checked when a move picks it
            // up.
            if (data.StockCards().size() != mirror.Stock().size() ||
                data.WasteCards().size() != mirror.Waste().size())
                return ::testing::AssertionFailure() << "move " << i << ": stock or waste differ";
            for (int c = 0; c < solver::kColumns; ++c) {
                const Pile& col = data.TableauColumns()[static_cast<size_t>(c)];
                if (col.size() != mirror.Column(c).size())
                    return ::testing::AssertionFailure() << "move " << i << ": column " << c << " differs";
                // Face-down cards must be the lowest rows: with FaceDown at 2 in a column of
                // three, rows 0 and 1 show their backs and row 2 its face.
                for (size_t r = 0; r < col.size(); ++r)
                    if (col[r]->isShowingBack != (static_cast<int>(r) < mirror.FaceDown(c)))
                        return ::testing::AssertionFailure()
                               << "move " << i << ": faces of column " << c << " differ";
            }
        }
        // A line whose moves are all legal still fails if it stops short of the win.
        if (!model.IsWon()) return ::testing::AssertionFailure() << "the line ends without a win";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(HeadlessReplayTest, SolverLinesWinOnTheCardCoresTable) {
    GamePrefsStore::SetDrawOne(true);
    GamePrefsStore::SetVegas(false);
    std::vector<solver::Deal> deals;
    std::vector<int32_t> builtIn = HandRecord::BuiltInHand().CardIds();
    solver::Deal d{};
    for (int i = 0; i < solver::kDeckSize; ++i)
        d[static_cast<size_t>(i)] = static_cast<uint8_t>(builtIn[static_cast<size_t>(i)]);
    deals.push_back(d);
    // Hands of several difficulties from the shipped table.
    std::ifstream f(std::string(SOL_SOURCE_DIR) + "/content/tables/handDatabase.csv");
    std::string line;
    for (int n = 0; std::getline(f, line); ++n) {
        // Takes line indexes 3, 553, 1103 and so on, after the three heading lines.
        if (n < 3 || n % 550 != 3) continue;
        // The deal is the last cell. In a line without a comma rfind gives npos, and adding 1
        // wraps to 0, so the whole line is parsed.
        auto deal = solver::ParseDeal(line.substr(line.rfind(',') + 1));
        ASSERT_TRUE(deal) << line;
        deals.push_back(*deal);
    }
    // The built-in hand plus ten from the table, so the file must reach line index 3 + 9 * 550 =
    // 4953. A file that did not open adds no hands and fails here.
    ASSERT_GE(deals.size(), 11u);
    solver::KlondikeSolver s(solver::SolverOptions{500'000});
    for (const solver::Deal& deal : deals) {
        solver::SolveResult r = s.Solve(deal);
        ASSERT_EQ(r.outcome, solver::Outcome::Won) << solver::FormatDeal(deal);
        EXPECT_TRUE(Replay(deal, r.moves)) << solver::FormatDeal(deal);
    }
}

}  // namespace
}  // namespace sol::testing
