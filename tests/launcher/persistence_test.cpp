// A move to the background is the phone's last word before it may kill the game: the game in play
// and every store must be on disk when the report has been handled, not a batch later.
#include <nlohmann/json.hpp>

#include "app/app_wiring.h"
#include "config/quillon/kp_quillon.h"
#include "core/game/game_session_data.h"
#include "core/player/user_data_db.h"
#include "engine/platform/atomic_file.h"
#include "engine/scene/scene.h"
#include "foundation/singleton_obj.h"
#include "launcher_fixture.h"
#include "table/game_area_controller.h"
#include "table/modes/game_mode_switch.h"
#include "table/modes/main_area_controller.h"

namespace sol::testing {
namespace {

// Checks that the pause report alone puts the running game and the stores on disk. The test starts
// the whole program in a fresh folder, makes one move at a table, changes a value in two stores,
// sends the pause and reads the files back. This helper does not throw on a missing file or broken
// JSON; both give a discarded value.
nlohmann::json OnDisk(const std::filesystem::path& file) {
    return nlohmann::json::parse(engine::platform::ReadFile(file).value_or(""), nullptr, false);
}

TEST(PersistenceTest, MovingToTheBackgroundSavesTheGameAndWritesEveryStoreAtOnce) {
    auto dir = FreshTempDir("background");
    ResetProcessState(dir);
    AppWiring::RegisterModules();
    {
        HeadlessApp app;
        ASSERT_TRUE(app.ok);
        AppWiring::BuildFirstScreen();
        ASSERT_TRUE(app.StepUntil(AppWiring::IsMainPageShown, 600));
        ASSERT_TRUE(app.DismissStartupNotices());
        engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
        canvas->Find("MainArea")->GetComponent<MainAreaController>()->OnFreedomClick();
        ASSERT_TRUE(app.StepUntil([] { return !GameModeSwitch::Get()->isSwitching(); }, 600));
        auto* table = canvas->Find("GameArea")->GetComponent<GameAreaController>();
        // The end of the switch and the start of play are separate conditions, so each is awaited
        // before the move is made.
        ASSERT_TRUE(app.StepUntil(
            [] { return GameSessionData::Instance().PlayState() == GamePlayState::STARTED; }, 600));
        table->RevealHintCard();
        app.Step();
        ASSERT_EQ(GameSessionData::Instance().MoveCount(), 1);
        // The same key gets 7 here and 8 in the other store, so a mix-up of the two files would
        // show.
        engine::Settings::Instance().SetInt("probe", 7);
        KPPreferences::SetInt("probe", 8);

        // No frame is stepped between this call and the reads, so a write left for a later frame
        // would fail the checks.
        engine::platform::AppEvents::SetPaused(true);
        EXPECT_EQ(OnDisk(dir / "settings.json").value("probe", 0), 7);
        const nlohmann::json prefs = OnDisk(dir / "kp_default_prefs");
        EXPECT_EQ(prefs.value("probe", 0), 8);
        EXPECT_TRUE(prefs.contains("session_duration_need_to_report")) << "the session's times come first";
        auto row = UserDataDB::Instance().GetCardTable(999999, 999999, 999999);
        ASSERT_TRUE(row);
        // The count is saved as text, hence the "1"; a missing field reads as "" and fails.
        EXPECT_EQ(nlohmann::json::parse(row->TableInfo).value("moveCount", ""), "1");
        engine::platform::AppEvents::SetPaused(false);
        SingletonObj::ReleaseAll();
    }
    KPLog::Close();
    engine::ProcessState::ResetAll();
    // The folder goes last, after the log is closed and the process state is reset.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sol::testing
