/*
 * Plays a complete game by pointer and checks that the screen and the card core agree on its
 * result. The solver first finds a winning line for the built-in hand; each move but the last is
 * then made by a tap or drag and checked before the next. The last tap is stepped frame by frame,
 * to see that the game is settled and locked while its card still flies. Finally the same line
 * runs on a core model without a screen, and its score and move count must equal those of the
 * table and of the stored round.
 */
#include <gtest/gtest.h>

#include "core/deal/hand_record.h"
#include "core/table_model/game_table_model.h"
#include "effects/win_anim_mgr.h"
#include "table_fixture.h"
#include "tools/solver/klondike_solver.h"

namespace sol::testing {
namespace {

using solver::Move;
using solver::MoveKind;

// What the card core alone makes of a solver line: the same deal and moves on its headless table.
struct CoreOutcome {
    bool won = false;
    int score = 0;
    int moves = 0;
};

CoreOutcome PlayOnCore(const std::vector<int32_t>& ids, const std::vector<Move>& line) {
    GameTableModel model;
    // Draw one and classic scoring must match the game on screen, or the two scores could not be
    // compared.
    model.ApplyModes(DrawMode::draw_1, ScoringMode::classic);
    EXPECT_TRUE(model.NewGameFromIds(ids));
    GameSessionData& d = model.Data();
    for (const Move& m : line) {
        CardView* card = nullptr;
        switch (m.kind) {
            case MoveKind::Draw:
                model.DrawStock();
                // Draws and recycles name no card, so they go straight to the next move and skip
                // the card handling below.
                continue;
            case MoveKind::Recycle:
                model.RecycleStock();
                continue;
            case MoveKind::WasteToFoundation:
            case MoveKind::WasteToTableau:
                card = d.WasteCards().back();
                break;
            case MoveKind::TableauToFoundation:
                card = d.TableauColumns()[static_cast<size_t>(m.from)].back();
                break;
            case MoveKind::TableauToTableau:
                // The row picks the lowest card of the run to move, which need not be the column's
                // last card.
                card = d.TableauColumns()[static_cast<size_t>(m.from)][static_cast<size_t>(m.row)];
                break;
            case MoveKind::FoundationToTableau:
                // Finds the pile by the card on its top, so the solver's and the table's order of
                // foundation piles need not agree.
                for (const Pile& p : d.FoundationPiles())
                    if (!p.empty() && p.back()->card.id == m.card) card = p.back();
                break;
        }
        // The core's own rules choose the pile, as they do for a tap on screen; the solver's pile
        // number is not used.
        if (m.kind == MoveKind::WasteToFoundation || m.kind == MoveKind::TableauToFoundation) {
            model.ApplyMove(card, model.Rules().FindFoundationTarget(card));
        } else {
            model.MoveCard(card->card.id, CardAreaType::SOLITAIRE, m.to);
        }
    }
    return {model.IsWon(), d.Score(), d.MoveCount()};
}

// A win screen that opens and stays: the won table waits behind it.
class WinScreenUI : public IUIService {
public:
    bool IsNoViewOpen() const override { return true; }

protected:
    // Opens nothing and never reports a failure, so the table keeps waiting and does not go on to
    // deal the next game.
    void DoOpen(std::string_view, OpenFailed) override {}
};

class WholeGameTest : public TableTest {
protected:
    // Plays one solver move on screen: taps for draws, recycles and foundation moves, drags for
    // moves onto a column.
    ::testing::AssertionResult PlayMove(const Move& m) {
        // Stays null when the expected card is not found, which the check after the switch turns
        // into a test failure.
        TableCardView* card = nullptr;
        switch (m.kind) {
            case MoveKind::Draw:
                Tap(StockTop());
                return ::testing::AssertionSuccess();
            case MoveKind::Recycle:
                TapRecycle();
                return ::testing::AssertionSuccess();
            case MoveKind::WasteToFoundation:
            case MoveKind::WasteToTableau:
                card = WasteTop();
                break;
            case MoveKind::TableauToFoundation:
                card = Top(Data().TableauColumns()[static_cast<size_t>(m.from)]);
                break;
            case MoveKind::TableauToTableau:
                card = ColumnCard(m.from, m.row);
                break;
            case MoveKind::FoundationToTableau:
                for (const Pile& p : Data().FoundationPiles())
                    if (!p.empty() && p.back()->card.id == m.card) card = Top(p);
                break;
        }
        // Compares ids before touching anything, so a table that has drifted from the solver's
        // line fails at the first wrong card and not many moves later.
        if (!card || card->card.id != m.card)
            return ::testing::AssertionFailure() << "card not where the solver has it";
        // A tap reaches the foundation because tableau and waste cards try it first; the status
        // check after it catches a tap that went elsewhere.
        if (m.kind == MoveKind::WasteToFoundation || m.kind == MoveKind::TableauToFoundation) {
            Tap(card);
            if (card->positionStatus != CardAreaType::RESULT)
                return ::testing::AssertionFailure() << "tap did not reach a foundation";
        } else {
            // Aims at the slot where the column's next card would lie, worked out from the current
            // piles, since it shifts as the column grows.
            DragTo(card, {TableLayout::ColumnX(m.to), TableLayout::GetNextSlotY(m.to, Data())});
            if (card->positionStatus != CardAreaType::SOLITAIRE || card->column != m.to)
                return ::testing::AssertionFailure() << "drop did not land on column " << int(m.to);
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(WholeGameTest, BuiltInHandPlayedByPointerReachesTheCoresWin) {
    FastTimings();
    CoreServices::SetUI(std::make_shared<WinScreenUI>());
    OpenTable();
    // The win animation manager stands on the table, with no configured rows at all: the
    // built-in animation still plays and hands back to the win flow.
    WinAnimMgr* mgr = WinAnimMgr::AttachTo(table->node());
    mgr->rowSource = [](int) { return std::optional<WinAnimModel>{}; };
    const std::vector<int32_t> ids = HandRecord::BuiltInHand().CardIds();
    solver::Deal deal{};
    // The solver takes its deck as bytes; card ids run from 0 to 51, so the narrowing loses
    // nothing.
    for (size_t i = 0; i < deal.size(); ++i) deal[i] = static_cast<uint8_t>(ids[i]);
    solver::KlondikeSolver solver(solver::SolverOptions{500'000});
    const solver::SolveResult solved = solver.Solve(deal);
    // Without a win the move list would be no complete game, and everything below relies on its
    // last move finishing one.
    ASSERT_EQ(solved.outcome, solver::Outcome::Won);

    Deal(ids);
    // Leaves the last move for the steps below. Written as i + 1 < size because size - 1 would
    // wrap round to a huge number on an empty list.
    for (size_t i = 0; i + 1 < solved.moves.size(); ++i) {
        const Move& m = solved.moves[i];
        ASSERT_TRUE(PlayMove(m)) << "move " << i << " " << solver::ToString(m);
        // The clock would charge time penalties the core's replay has no clock for.
        if (i == 0) table->GetTopInfoController()->StopTimer();
        ASSERT_TRUE(CardsAtRest()) << "after move " << i;
    }
    // The last card is tapped onto its foundation; the game is settled while it still flies.
    const Move& last = solved.moves.back();
    ASSERT_TRUE(last.kind == MoveKind::TableauToFoundation || last.kind == MoveKind::WasteToFoundation);
    TableCardView* lastCard = last.kind == MoveKind::WasteToFoundation
                                  ? WasteTop()
                                  : Top(Data().TableauColumns()[static_cast<size_t>(last.from)]);
    ASSERT_EQ(lastCard->card.id, last.card);
    // The press and release are injected by hand with one frame each, so that the test can look at
    // the table before the card lands.
    const engine::Vec2 at = Canvas(GrabPoint(lastCard));
    engine::EventSystem::Instance().InjectPointerDown(at);
    Frames(1);
    engine::EventSystem::Instance().InjectPointerUp(at);
    Frames(1);
    // Makes sure the checks that follow really happen in mid-flight; on a landed card they would
    // say nothing about early settling.
    ASSERT_TRUE(lastCard->HasTween()) << "the last card is still on its way";
    EXPECT_EQ(Data().PlayState(), GamePlayState::FINISHED);
    EXPECT_FALSE(table->AcceptsCardInput());
    EXPECT_FALSE(table->GetUndoController()->UndoOperation());
    // The top card here is a king and columns are empty by now, so a tap that was still accepted
    // could take it down and leave 12 cards.
    Tap(static_cast<TableCardView*>(Data().FoundationPiles()[0].back()));
    EXPECT_EQ(Data().FoundationPiles()[0].size(), 13u) << "a settled game takes no more taps";
    // Nothing on the table answers any more.
    EXPECT_FALSE(table->AcceptsCardInput());
    EXPECT_FALSE(table->GetUndoController()->UndoOperation());
    // The tap above let frames pass, so the state may already be beyond the first finishing stage;
    // only a lower bound is certain.
    EXPECT_GE(static_cast<int>(Data().PlayState()), static_cast<int>(GamePlayState::FINISH_ANIMATION));
    // Bounded to 600 frames, so an animation that never hands back fails the next check instead of
    // looping for ever.
    for (int i = 0; i < 600 && Data().PlayState() == GamePlayState::FINISH_ANIMATION; ++i) Frames(1);
    EXPECT_EQ(Data().PlayState(), GamePlayState::VICTORY_ANIMATION);
    EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::END);
    // Shows that the empty row source really was asked for row 1001.
    EXPECT_TRUE(log->Contains("WinAnimModel error: no ID: 1001."));

    const int score = Data().Score();
    const int moves = Data().MoveCount();
    auto round = UserDataDB::Instance().GetLastRound();
    ASSERT_TRUE(round);
    EXPECT_EQ(round->result, static_cast<int>(GameResult::Success));
    EXPECT_EQ(round->score, score);
    EXPECT_EQ(round->moves, moves);

    // Gets the whole line, including the last move that was tapped by hand above, so both sides
    // have played the same number of moves.
    const CoreOutcome core = PlayOnCore(ids, solved.moves);
    EXPECT_TRUE(core.won);
    EXPECT_EQ(score, core.score);
    EXPECT_EQ(moves, core.moves);
}

}  // namespace
}  // namespace sol::testing
