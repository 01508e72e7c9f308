/*
 * Exercises measuring a running solitaire game, writing it to the player's database and bringing
 * it back. The tests deal a game through a model that works on the process-wide session data, save
 * it through the saved-game manager, then drop singletons to imitate a new process and compare
 * what returns. Counters and think time live in another singleton, whose JSON text is stored
 * beside the table record in the same row. A new Table has to be built after the session data is
 * reset, because its model takes the instance that exists at construction.
 */
#include <gtest/gtest.h>

#include <memory>

#include "config/db/table_mapping.h"
#include "core/cards/card_view.h"
#include "core/player/saved_game_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/prefs/game_prefs_store.h"
#include "core/table_model/game_table_model.h"
#include "player_fixture.h"

namespace sol {
namespace {

// The free-play row uses this one id for all three parts of its position key.
constexpr int kFree = StageProgressId::FreePlaySlotId;

// 52 card views owned by the test, driving the process-wide live game data.
struct Table {
    // The model is given the raw pointers in `views`, so the 52 cards with ids 0 to 51 must exist
    // before it is built.
    Table() {
        for (int id = 0; id < 52; ++id) {
            owned[static_cast<size_t>(id)] = std::make_unique<CardView>(CardModel::FromId(id));
            views[static_cast<size_t>(id)] = owned[static_cast<size_t>(id)].get();
        }
        model = std::make_unique<GameTableModel>(GameSessionData::Instance(), views);
    }
    // Members are destroyed in reverse order of declaration, so the model goes first and the cards
    // it was given pointers to go last.
    std::array<std::unique_ptr<CardView>, 52> owned;
    CardViewTable views{};
    std::unique_ptr<GameTableModel> model;
};

class SavedTableTest : public testing::PlayerDbTest {
protected:
    void SetUp() override {
        PlayerDbTest::SetUp();
        SolitaireGameTableInfo::ResetForTests();
        SavedGameManager::ResetForTests();
        StagePositionSource::ResetForTests();
    }
    void TearDown() override {
        StagePositionSource::ResetForTests();
        SolitaireGameTableInfo::ResetForTests();
        SavedGameManager::ResetForTests();
        PlayerDbTest::TearDown();
    }
    SolitaireGameTableInfo& Info() { return SolitaireGameTableInfo::Instance(); }
    // Deals, starts the counters afresh, then enters PLAYING before tapping the stock `draws`
    // times. The deal is random, so tests compare against a dump taken afterwards rather than
    // fixed cards. A failed ASSERT in here leaves this helper, not the calling test.
    void Play(Table& t, int draws) {
        ASSERT_TRUE(t.model->NewGame(NewGameMode::Random));
        Info().InitOnStartNewGame();
        GameSessionData::Instance().SetPlayState(GamePlayState::PLAYING);
        for (int i = 0; i < draws; ++i) t.model->TapStock();
    }
};

TEST_F(SavedTableTest, ThinkTimeCountsBetweenMarksOnly) {
    GameSessionData& live = GameSessionData::Instance();
    SolitaireGameTableInfo& info = Info();
    live.SetPlayState(GamePlayState::STARTING);
    info.UpdateThinkTime();  // no mark while the deal is laid out
    EXPECT_EQ(info.lastThinkTicks, 0);
    live.SetPlayState(GamePlayState::PLAYING);
    info.OnSendCardFinish();  // 0 s
    clock->Advance(4000);
    info.UpdateThinkTime();
    clock->Advance(6000);
    info.UpdateThinkTime();
    // 4 s up to the first mark plus 6 s up to the second.
    EXPECT_EQ(info.CalcThinkTime(), 10);

    info.InitOnStartNewGame();
    info.OnSendCardFinish();
    clock->Advance(4000);
    info.UpdateThinkTime();
    clock->Advance(2000);
    // Leaving adds the 2 s since the last mark, which brings the sum to 4 + 2 = 6.
    info.sessionend(6000);  // the app left at 6 s
    clock->Advance(60000);
    info.sessionstart(2);
    clock->Advance(1000);
    info.UpdateThinkTime();  // first mark after the return
    // Still 6: neither the 60 s away nor the 1 s between the return and the first mark is added.
    EXPECT_EQ(info.CalcThinkTime(), 6);
}

// A second has 10,000,000 ticks, and exact halves go to the even neighbour: 2.5 s gives 2 while
// 3.5 s gives 4. One tick either side of 1.5 s rounds the ordinary way, to 1 and 2.
TEST(TableInfoRoundingTest, TicksRoundToEvenSeconds) {
    const std::pair<int64_t, int> cases[] = {
        {25'000'000, 2}, {35'000'000, 4}, {14'999'999, 1}, {15'000'001, 2}, {0, 0}};
    for (auto [ticks, s] : cases) EXPECT_EQ(SolitaireGameTableInfo::TicksToSeconds(ticks), s) << ticks;
}

TEST_F(SavedTableTest, WinAnimationLength) {
    // An end without a begin has no start time to measure from and leaves the length at 0.
    Info().OnFlycardAnimationEnd();
    EXPECT_EQ(Info().flycardAnimationTime, 0);
    Info().OnFlycardAnimationBegin();
    clock->Advance(3500);
    Info().OnFlycardAnimationEnd();
    // 3.5 s is rounded to whole seconds, giving 4.
    EXPECT_EQ(Info().CalcFlycardAnimationTime(), 4);
}

TEST_F(SavedTableTest, CountersSurviveARestartAtTheCurrentPosition) {
    Info().AddUndoCount();
    Info().AddUndoCount();
    Info().AddHintCount();
    Info().AddBannerViewedCount();
    Info().AddInterstitialChanceCount();
    Info().SetIsShowAutoComplete(true);
    // Flags are written as the text "True", not as a JSON boolean, and reading depends on that
    // form.
    const std::string text = Info().GetSaveToMemory().ToJSONStr();
    EXPECT_NE(text.find("\"isShowAutoComplete\":\"True\""), std::string::npos);

    SolitaireGameTableInfo::ResetForTests();
    table->mode = GameModeType::stage;
    // The position is not part of what `text` restores here; it comes from this source, so it has
    // to be set before InitWithMemory.
    StagePositionSource::Set([] { return StageProgressId{3, 4, 5}; });
    CardTableModel row;
    row.AdditionalInfo = text;
    Info().InitWithMemory(row);
    EXPECT_EQ(Info().UndoCount, 2);
    EXPECT_EQ(Info().HintCount, 1);
    EXPECT_EQ(Info().BannerViewedCount, 1);
    EXPECT_EQ(Info().InterstitialChanceCount, 1);
    EXPECT_TRUE(Info().IsShowAutoComplete);
    EXPECT_EQ(Info().GetProcessId(), (StageProgressId{3, 4, 5}));
}

TEST_F(SavedTableTest, BadCounterTextStopsAtTheBadMember) {
    nlohmann::ordered_json j = GameTableInfoEntity{}.ToJson();
    // Accepted and applied before the bad member is reached, so it stays set although the call as
    // a whole returns false.
    j["isClickAutoComplete"] = "True";
    // "1" is not an accepted flag text. Reading stops here, so the valid "7" for undoCount is not
    // applied and the count stays 0.
    j["isShowAutoComplete"] = "1";
    j["undoCount"] = "7";
    EXPECT_FALSE(Info().InitWithMemoryText(j.dump()));
    EXPECT_TRUE(Info().IsClickAutoComplete);
    EXPECT_FALSE(Info().IsShowAutoComplete);
    EXPECT_EQ(Info().UndoCount, 0);
    EXPECT_GE(log->FatalCount(), 1);
    EXPECT_FALSE(Info().InitWithMemoryText("{broken"));
}

TEST_F(SavedTableTest, SaveAndRestoreTheFreePlaySlot) {
    Table t;
    Play(t, 5);
    Info().AddUndoCount();
    GamePrefsStore::SetLastGameState(GameEndState::START);
    const std::string before = GameSessionData::Instance().ToSaveEntity().dump();
    table->mode = GameModeType::traditional;
    // Stage position 1,1,1 must not reach the row, since traditional mode saves under the
    // free-play id. The second source supplies the replay count 3 that the finished save writes.
    StagePositionSource::Set([] { return StageProgressId{1, 1, 1}; }, [] { return 3; });
    ASSERT_TRUE(SavedGameManager::Instance().SaveCurrentGame());
    // Saving again must update the same row, hence exactly one row below.
    ASSERT_TRUE(SavedGameManager::Instance().SaveCurrentGame());
    auto rows = TableMapping<CardTableModel>::List(*UserDataDB::Instance().Connection());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ChapterId, kFree);
    EXPECT_EQ(rows[0].ReplayCount, 0);

