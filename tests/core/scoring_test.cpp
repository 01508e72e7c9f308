/*
 * Checks how points are given and taken in the classic and vegas modes, and how many times the
 * stock may be recycled in each. The first tests call AddScore and the clock calls on the session
 * data directly, with no cards moving, while the last two play real stock draws, taps and undos
 * through the model. Scores run on from step to step, so the order of the rows in a table matters.
 * Classic stops at 0 and pays by a ledger of card and kind of move; vegas starts at -52 and may
 * sink further.
 */
#include "core/game/game_session_data.h"
#include "core_test_support.h"

namespace sol::test {
namespace {

class ScoringTest : public CoreTest {
protected:
    GameTableModel m;
    // A reference into m, so m must be declared before it.
    GameSessionData& d = m.Data();
    // The pointer leads into a view of m and is meant for use while m keeps that view.
    const CardModel* Card(const char* name) { return &m.View(Id(name))->card; }
};

TEST_F(ScoringTest, ClassicLedgerPaysOncePerCardAndKind) {
    d.ApplyModesForNewGame(DrawMode::draw_1, ScoringMode::classic);
    // Running totals: 7H earns 5 once. AS has no entry yet and earns 15 on its foundation, while
    // 2S earns 5 for its column move and then only 10, so both cards reach 15. Taking 2S back
    // costs 15 once, and each minute step costs 2. Steps that belong to no card pass a null
    // pointer.
    struct Step {
        ScoreOperation2 op;
        const char* card;
        int expected;
    } steps[] = {
        {ScoreOperation2::Move_From_Reveal_To_Solitaire, "7H", 5},
        {ScoreOperation2::Move_From_Reveal_To_Solitaire, "7H", 5},   // same card, same kind: nothing
        {ScoreOperation2::Move_From_Solitaire_To_Result, "AS", 20},  // first scored move of AS: 15
        {ScoreOperation2::Move_From_Solitaire_To_Solitaire, "2S", 25},
        {ScoreOperation2::Move_From_Solitaire_To_Result, "2S", 35},  // 2S already has an entry: 10
        {ScoreOperation2::Move_From_Result_To_Solitaire, "2S", 20},
        {ScoreOperation2::Move_From_Result_To_Solitaire, "2S", 20},
        {ScoreOperation2::Time_One_Minute, nullptr, 18},
        {ScoreOperation2::Time_One_Minute, nullptr, 16},
        {ScoreOperation2::Undo, nullptr, 16},
        {ScoreOperation2::Reset_All_Hint_Cards, nullptr, 0},  // floor at 0
        {ScoreOperation2::Undo_From_Result_To_Reveal, nullptr, 0},
    };
    for (const auto& s : steps) {
        d.AddScore(s.op, s.card ? Card(s.card) : nullptr);
        EXPECT_EQ(d.Score(), s.expected) << EnumName(s.op) << " " << (s.card ? s.card : "");
    }
}

TEST_F(ScoringTest, ClassicUndoNeverGoesBelowZero) {
    d.ApplyModesForNewGame(DrawMode::draw_1, ScoringMode::classic);
    d.AddScore(ScoreOperation2::Move_From_Reveal_To_Solitaire, Card("7H"));  // 5
    d.AddScore(ScoreOperation2::Undo_From_Solitaire_To_Reveal, nullptr);     // 3
    // Each undo here takes 2: 3 goes to 1, then the next would give -1 and stops at 0, where it
    // stays.
    const int expected[] = {1, 0, 0};
    for (int e : expected) {
        d.AddScore(ScoreOperation2::Undo_From_Solitaire_Solitaire, nullptr);
        EXPECT_EQ(d.Score(), e);
    }
}

TEST_F(ScoringTest, VegasTableHasNoFloor) {
    d.ApplyModesForNewGame(DrawMode::draw_1, ScoringMode::vegas);
    EXPECT_EQ(d.Score(), -52);
    struct Step {
        ScoreOperation2 op;
        int expected;
    } steps[] = {
        {ScoreOperation2::Move_From_Reveal_To_Result, -47},
        {ScoreOperation2::Undo_From_Result_To_Reveal, -52},
        {ScoreOperation2::Move_From_Result_To_Solitaire, -57},
        {ScoreOperation2::Undo_From_Solitaire_To_Result, -52},
        {ScoreOperation2::Move_From_Solitaire_To_Result, -47},
        {ScoreOperation2::Undo_From_Result_To_Solitaire, -52},
        {ScoreOperation2::Move_From_Reveal_To_Solitaire, -52},
        {ScoreOperation2::Time_One_Minute, -52},
        {ScoreOperation2::Move_From_Result_To_Solitaire, -57},
    };
    for (const auto& s : steps) {
        // The same card is used for all steps and still earns 5 for its foundation twice, so vegas
        // does not limit payment to once per card and kind. An undo gives back exactly what its
        // move changed, and column moves and time cost nothing.
        d.AddScore(s.op, Card("5H"));
        EXPECT_EQ(d.Score(), s.expected) << EnumName(s.op);
    }
}

TEST_F(ScoringTest, EndBonus) {
    struct Case {
        ScoringMode mode;
        int seconds, moves, bonus;
    } cases[] = {{ScoringMode::classic, 100, 50, 7500},
                 {ScoringMode::classic, 400, 250, 0},
                 {ScoringMode::classic, 300, 0, 2000},
                 {ScoringMode::vegas, 100, 50, 0}};
    for (const auto& c : cases) {
        // Seconds and moves add up inside a model, so each row needs a new one.
        GameTableModel fresh;
        GameSessionData& g = fresh.Data();
        g.ApplyModesForNewGame(DrawMode::draw_1, c.mode);
        for (int i = 0; i < c.seconds; ++i) g.AddSecond();
        for (int i = 0; i < c.moves; ++i) g.AddMove();
        // Read after the seconds and moves are in, so the difference holds the bonus alone and the
        // vegas start of -52 drops out.
        const int before = g.Score();
        g.AddEndBonus();
        EXPECT_EQ(g.Score() - before, c.bonus) << c.seconds << "s " << c.moves << " moves";
    }
}

TEST_F(ScoringTest, SecondTickChargesEveryTenthSecond) {
    d.ApplyModesForNewGame(DrawMode::draw_1, ScoringMode::classic);
    // Gives 10 points to take from; at a score of 0 the floor would hide the time charge.
    d.AddScore(ScoreOperation2::Move_From_Reveal_To_Result, Card("AH"));
    // In 25 seconds the tenth and the twentieth are charged, 2 points each, which leaves 6. The
    // last five seconds cost nothing.
    for (int i = 0; i < 25; ++i) d.OnSecondTick();
    EXPECT_EQ(d.GameTime(), 25);
    EXPECT_EQ(d.Score(), 10 - 4);
}

TEST_F(ScoringTest, RecycleLimitsPerMode) {
    struct Case {
        DrawMode draw;
        ScoringMode scoring;
        int allowedRecycles;  // -1: unlimited (checked up to 5)
    } cases[] = {{DrawMode::draw_1, ScoringMode::vegas, 0},
                 {DrawMode::draw_3, ScoringMode::vegas, 2},
                 {DrawMode::draw_1, ScoringMode::classic, -1},
                 {DrawMode::draw_3, ScoringMode::classic, -1}};
    for (const auto& c : cases) {
        GameTableModel t;
        // The stock is empty and the waste holds three cards, so a recycle is possible at once
        // without any draw before it.
        SetLayout(t, {"KS||||||", "", "", "2H 3H 4H"});
        t.ApplyModes(c.draw, c.scoring);
        int recycles = 0;
        for (int i = 0; i < 5; ++i) {
            if (!t.RecycleStock()) break;
            ++recycles;
            // Draws until the stock is empty again, so that the next recycle is refused for the
            // mode's limit and not for cards left in the stock. Vegas with draw three passes two
            // rounds and stops at the third.
            while (t.DrawStock()) {
            }
        }
        EXPECT_EQ(recycles, c.allowedRecycles < 0 ? 5 : c.allowedRecycles)
            << EnumName(c.draw) << " " << EnumName(c.scoring);
    }
}

TEST_F(ScoringTest, UndoRestoresPilesAndVegasScoreExactly) {
    SetLayout(m, {"~9C 2H|3S||||||", "AH", "5D 6D", "7C"});
    m.ApplyModes(DrawMode::draw_1, ScoringMode::vegas);
    const std::string before = m.Data().ToSaveEntity().dump();
    ASSERT_TRUE(m.Tap(m.View(Id("2H"))));  // to the foundation, turns 9C
    EXPECT_EQ(m.Data().Score(), -47);
    ASSERT_TRUE(m.DrawStock());
    ASSERT_TRUE(m.Tap(m.View(Id("AH"))) == false);  // covered by 2H on the foundation
    // The refused tap on AH left no record, so two undos cover everything: first the draw, then
    // the move of 2H, which takes back its 5 points and turns 9C face down again.
    ASSERT_TRUE(m.Undo());
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(m.Data().Score(), -52);
    EXPECT_TRUE(m.View(Id("9C"))->isShowingBack);
    // Only the pile fields are compared with the snapshot, not the whole saved text.
    EXPECT_EQ(m.Data().ToSaveEntity()["solitaire"], nlohmann::json::parse(before)["solitaire"]);
    EXPECT_EQ(m.Data().ToSaveEntity()["hint"], nlohmann::json::parse(before)["hint"]);
    EXPECT_EQ(m.Data().ToSaveEntity()["result"], nlohmann::json::parse(before)["result"]);
    EXPECT_FALSE(m.Undo() && m.Undo());
}

}  // namespace
}  // namespace sol::test
