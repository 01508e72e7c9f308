#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/player/player_level_manager.h"
#include "table_fixture.h"

namespace sol::testing {
namespace {

// Opened view names, and the win screen left open.
class RecordingUI : public IUIService {
  public:
    bool IsNoViewOpen() const override { return opened.empty(); }
    void Open(std::string_view name) override { opened.emplace_back(name); }
    std::vector<std::string> opened;
};

class Switches : public DefaultConfigValues {
  public:
    int GetInt(std::string_view key, int d) const override { return key == "new_record_anim_switch" ? 1 : d; }
};

// Every card on the foundations but the king of spades, which lies alone in column 0.
std::string OneCardFromTheWin() {
    std::string piles;
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 0; rank < (suit == 0 ? 12 : 13); ++rank)
            piles += (rank ? "," : "") + std::to_string(rank * 4 + suit);
        if (suit < 3) piles += "|";
    }
    std::string deal;
    for (int id = 0; id < 52; ++id) deal += (id ? "|" : "") + std::to_string(id);
    nlohmann::ordered_json t = {{"hint", ""},
                                {"reveal", ""},
                                {"solitaire", "48||||||"},
                                {"result", piles},
                                {"moveCount", "40"},
                                {"score", "100"},
                                {"time", "30"},
                                {"gameStatus", "PLAYING"},
                                {"solitaireFaceUp", "1||||||"},
                                {"cardids", deal},
                                {"difficult", "-1"},
                                {"handId", "-1"},
                                {"drawCount", "1"},
                                {"scoreLedger", nlohmann::ordered_json::object()},
                                {"scoreMode", "classic"},
                                {"stockResetCount", "0"}};
    return t.dump();
}

class EndOfGameTest : public TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        FastTimings();
        ui = std::make_shared<RecordingUI>();
        CoreServices::SetUI(ui);
        OpenTable();
        ASSERT_TRUE(table->Model().Restore(OneCardFromTheWin()));
        table->StartGameWithMemory();
        GamePrefsStore::SetLastGameState(GameEndState::START);
    }
    std::shared_ptr<RecordingUI> ui;
};

TEST_F(EndOfGameTest, WinIsSavedSettledAndOpensTheWinScreen) {
    Tap(table->Card(48));
    EXPECT_EQ(Data().PlayState(), GamePlayState::VICTORY_ANIMATION);
    EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::END);
    EXPECT_FALSE(table->IsSaveTimerRunning());
    ASSERT_FALSE(ui->opened.empty());
    EXPECT_EQ(ui->opened.back(), PlayerLevelManager::WinningPage);
    auto round = UserDataDB::Instance().GetLastRound();
    ASSERT_TRUE(round);
    EXPECT_EQ(round->result, static_cast<int>(GameResult::Success));
}

TEST_F(EndOfGameTest, NewBestScoreShowsTheRecordBreakFirst) {
    CoreServices::SetConfig(std::make_shared<Switches>());
    Tap(table->Card(48));
    ASSERT_TRUE(Data().IsScoreRecordBreak());
    EXPECT_EQ(Data().PlayState(), GamePlayState::FINISHED) << "the win animation waits for the record break";
    ASSERT_FALSE(ui->opened.empty());
    EXPECT_EQ(ui->opened.back(), "UIRecordBreakView");
    EXPECT_EQ(GamePrefsStore::GetScoreRecordBreakTimes(), 1);
    table->OnRecordBreakEnd();
    Frames(6);
    EXPECT_EQ(Data().PlayState(), GamePlayState::FINISHED);
    Frames(10);
    EXPECT_EQ(Data().PlayState(), GamePlayState::VICTORY_ANIMATION);
}

TEST_F(EndOfGameTest, WithoutAWinScreenTheNextDealFollows) {
    CoreServices::SetUI(std::make_shared<NullUIService>());
    Tap(table->Card(48));
    ASSERT_EQ(Data().PlayState(), GamePlayState::VICTORY_ANIMATION);
    Frames(100);
    Settle();
    EXPECT_EQ(Data().PlayState(), GamePlayState::STARTED);
    EXPECT_EQ(Data().StockCards().size(), 24u);
    EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::NOT_START);
}

}  // namespace
}  // namespace sol::testing