    GameSessionData::ResetForTests();
    SolitaireGameTableInfo::ResetForTests();
    // Built after the reset so that the restore fills new cards and new session data, not what the
    // first table left.
    Table fresh;
    ASSERT_TRUE(SavedGameManager::Instance().RestoreSavedGame(fresh.views));
    EXPECT_EQ(GameSessionData::Instance().ToSaveEntity().dump(), before);
    EXPECT_EQ(Info().UndoCount, 1);

    // A save of a game in progress stores replay count 0; a finished one stores the count from the
    // source, here 3.
    ASSERT_TRUE(SavedGameManager::Instance().SaveFinishedGame());
    EXPECT_EQ(SavedGameManager::Instance().LoadSavedTable()->ReplayCount, 3);
}

TEST_F(SavedTableTest, DamagedSavedTableIsDiscardedForANewDeal) {
    GamePrefsStore::SetLastGameState(GameEndState::START);
    // Covers text that does not parse, a record lacking the expected members, a JSON array instead
    // of an object, and known members holding empty strings.
    const char* damaged[] = {"{not json", "{\"solitaire\":\"1,2\"}", "[]",
                             "{\"cardids\":\"\",\"drawCount\":\"\"}"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // The failed restore changes the state to FAIL, so START has to be set again for the next
        // text.
        GamePrefsStore::SetLastGameState(GameEndState::START);
        ASSERT_TRUE(UserDataDB::Instance().UpdateCardTableInfo(kFree, kFree, kFree, text, "{}", "1", "1", 0));
        Table t;
        EXPECT_FALSE(SavedGameManager::Instance().RestoreSavedGame(t.views));
        EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::FAIL);
        EXPECT_TRUE(log->Contains("cannot be restored"));
        EXPECT_TRUE(SavedGameManager::Instance().LoadSavedTable()->TableInfo.empty());
    }
}

