/*
 * Compares the table in memory with the one in the store, over time and across a simulated kill.
 * SavedText and LiveText reduce both sides to the same members, so equal texts mean that the
 * latest move has been saved. Picture describes the live table more fully and is taken before
 * KillAndReopen to be compared afterwards. The tests run on the fake clock, so ten seconds pass
 * only as fast as frames are run.
 */
#include <gtest/gtest.h>

#include "core/game/game_save_codec.h"
#include "table_fixture.h"

namespace sol::testing {
namespace {

class SaveRestoreTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        FastTimings();
    }
    // Empty when there is no saved row, and also when the row cannot be parsed.
    std::string SavedText() {
        auto row = SavedGameManager::Instance().LoadSavedTable();
        return row ? PilesOf(row->TableInfo) : std::string();
    }
    // Goes through JSON and back, so both texts pass the same conversion and differ only where the
    // tables do.
    std::string LiveText() { return PilesOf(GameMemoryEntity(Data().ToSaveEntity()).ToJson()); }
    static std::string PilesOf(const std::string& record) {
        auto e = GameMemoryEntity::FromJson(record);
        if (!e) return {};
        std::string s;
        // A fixed list of members, so a difference in any other saved field does not count. The
        // slash keeps one member's text from running into the next.
        for (const char* m : {"hint", "reveal", "solitaire", "result", "moveCount"}) s += e->Member(m) + "/";
        return s;
    }
    // What a player sees of the table: every pile's cards and faces, score and moves.
    std::string Picture() {
        auto e = GameMemoryEntity(Data().ToSaveEntity());
        std::string s;
        for (const char* m : {"hint", "reveal", "solitaire", "result", "solitaireFront"})
            s += e.Member(m) + "/";
        return s + std::to_string(Data().Score()) + "/" + std::to_string(Data().MoveCount());
    }
    // Drops the table and the live data as a killed process would, and opens the table again.
    void KillAndReopen() {
        // The scene goes first and the timers next, so nothing of the old table is still at work
        // when its data is reset. Nothing is saved here, and the stored row is left alone: it is
        // all the new table has to start from.
        engine::Scene::Instance().Clear();
        engine::ResetSchedulersForTests();
        GameSessionData::ResetForTests();
        SolitaireGameTableInfo::ResetForTests();
        SavedGameManager::ResetForTests();
        OpenTable();
    }
};

TEST_F(SaveRestoreTest, SavesEveryTenSecondsOnTheFakeClock) {
    // Created directly so that the time can be read before any frame has run; the limits of 9.9
    // and 10.1 seconds count from that moment.
    table = TableScene::Create(nullptr);
    const double dealtAt = engine::Time::time();
    Settle();
    ASSERT_TRUE(table->IsSaveTimerRunning());
    EXPECT_EQ(SavedText(), LiveText()) << "a deal is saved at once";
    Tap(StockTop());
    // The draw is in memory only, which proves that the later match comes from the timer.
    ASSERT_NE(SavedText(), LiveText());
    // The first periodic save comes 10 s after the timer started with the deal, then every 10 s.
    while (engine::Time::time() < dealtAt + 9.9) Frames(1);
    EXPECT_NE(SavedText(), LiveText());
    while (engine::Time::time() < dealtAt + 10.1) Frames(1);
    EXPECT_EQ(SavedText(), LiveText());
    Tap(StockTop());
    while (engine::Time::time() < dealtAt + 19.9) Frames(1);
    EXPECT_NE(SavedText(), LiveText());
    while (engine::Time::time() < dealtAt + 20.1) Frames(1);
    EXPECT_EQ(SavedText(), LiveText());
    // Two restarts in a row leave one timer.
    const int timers = engine::Timers::Count();
    table->StartTimingSaveGame();
    table->StartTimingSaveGame();
    EXPECT_EQ(engine::Timers::Count(), timers);
    table->OnGameBack();
    EXPECT_FALSE(table->IsSaveTimerRunning());
    EXPECT_EQ(SavedText(), LiveText());
}

TEST_F(SaveRestoreTest, KillAndRestoreGivesTheSameTable) {
    OpenTable();
    // Five draws leave a waste of five: top in slot 0, the next in slot 1, three in slot 2.
    for (int i = 0; i < 5; ++i) Tap(StockTop());
    // Taps the top card of each column until one really moves, which shows as a longer history.
    // The saved game then usually holds a column move besides the draws.
    for (int c = 0; c < 7; ++c) {
        TableCardView* top = Top(Data().TableauColumns()[static_cast<size_t>(c)]);
        const size_t before = Data().GetMoveHistory().size();
        Tap(top);
        if (Data().GetMoveHistory().size() > before) break;
    }
    PressKey(engine::Key::S);
    const std::string picture = Picture();
    const auto wasteIds = GameSaveCodec::PileText(Data().WasteCards());
    KillAndReopen();
    EXPECT_EQ(Picture(), picture);
    EXPECT_EQ(GameSaveCodec::PileText(Data().WasteCards()), wasteIds);
    EXPECT_TRUE(CardsAtRest());
    EXPECT_EQ(Data().PlayState(), GamePlayState::PLAYING);
    EXPECT_TRUE(table->IsSaveTimerRunning());
    // The restored game plays on.
    const size_t history = Data().GetMoveHistory().size();
    Tap(StockTop());
    EXPECT_EQ(Data().GetMoveHistory().size(), history + 1);
}

TEST_F(SaveRestoreTest, GameKilledDuringItsDealComesBackPlayable) {
    table = TableScene::Create(nullptr);
    Frames(3);  // the deal is saved at once and still flying
    ASSERT_EQ(Data().PlayState(), GamePlayState::STARTING);
    const std::string picture = Picture();
    KillAndReopen();
    EXPECT_EQ(Picture(), picture);
    // No move was made before the kill, so the game is STARTED and not PLAYING as after a restored
    // move.
    EXPECT_EQ(Data().PlayState(), GamePlayState::STARTED);
    Tap(StockTop());
    EXPECT_EQ(Data().WasteCards().size(), 1u);
}

TEST_F(SaveRestoreTest, DamagedSavedTableDealsANewGame) {
    OpenTable();
    Tap(StockTop());
    ASSERT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::START);
    const StageProgressId p = SavedGameManager::Instance().GetSavePosition();
    // Three kinds of damage: text that is not JSON, an object whose members do not make up a
    // table, and an array where an object is expected.
    for (const char* damaged : {"{not json", R"({"solitaire":"1|2","cardids":"3"})", "[]"}) {
        SCOPED_TRACE(damaged);
        ASSERT_TRUE(UserDataDB::Instance().UpdateCardTableInfo(p.chapterId, p.sectionId, p.roundIndex,
                                                               damaged, "{}", "1", "0", 0));
        // The previous pass ended with a new deal and NOT_START, so the state has to be set again
        // for a game in progress.
        GamePrefsStore::SetLastGameState(GameEndState::START);
        const int fatal = log->fatal;
        KillAndReopen();
        // The count must grow in each pass: it shows that the damaged row was read and refused,
        // not passed over.
        EXPECT_GT(log->fatal, fatal);
        EXPECT_EQ(Data().PlayState(), GamePlayState::STARTED);
        EXPECT_EQ(Data().StockCards().size(), 24u);
        EXPECT_TRUE(Data().GetMoveHistory().empty());
        EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::NOT_START);
        EXPECT_TRUE(CardsAtRest());
    }
}

}  // namespace
}  // namespace sol::testing
