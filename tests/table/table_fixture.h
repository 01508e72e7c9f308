#pragma once
// The real frame loop, headless, on a fake clock, with a fresh user database and the table built
// as the program builds it. Pointer helpers press, drag and release on cards by canvas points.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/player/player_data_hooks_impl.h"
#include "effects/win_anim_mgr.h"
#include "effects/win_anim_mgr.h"
#include "core/player/saved_game_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/player/sqlite_connection_cache.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "engine/app/application.h"
#include "engine/app/scheduler.h"
#include "engine/assets/builtin_resources.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "engine/routines/timers.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "foundation/log/kp_log.h"
#include "ui/ui_hooks.h"
#include "ui/ui_registration.h"
#include "ui/ui_view_manager.h"
#include "foundation/prefs/kp_preferences.h"
#include "table/game_area_controller.h"
#include "table/move_action_config.h"
#include "table/table_layout.h"
#include "table/table_scene.h"
#include "table/table_services.h"
#include "table/table_theme.h"
#include "table/top_info_controller.h"
#include "table/undo_controller.h"

namespace sol::testing {

// Collects the KPLog lines of the thread that made it (the tests' main thread). The record
// pipeline's thread logs too; its lines are not what a table test reads, and taking them would
// race the test's reads of `lines`.
class LogSink : public ILog {
public:
    void Log(const std::string& m) override { Add(m); }
    void LogInfo(const std::string& m) override { Add(m); }
    void LogWarning(const std::string& m) override { Add(m); }
    void LogAssertion(const std::string& m) override { Add(m); }
    void LogError(const std::string& m) override { Add(m); }
    void LogFatal(int, const std::string& m) override {
        if (Add(m)) ++fatal;
    }
    void LogException(const KPException& e) override { Add(e.message); }
    bool Contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
    int fatal = 0;

private:
    bool Add(const std::string& m) {
        if (std::this_thread::get_id() != owner_) return false;
        lines.push_back(m);
        return true;
    }
    std::thread::id owner_ = std::this_thread::get_id();
};

// Deal ids: index i < 28 goes to the tableau pass by pass (column c gets 7 - c cards, row r of it
// at pass r + c + 1), 28 is the stock's top.
inline int DealIndex(int column, int row) {
    const int pass = row + column + 1;
    return pass * (pass - 1) / 2 + column;
}

// A full deck with the given cards at (column, row) and on the stock from the top down; the
// rest in id order.
inline std::vector<int32_t> MakeDeal(const std::vector<std::array<int, 3>>& tableau,
                                     const std::vector<int>& stockTopDown) {
    std::vector<int32_t> ids(52, -1);
    std::vector<bool> used(52, false);
    for (const auto& [c, r, id] : tableau) {
        ids[static_cast<size_t>(DealIndex(c, r))] = id;
        used[static_cast<size_t>(id)] = true;
    }
    for (size_t i = 0; i < stockTopDown.size(); ++i) {
        ids[28 + i] = stockTopDown[i];
        used[static_cast<size_t>(stockTopDown[i])] = true;
    }
    int next = 0;
    for (auto& id : ids) {
        if (id >= 0) continue;
        while (used[static_cast<size_t>(next)]) ++next;
        id = next;
        used[static_cast<size_t>(next)] = true;
    }
    return ids;
}

inline int Id(int rank, int suit) { return (rank - 1) * 4 + (suit - 1); }  // suits 1..4: S H C D

// A saved table: foundation f holds ranks 1..foundationTop[f] of suit f + 1; columns are lists of
// (id, face up); the stock is listed bottom first.
inline std::string SavedTable(const std::array<int, 4>& foundationTop,
                              const std::vector<std::vector<std::pair<int, bool>>>& columns,
                              const std::vector<int>& stock = {}) {
    std::string piles;
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 0; rank < foundationTop[static_cast<size_t>(suit)]; ++rank)
            piles += (rank ? "," : "") + std::to_string(rank * 4 + suit);
        if (suit < 3) piles += "|";
    }
    std::string solitaire, faceUp;
    for (size_t c = 0; c < 7; ++c) {
        if (c) {
            solitaire += "|";
            faceUp += "|";
        }
        if (c >= columns.size()) continue;
        for (size_t r = 0; r < columns[c].size(); ++r) {
            solitaire += (r ? "," : "") + std::to_string(columns[c][r].first);
            faceUp += (r ? "," : "") + std::string(columns[c][r].second ? "1" : "0");
        }
    }
    std::string hint;
    for (size_t i = 0; i < stock.size(); ++i) hint += (i ? "," : "") + std::to_string(stock[i]);
    std::string deal;
    for (int id = 0; id < 52; ++id) deal += (id ? "|" : "") + std::to_string(id);
    nlohmann::ordered_json t = {{"hint", hint},
                                {"reveal", ""},
                                {"solitaire", solitaire},
                                {"result", piles},
                                {"moveCount", "40"},
                                {"score", "100"},
                                {"time", "30"},
                                {"gameStatus", "PLAYING"},
                                {"solitaireFaceUp", faceUp},
                                {"cardids", deal},
                                {"difficult", "-1"},
                                {"handId", "-1"},
                                {"drawCount", "1"},
                                {"scoreLedger", nlohmann::ordered_json::object()},
                                {"scoreMode", "classic"},
                                {"stockResetCount", "0"}};
    return t.dump();
}