TEST_F(SavedTableTest, OldPreferenceSaveMovesIntoTheDatabaseOnce) {
    Table t;
    Play(t, 3);
    const std::string record = GameSessionData::Instance().ToSaveEntity().dump();
    const std::string counters = Info().GetSaveToMemory().ToJSONStr();
    // An old save moves only when both texts are usable. Otherwise no row is written, yet the old
    // keys are removed so the attempt is not repeated. The value "no" means there is nothing to
    // move and leaves both keys alone.
    struct Case {
        const char* name;
        std::string cardGameDatas;
        std::string gameTableInfo;
        bool migrated;
        bool keysRemain;
    } cases[] = {
        {"nothing to move", "no", "x", false, true},
        {"a good old save", record, counters, true, false},
        {"counters missing", record, "", false, false},
        {"not json", "garbage", counters, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the row written by the good save would still be there in the following
        // cases.
        UserDataDB::Instance().Connection()->Execute("DELETE FROM \"CardTableModel\"");
        GamePrefsStore::SetString("CardGameDatas", c.cardGameDatas);
        GamePrefsStore::SetString("GameTableInfo", c.gameTableInfo);
        SavedGameManager::Instance().MigrateOldSave();
        auto row = UserDataDB::Instance().GetCardTable(kFree, kFree, kFree);
        EXPECT_EQ(row.has_value(), c.migrated);
        if (row) {
            EXPECT_EQ(row->TableInfo, c.cardGameDatas);
            EXPECT_EQ(row->AdditionalInfo, c.gameTableInfo);
        }
        EXPECT_EQ(GamePrefsStore::HasKey("CardGameDatas"), c.keysRemain);
        EXPECT_EQ(GamePrefsStore::HasKey("GameTableInfo"), c.keysRemain);
    }
}

TEST_F(SavedTableTest, MemoryEntityValidityAndLogLine) {
    Table t;
    Play(t, 1);
    GameMemoryEntity e(GameSessionData::Instance().ToSaveEntity());
    EXPECT_TRUE(e.IsValid());
    // rfind with position 0 can match at the start alone, so this tests for a prefix.
    EXPECT_EQ(e.ToString().rfind("---------------GameMemoryEntity  score:", 0), 0u);
    auto parsed = GameMemoryEntity::FromJson(e.ToJson());
    ASSERT_TRUE(parsed);
    // Takes the record after a round trip through JSON, then empties one member to show that
    // validity depends on its content.
    nlohmann::ordered_json broken = parsed->Record();
    broken["drawCount"] = "";
    EXPECT_FALSE(GameMemoryEntity(broken).IsValid());
    EXPECT_FALSE(GameMemoryEntity::FromJson("[1,2]"));
}

}  // namespace
}  // namespace sol
