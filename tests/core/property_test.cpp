/*
 * Plays 300 seeded random games and checks after each step that no card is lost, doubled or at
 * odds with its pile. Each deal gets a fresh model and mixes hinted moves, stock taps, random taps
 * and undos, with some moves undone at once and compared by snapshot. As soon as auto-complete is
 * offered, the run has to finish the game, and the deal ends there.
 */
#include <array>
#include <random>

#include "core/deal/deal_creator.h"
#include "core/game/game_save_codec.h"
#include "core_test_support.h"

namespace sol::test {
namespace {

// Every card sits in exactly one pile, and its own fields agree with that pile.
::testing::AssertionResult AllCardsAccountedFor(const GameTableModel& m) {
    // Counts sightings by card id, which indexes the array directly and so has to lie in 0 to 51.
    std::array<int, 52> seen{};
    const GameSessionData& d = m.Data();
    // Returns an empty text when the pile is in order, otherwise the first mismatch; it also adds
    // to the counts above.
    auto check = [&](const Pile& pile, CardAreaType area, int column) -> std::string {
        for (size_t i = 0; i < pile.size(); ++i) {
            const CardView* v = pile[i];
            if (!v) return "null view";
            ++seen[static_cast<size_t>(v->card.id)];
            if (v->positionStatus != area) return "wrong pile kind for " + v->ToString();
            // Only columns and foundations compare the column, so the -1 passed for stock and
            // waste is never looked at.
            if ((area == CardAreaType::SOLITAIRE || area == CardAreaType::RESULT) && v->column != column) {
                return "wrong column for " + v->ToString();
            }
            if (area == CardAreaType::SOLITAIRE && v->row != static_cast<int>(i))
                return "wrong row for " + v->ToString();
        }
        return {};
    };
    // The first error stops the remaining checks and keeps its message. The counts are then
    // incomplete, which is why the error is returned before they are examined.
    std::string err = check(d.StockCards(), CardAreaType::HINT, -1);
    if (err.empty()) err = check(d.WasteCards(), CardAreaType::REVEALED, -1);
    for (int c = 0; c < 7 && err.empty(); ++c) err = check(d.TableauColumns()[c], CardAreaType::SOLITAIRE, c);
    for (int f = 0; f < 4 && err.empty(); ++f) err = check(d.FoundationPiles()[f], CardAreaType::RESULT, f);
    if (!err.empty()) return ::testing::AssertionFailure() << err;
    for (int id = 0; id < 52; ++id) {
        // Catches both a missing card (0) and a doubled one (2).
        if (seen[static_cast<size_t>(id)] != 1) {
            return ::testing::AssertionFailure()
                   << "card " << id << " seen " << seen[static_cast<size_t>(id)] << " times";
        }
    }
    // A move that takes the last face-up card off a column must also turn the card beneath it.
    for (const Pile& col : d.TableauColumns()) {
        if (!col.empty() && col.back()->isShowingBack)
            return ::testing::AssertionFailure() << "face-down column top";
    }
    return ::testing::AssertionSuccess();
}

// Everything an undo must give back: piles, faces, recycles and (in Vegas) the score.
std::string Snapshot(const GameTableModel& m) {
    const GameSessionData& d = m.Data();
    std::string s =
        GameSaveCodec::PileText(d.StockCards()) + "/" + GameSaveCodec::PileText(d.WasteCards()) + "/" +
        GameSaveCodec::PilesText(d.TableauColumns()) + "/" + GameSaveCodec::PilesText(d.FoundationPiles()) +
        "/" + GameSaveCodec::FaceFlagsText(d.TableauColumns()) + "/" + std::to_string(d.StockResetCount());
    // A classic game's score is left out of the comparison, so this test does not require an undo
    // to restore it there.
    if (d.IsVegas()) s += "/" + std::to_string(d.Score());
    return s;
}

class PropertyTest : public CoreTest {};

TEST_F(PropertyTest, RandomLegalPlayKeepsEveryCardAndAutoCompleteFinishes) {
    constexpr int kDeals = 300;
    int autoCompletes = 0;
    int wins = 0;
    for (int deal = 0; deal < kDeals; ++deal) {
        // One generator picks the actions and the other shuffles the cards. Both seeds come from
        // the deal number alone, so a failing deal can be replayed by itself: deal 2 uses 15839
        // and 3.
        std::mt19937 rng(static_cast<uint32_t>(deal * 7919 + 1));
        CoreRandom::Seed(static_cast<uint64_t>(deal) + 1);
        GameTableModel m;
        ASSERT_TRUE(m.NewGameFromIds(DealCreator::ShuffledIds()));
        // The first four deals already cover every pairing: 0 is draw one Vegas, 1 draw three
        // classic, 2 draw one classic, 3 draw three Vegas.
        m.ApplyModes(deal % 2 ? DrawMode::draw_3 : DrawMode::draw_1,
                     deal % 3 ? ScoringMode::classic : ScoringMode::vegas);
        // The step limit ends games that get stuck or go round in circles; such deals simply count
        // as not won.
        for (int step = 0; step < 400 && m.AcceptsInput(); ++step) {
            // Out of ten values, 0 tests an undo, 1 taps the stock, 2 to 6 follow the hint, 7 and
            // 8 tap a random card and 9 undoes.
            const int action = static_cast<int>(rng() % 10);
            if (action == 0) {
                // A move and its undo leave the table exactly as it was.
                const std::string before = Snapshot(m);
                const size_t history = m.Data().GetMoveHistory().size();
                // A hint aimed at the stock means drawing, so that case and the case of no hint
                // both tap the stock.
                const MoveRecord hint = m.Hints().FindHintMove();
                const bool moved = hint.HasTarget() && hint.positionStatus != CardAreaType::HINT
                                       ? m.Tap(hint.cardList.front())
                                       : m.TapStock();
                // A refused move has nothing to undo, and one after which the model takes no more
                // input is not undone either.
                if (moved && m.AcceptsInput()) {
                    // One tap must add exactly one record, or the single undo below could not
                    // restore the snapshot.
                    ASSERT_EQ(m.Data().GetMoveHistory().size(), history + 1);
                    ASSERT_TRUE(m.Undo()) << "deal " << deal << " step " << step;
                    ASSERT_EQ(Snapshot(m), before) << "deal " << deal << " step " << step;
                }
            } else if (action == 9) {
                // The result is ignored because the history may be empty.
                m.Undo();
            } else if (action <= 1) {
                m.TapStock();
            } else if (action <= 6) {
                // Mostly the hinted move, so that games get far enough to offer auto-complete.
                const MoveRecord hint = m.Hints().FindHintMove();
                if (!hint.HasTarget() || hint.positionStatus == CardAreaType::HINT) {
                    m.TapStock();
                } else {
                    m.Tap(hint.cardList.front());
                }
            } else if (action <= 8) {
                // Tap a random card; most taps are refused, which is part of the check.
                m.Tap(m.View(static_cast<int>(rng() % 52)));
            }
            // Runs after refused actions too, so a refusal that disturbs the table is caught.
            ASSERT_TRUE(AllCardsAccountedFor(m)) << "deal " << deal << " step " << step;
            if (m.CanAutoComplete()) {
                // Taken before the run, which fills the foundations. With piles of 10, 9, 8 and 5
                // there are 20 cards left, so the run must take 20 steps.
                const int left = 52 - static_cast<int>(m.Data().FoundationPiles()[0].size() +
                                                       m.Data().FoundationPiles()[1].size() +
                                                       m.Data().FoundationPiles()[2].size() +
                                                       m.Data().FoundationPiles()[3].size());
                const AutoCompleteRun run = m.RunAutoComplete();
                ++autoCompletes;
                ASSERT_TRUE(run.finished) << "deal " << deal;
                EXPECT_LE(run.steps, 52) << "deal " << deal;
                // Every step of an offered run sends one card home.
                EXPECT_EQ(run.steps, left) << "deal " << deal;
                ASSERT_TRUE(AllCardsAccountedFor(m));
                break;
            }
        }
        if (m.IsWon()) ++wins;
    }
    RecordProperty("autoCompletes", autoCompletes);
    // Random play reaches the auto-complete offer in a share of the deals; the test needs some.
    EXPECT_GT(autoCompletes, 0);
    // A deal won by ordinary moves would add a win without a run and break this equality.
    EXPECT_EQ(wins, autoCompletes);
}

}  // namespace
}  // namespace sol::test