// Every card on the foundations but the king of spades, which lies alone in column 0.
inline std::string OneCardFromTheWin() { return SavedTable({12, 13, 13, 13}, {{{48, true}}}); }

// Red cards only in the columns (no column accepts another), the black suits home, the red
// foundations waiting for the 6s that lie face down; one red 10 in the stock.
inline std::string NoMovesAfterTheDraw() {
    auto red = [](int rank, char suit) { return Id(rank, suit == 'H' ? 2 : 4); };
    return SavedTable({13, 5, 13, 5},
                      {{{red(6, 'H'), false}, {red(13, 'H'), true}},
                       {{red(6, 'D'), false}, {red(13, 'D'), true}},
                       {{red(7, 'H'), false}, {red(12, 'H'), true}},
                       {{red(7, 'D'), false}, {red(12, 'D'), true}},
                       {{red(8, 'H'), false}, {red(11, 'H'), true}},
                       {{red(8, 'D'), false}, {red(11, 'D'), true}},
                       {{red(9, 'H'), false}, {red(10, 'H'), true}}},
                      {red(9, 'D'), red(10, 'D')});
}

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleOutputEnabled(false);
        std::random_device rd;
        dataDir = std::filesystem::temp_directory_path() /
                  ("sol_table_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dataDir);
        engine::ProcessState::ResetAll();
        engine::platform::SetDataDir(dataDir);
        log = std::make_shared<LogSink>();
        KPLog::Init(KPLogType::Log, {log});
        // The catalogue's operations as the table names them: "GameFinished Win".
        UIHooks::Get().logEventArgs = [this](const std::string& event, const EventParams& params) {
            std::string line = event;
            for (const auto& [key, value] : params) line += " " + value;
            events.push_back(line);
        };
        PlayerDataHooks::Register();
        ASSERT_TRUE(UserDataDB::Instance().Init("1.0.0"));
        HandModeManager::SetLeftHandMode(false);
        GamePrefsStore::SetDrawOne(true);
        GamePrefsStore::SetVegas(false);
        // Every win plays the card leap, as the shipped configuration has it.
        WinAnimMgr::defaultPicker = [] { return 1001; };
        WinAnimMgr::defaultRowSource = [](int id) -> std::optional<WinAnimModel> {
            if (id != 1001) return std::nullopt;
            WinAnimModel leap{};
            leap.id = 1001;
            leap.type = 2;
            leap.res = 31001;
            leap.time = 9000;
            return leap;
        };
        engine::AppOptions o;
        o.headless = true;
        o.renderHeadless = false;
        app = std::make_unique<engine::Application>(o);
        ASSERT_TRUE(app->Init());
    }

    // The application made again with Escape left to the game as its back key, and the views built
    // from the shipped templates: for tests that open the table's views.
    void ReopenWithViews(bool renderHeadless = false) {
        app.reset();
        engine::AppOptions o;
        o.headless = true;
        o.renderHeadless = renderHeadless;
        o.quitOnEscape = false;
        app = std::make_unique<engine::Application>(o);
        ASSERT_TRUE(app->Init());
        engine::assets::BuiltinResources::ResetForTests();
        engine::assets::BuiltinResources::SetRoot(std::filesystem::path(SOL_SOURCE_DIR) / "content");
        RegisterUIComponents();
        UIViewManager::ResetForTests();
        UIViewManager::Instance().SetTemplateLoader(BuiltinTemplateLoader());
        UIHooks::Reset();
    }

    void TearDown() override {
        WinAnimMgr::defaultPicker = nullptr;
        WinAnimMgr::defaultRowSource = nullptr;
        app.reset();
        engine::ProcessState::ResetAll();
        engine::SetConsoleOutputEnabled(true);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // Builds the table (the first game is dealt by the table itself) and lets the deal land.
    GameAreaController* OpenTable() {
        table = TableScene::Create(nullptr);
        Settle();
        return table;
    }
    // Deals these ids as a new game and lets the deal land.
    void Deal(const std::vector<int32_t>& ids) {
        ASSERT_TRUE(table->StartGameWithDeal(ids));
        Settle();
        ASSERT_EQ(Data().PlayState(), GamePlayState::STARTED);
    }
    // Makes every card animation near instant.
    static void FastTimings() {
        MoveActionConfig c;
        ASSERT_TRUE(c.LoadFromText(
            R"([{"name":"Move_MoveCardTime","time":"0.02"},{"name":"Reveal_MoveTime","time":"0.02"},
            {"name":"Reveal_RevealTime","time":"0.02"},{"name":"Send_RevealTime","time":"0.02"},
            {"name":"Send_MoveTime","time":"0.02"},{"name":"Send_CardInterval","time":"0"}])"));
        c.Apply();
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) app->StepFrame();
    }
    bool AnyCardFlying() const {
        for (TableCardView* v : table->Cards())
            if (v->HasTween()) return true;
        return false;
    }
    // Runs frames until no card flies (the deal, a move) and the state is not dealing.
    void Settle(int maxFrames = 600) {
        Frames(1);
        for (int i = 0; i < maxFrames && (AnyCardFlying() || Data().PlayState() == GamePlayState::STARTING);
             ++i)
            Frames(1);
        Frames(1);
    }

    GameSessionData& Data() { return GameSessionData::Instance(); }
    engine::Vec2 Canvas(engine::Vec2 panelLocal) const {
        return table->GetCardRoot()->LocalToWorld(panelLocal);
    }
    // A point of the card that nothing lies on: its top strip when it is covered in a column.
    engine::Vec2 GrabPoint(TableCardView* v) {
        engine::Vec2 local = v->Position();
        if (v->positionStatus == CardAreaType::SOLITAIRE && table->Rules().IsCoveredInTableau(v))
            local.y += 85;
        return local;
    }
    void Tap(TableCardView* v) { TapAt(Canvas(GrabPoint(v))); }
    void TapAt(engine::Vec2 canvas) {
        engine::EventSystem::Instance().InjectPointerDown(canvas);
        Frames(1);
        engine::EventSystem::Instance().InjectPointerUp(canvas);
        Frames(1);
        Settle();
    }
    // Presses the card, drags it in steps and releases it so that the card itself rests at
    // `cardTarget` (card panel space) when the pointer lets go.
    void DragTo(TableCardView* v, engine::Vec2 cardTarget) {
        const engine::Vec2 grab = GrabPoint(v);
        const engine::Vec2 offset = grab - v->Position();
        const engine::Vec2 from = Canvas(grab);
        const engine::Vec2 to = Canvas(cardTarget + offset);
        auto& es = engine::EventSystem::Instance();
        es.InjectPointerDown(from);
        Frames(1);
        for (int i = 1; i <= 4; ++i) {
            es.InjectPointerMove(engine::Lerp(from, to, static_cast<float>(i) / 4));
            Frames(1);
        }
        es.InjectPointerUp(to);
        Frames(1);
        Settle();
    }
    void TapRecycle() { TapAt(Canvas(TableLayout::StockPosition())); }
    void PressKey(engine::Key k) {
        engine::Input::InjectKey(k, true);
        Frames(1);
        engine::Input::InjectKey(k, false);
        Frames(1);
        Settle();
    }
    TableCardView* Top(const Pile& p) { return p.empty() ? nullptr : static_cast<TableCardView*>(p.back()); }
    TableCardView* StockTop() { return Top(Data().StockCards()); }
    TableCardView* WasteTop() { return Top(Data().WasteCards()); }
    TableCardView* ColumnCard(int c, int r) {
        const Pile& col = Data().TableauColumns()[static_cast<size_t>(c)];
        return static_cast<size_t>(r) < col.size() ? static_cast<TableCardView*>(col[static_cast<size_t>(r)])
                                                   : nullptr;
    }
    // Every card rests where the layout puts its pile slot, showing its logical face.
    ::testing::AssertionResult CardsAtRest() {
        GameSessionData& d = Data();
        auto check = [&](CardView* c, engine::Vec2 want) -> bool {
            auto* v = static_cast<TableCardView*>(c);
            return engine::Distance(v->Position(), want) < 0.5f && v->IsFaceShown() == !v->isShowingBack &&
                   v->node()->rect().scale.x == 1.0f;
        };
        for (CardView* c : d.StockCards())
            if (!check(c, TableLayout::StockPosition()))
                return ::testing::AssertionFailure() << "stock " << c->ToString();
        const int w = static_cast<int>(d.WasteCards().size());
        for (int i = 0; i < w; ++i)
            if (!check(d.WasteCards()[static_cast<size_t>(i)],
                       TableLayout::WasteCardPosition(TableLayout::WasteSlot(i, w))))
                return ::testing::AssertionFailure() << "waste " << i;
        for (int p = 0; p < 4; ++p)
            for (CardView* c : d.FoundationPiles()[static_cast<size_t>(p)])
                if (!check(c, TableLayout::FoundationPosition(p)))
                    return ::testing::AssertionFailure() << "foundation " << p;
        for (int c = 0; c < 7; ++c) {
            const Pile& col = d.TableauColumns()[static_cast<size_t>(c)];
            for (int r = 0; r < static_cast<int>(col.size()); ++r)
                if (!check(col[static_cast<size_t>(r)], TableLayout::TableauCardPosition(c, r, d)))
                    return ::testing::AssertionFailure() << "column " << c << " row " << r << " "
                                                         << col[static_cast<size_t>(r)]->ToString();
        }
        return ::testing::AssertionSuccess();
    }

    std::filesystem::path dataDir;
    std::shared_ptr<LogSink> log;
    std::vector<std::string> events;
    int EventCount(const std::string& line) const {
        return static_cast<int>(std::count(events.begin(), events.end(), line));
    }
    bool HasEvent(const std::string& prefix) const {
        return std::any_of(events.begin(), events.end(),
                           [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }
    std::unique_ptr<engine::Application> app;
    GameAreaController* table = nullptr;
};

}  // namespace sol::testing
