// The whole start-up, headless: from launch to the main page, then into free play, back, and
// into the challenge mode; and the shipped program with a fresh and an existing data folder.
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app_wiring.h"
#include "config/quillon/kp_quillon.h"
#include "core/game/game_session_data.h"
#include "core/services/core_services.h"
#include "effects/audio_manager.h"
#include "effects/card_effects.h"
#include "effects/impact_manager.h"
#include "effects/particle_manager.h"
#include "engine/assets/asset.h"
#include "engine/input/input.h"
#include "engine/scene/component_registry.h"
#include "engine/platform/store_writer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "foundation/singleton_obj.h"
#include "resources/pre_load_assets_manager.h"
#include "launcher_fixture.h"
#include "resources/assets_cache.h"
#include "table/game_area_controller.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/game_mode_switch.h"
#include "table/modes/main_area_controller.h"
#include "table/table_theme.h"
#include "ui/ui_view_manager.h"

namespace sol::testing {
namespace {

// The canvas is looked up by its tag at each call, so the result follows whatever scene is
// current. It is null while the canvas or the named child is missing; the tests that dereference
// it directly first wait for the main page.
engine::Node* CanvasChild(const char* name) {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
    return canvas ? canvas->Find(name) : nullptr;
}

// False means either hidden or not there at all, so a false answer alone does not prove that the
// area exists. An inactive ancestor also counts as hidden, because the whole hierarchy is asked.
bool Active(const char* name) {
    engine::Node* n = CanvasChild(name);
    return n && n->activeInHierarchy();
}

TEST(WholeStartupTest, LaunchToMainPageThenFreePlayBackAndChallenge) {
    // Declared outside the inner block so that the app is destroyed first and the run's own state
    // outlives it.
    WholeRun run("whole");
    {
        HeadlessApp app;
        ASSERT_TRUE(app.ok);
        FirstScreen screen = AppWiring::BuildFirstScreen();
        std::vector<int> progress;
        // The launcher's own handler is kept and called after each value is recorded; replacing it
        // outright would cut off the progress it normally receives.
        auto shown = screen.launcher->OnLaunchProgress;
        screen.launcher->OnLaunchProgress = [&](int p) {
            progress.push_back(p);
            shown(p);
        };
        ASSERT_TRUE(app.StepUntil(AppWiring::IsMainPageShown, 600));
        ASSERT_TRUE(app.DismissStartupNotices());
        // Only the last report is compared, so the steps on the way to 100 may change without
        // breaking this.
        EXPECT_EQ(progress.back(), 100);
        EXPECT_TRUE(KPQuillon::IsInitializeFinished());
        EXPECT_FALSE(Active("GameArea"));
        EXPECT_EQ(GameModeState::Instance().PlayMode, PlayMode::Normal);

        // This pointer is used again after free play has hidden the page, so switching modes has
        // to hide and show the same node, not rebuild it.
        auto* page = CanvasChild("MainArea")->GetComponent<MainAreaController>();
        auto* modeSwitch = GameModeSwitch::Get();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(modeSwitch, nullptr);

        // Free play: the first entry builds the table and deals.
        page->OnFreedomClick();
        // The switch runs over several frames; the table may be inspected only once the flag has
        // dropped, and a switch that never ends stops the test here.
        ASSERT_TRUE(app.StepUntil([&] { return !modeSwitch->isSwitching(); }, 600));
        app.Step(120);  // the deal animation
        EXPECT_TRUE(modeSwitch->isTableBuilt);
        EXPECT_TRUE(Active("GameArea"));
        EXPECT_FALSE(Active("MainArea"));
        // The mode is held in three places, the running state, the stored preference and the
        // table, and a switch has to bring all of them into line.
        EXPECT_EQ(GameModeState::Instance().PlayMode, PlayMode::Traditional);
        EXPECT_TRUE(GameModePrefs::Instance().IsFreedomMode());
        EXPECT_EQ(CoreServices::Table().GetGameMode(), GameModeType::traditional);
        auto* table = CanvasChild("GameArea")->GetComponent<GameAreaController>();
        ASSERT_NE(table, nullptr);
        // Ids 0 to 51 cover a full deck; the assertion stops at the first card without a view and
        // prints its id.
        for (int id = 0; id < 52; ++id) ASSERT_NE(table->Card(id), nullptr) << id;
        EXPECT_NE(GameSessionData::Instance().PlayState(), GamePlayState::INITIAL);
        // The table draws the pictures the start-up preload keeps in the assets cache (one load,
        // decoded ahead); the default background, which the table never draws, is not decoded.
        auto cached = [](int id) {
            // The callback writes the texture through a reference and the function returns it
            // straight afterwards, so this works only when the callback runs before the lookup
            // returns. Otherwise the result stays null.
            engine::TexturePtr t;
            AssetsCache::Instance().GetAssetsOfType(
                id, engine::assets::AssetType::Object,
                [&](engine::assets::AssetPtr a) {
                    // A picture may be stored as a bare texture or inside a sprite; both casts are
                    // tried and the one that fits fills the result.
                    if (auto x = engine::assets::As<engine::assets::TextureAsset>(a)) t = x->texture;
                    if (auto x = engine::assets::As<engine::assets::SpriteAsset>(a)) t = x->sprite->texture;
                },
                true);
            return t;
        };
        // Comes before the comparison because two null pointers would count as equal and hide a
        // missing picture.
        ASSERT_NE(TableTheme::Current().front, nullptr);
        // These compare pointers, not pixels: a second load of the same picture would look
        // identical on the table yet fail here.
        EXPECT_EQ(TableTheme::Current().front, cached(TableTheme::FrontResId));
        EXPECT_EQ(TableTheme::Current().back, cached(TableTheme::BackResId));
        EXPECT_EQ(TableTheme::Current().board, cached(TableTheme::BoardResId));
        EXPECT_TRUE(TableTheme::Current().front->decoded());
        // Being present and being decoded are checked apart: the texture object has to exist while
        // its pixels are still undecoded.
        ASSERT_NE(cached(18000), nullptr);
        EXPECT_FALSE(cached(18000)->decoded());

        // Back to the main page: the stored mode becomes the challenge.
        modeSwitch->SwitchGameToMain();
        app.Step();
        EXPECT_TRUE(Active("MainArea"));
        EXPECT_FALSE(Active("GameArea"));
        EXPECT_EQ(GameModeState::Instance().PlayMode, PlayMode::Normal);
        EXPECT_TRUE(GameModePrefs::Instance().IsChallengeMode());

        // The challenge mode re-opens the built table.
        page->OnChallengeClick();
        ASSERT_TRUE(app.StepUntil([&] { return !modeSwitch->isSwitching(); }, 600));
        app.Step(60);
        EXPECT_TRUE(Active("GameArea"));
        EXPECT_FALSE(Active("MainArea"));
        // The challenge is called Chapter in the running state and stage in the table, so the two
        // enums cannot be matched by name.
        EXPECT_EQ(GameModeState::Instance().PlayMode, PlayMode::Chapter);
        EXPECT_EQ(CoreServices::Table().GetGameMode(), GameModeType::stage);
        // Runs while the app still exists, so the singletons are released before the app that they
        // ran in is torn down.
        SingletonObj::ReleaseAll();
    }
}

// The effects as the shipped program wires them: the players under "GameObj" from the module
// refresh, the sounds and templates out of their bundles, the board's effect and the cards' ones.
// The splash picture covers the screen at its own shape, and the progress bar waits a few frames.
TEST(WholeStartupTest, TheSplashPictureCoversTheScreenAndItsBarShowsAfterItsFrames) {
    WholeRun run("splash");
    HeadlessApp app;
    ASSERT_TRUE(app.ok);
    FirstScreen screen = AppWiring::BuildFirstScreen();
    engine::Node* splash = screen.launcherNode->Find("Splash");
    ASSERT_NE(splash, nullptr);
    engine::Node* picture = splash->Find("Picture");
    engine::Node* progress = splash->Find("Progress");
    ASSERT_TRUE(picture && progress);
    app.Step(1);
    // Both sizes are read after one frame has run. To cover, neither side of the picture may fall
    // short of the splash, and one must match it. With a splash of 100 by 200 and a picture shaped
    // 1 to 1.5, the fitting size is about 133 by 200: the height matches and the width is cut. At
    // 100 by 150 the height check would fail.
    const engine::Vec2 canvas = splash->Size(), size = picture->Size();
    EXPECT_GE(size.x, canvas.x - 0.5f);
    EXPECT_GE(size.y, canvas.y - 0.5f);
    EXPECT_TRUE(std::abs(size.x - canvas.x) < 0.5f || std::abs(size.y - canvas.y) < 0.5f)
        << "cut at two opposite edges only";
    const auto& texture = picture->GetComponent<engine::Image>()->sprite->texture;
    // Guards against covering the screen by stretching. The cast keeps the division in floating
    // point; as whole numbers, 3 / 2 would give 1 instead of 1.5.
    EXPECT_NEAR(size.y / size.x, static_cast<float>(texture->height()) / texture->width(), 0.01f);
    // Hidden after the first frame and shown within the next five: the pair fails both for a bar
    // that shows at once and for one that never comes.
    EXPECT_FALSE(progress->activeSelf());
    EXPECT_TRUE(app.StepUntil([&] { return progress->activeSelf(); }, 5));
}

TEST(WholeStartupTest, FreePlaySoundsAndShowsTheShippedEffects) {
    WholeRun run("effects");
    {
        HeadlessApp app;
        ASSERT_TRUE(app.ok);
        AppWiring::BuildFirstScreen();
        ASSERT_TRUE(app.StepUntil(AppWiring::IsMainPageShown, 600));
        ASSERT_TRUE(app.DismissStartupNotices());
        ImpactManager& impacts = ImpactManager::Instance();
        ASSERT_TRUE(impacts.IsInitialised());
        EXPECT_EQ(impacts.Audio()->node()->parent(),
                  engine::Scene::Instance().FindWithTag(SolitaireLauncher::kGameObjTag));
        const auto extra = SingletonObj::CreateIns<PreLoadAssetsManager>()->GetExtraPreloadList();
        ASSERT_FALSE(extra.empty());
        // Pins the order of the list as well as its content, since the id has to be the first
        // entry.
        EXPECT_EQ(extra.front().first, 82102);

        CanvasChild("MainArea")->GetComponent<MainAreaController>()->OnFreedomClick();
        auto* modeSwitch = GameModeSwitch::Get();
        ASSERT_TRUE(app.StepUntil([&] { return !modeSwitch->isSwitching(); }, 600));
        app.Step(30);
        // Looked up 30 steps after the switch ends, while the check on the cards' effects waits
        // for another 120.
        EXPECT_FALSE(impacts.Audio()->Sources("82202").empty()) << "the deal sounds";
        engine::Node* board = impacts.Particles()->BackgroundInstance();
        ASSERT_NE(board, nullptr) << "the default board shows its particles";
        EXPECT_EQ(board->parent()->name(), "ParticleBgLayer");
        app.Step(120);
        auto* table = CanvasChild("GameArea")->GetComponent<GameAreaController>();
        ASSERT_NE(table, nullptr);
        TableCardView* card = table->Card(0);
        // The two effects sit on different nodes: the result effect on the card itself, the shake
        // on the node of its front image.
        EXPECT_NE(card->node()->GetComponent<CardResultEffect>(), nullptr);
        EXPECT_NE(card->cardFrontImg->node()->GetComponent<CardFontAnimation>(), nullptr)
            << "the shake clip came out of the effects bundle";
        SingletonObj::ReleaseAll();
    }
}

TEST(WholeStartupTest, MainPageBeforeAChallengeWithoutItsBackgroundStaysWithAToast) {
    WholeRun run("nobg");
    // Set before the app is built, so the challenge click further down already meets a background
    // that is not ready.
    GameModeSwitch::Services().challengeBackgroundReady = [] { return false; };
    {
        HeadlessApp app;
        ASSERT_TRUE(app.ok);
        AppWiring::BuildFirstScreen();
        ASSERT_TRUE(app.StepUntil(AppWiring::IsMainPageShown, 600));
        ASSERT_TRUE(app.DismissStartupNotices());
        CanvasChild("MainArea")->GetComponent<MainAreaController>()->OnChallengeClick();
        app.Step(5);
        EXPECT_TRUE(Active("MainArea"));
        EXPECT_FALSE(Active("GameArea"));
        // The click is turned down before any table is built, not after a switch that is then
        // undone.
        EXPECT_FALSE(GameModeSwitch::Get()->isTableBuilt);
        EXPECT_EQ(GameModeState::Instance().PlayMode, PlayMode::Normal);
        // The stored preference and the running mode differ here: the preference says challenge
        // while the play mode stays Normal. The preference alone therefore does not tell whether a
        // challenge was entered.
        EXPECT_TRUE(GameModePrefs::Instance().IsChallengeMode());
        SingletonObj::ReleaseAll();
    }
}

// Runs the built program through the shell and returns its standard output; error output is
// dropped. The status handed back is the raw one from pclose, or -1 when the shell could not be
// started, so an exit code has to be extracted from it with the wait macros.
std::string RunProgram(const std::filesystem::path& dataDir, int* rc, const std::string& prefix = "",
                       const std::string& args = "--exit-at-main-page") {
    // The prefix stands before the program path so that it can carry environment assignments for
    // this one command. The data folder is in single quotes, so spaces in its path are fine.
    std::string cmd = prefix + std::string(SOL_BINARY_DIR) + "/app/solitaire --headless " + args +
                      " --data-dir '" + dataDir.string() + "' 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        *rc = -1;
        return out;
    }
    // Each read takes at most 255 characters plus the terminator; a longer line arrives in pieces
    // that are joined again, so nothing is lost.
    std::array<char, 256> buf{};
    while (fgets(buf.data(), static_cast<int>(buf.size()), p)) out += buf.data();
    *rc = pclose(p);
    return out;
}

TEST(WholeStartupTest, ShippedProgramReachesTheMainPageWithFreshAndExistingData) {
    auto dir = FreshTempDir("prog");
    RemoveDataDir(dir);
    // The order matters: the second pass starts on the folder exactly as the first left it, with
    // no cleaning in between.
    for (const char* run : {"fresh", "existing"}) {
        int rc = 0;
        std::string out = RunProgram(dir, &rc);
        // A raw status of 0 means a normal exit with code 0; a program ended by a signal gives
        // another value and fails too.
        EXPECT_EQ(rc, 0) << run;
        EXPECT_NE(out.find("main page: "), std::string::npos) << run << ": " << out;
        EXPECT_TRUE(std::filesystem::exists(dir / "Databases" / "RawDatabase.db")) << run;
    }
    // One log file per run.
    int logs = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "log"))
        logs += e.path().extension() == ".log";
    // Two runs have to leave two files; a second run that reused the first log would give 1.
    EXPECT_EQ(logs, 2);
    RemoveDataDir(dir);
}

// The back key on the main page: a view over the page takes the press (closing itself when its
// back key is on), and only a press that no view took quits.
TEST(WholeStartupTest, OneBackPressIsHandledOnceOnTheMainPage) {
    WholeRun run("back");
    {
        HeadlessApp app;
        ASSERT_TRUE(app.ok);
        AppWiring::BuildFirstScreen();
        ASSERT_TRUE(app.StepUntil(AppWiring::IsMainPageShown, 600));
        ASSERT_TRUE(app.DismissStartupNotices());
        // Asks once per frame whether the back key should quit. The request only sets a flag that
        // the test reads, so stepping can go on afterwards.
        app.app->onFrame = [&] {
            if (AppWiring::BackKeyQuits()) app.app->RequestQuit();
        };
        UIViewManager& vm = UIViewManager::Instance();
        // Both names are registered as the plain base view, so the templates below can be built
        // without the real views behind them.
        for (const char* n : {"UISettingView", "UIAboutView"})
            engine::ComponentRegistry::Register<UIBaseView>(n);
        // Answers at once with a template made in memory, turning the resource id back into the
        // view's name. Only UISettingView gets its back key enabled, which is what separates the
        // two cases.
        vm.SetTemplateLoader([](int resId, UIViewManager::TemplateCallback cb) {
            const std::string name(UIViewIdName(static_cast<UIViewId>(resId)));
            nlohmann::json t = {{"name", name},
                                {"components",
                                 {{{"type", "UIViewSettings"}, {"isBackKeyEnabled", name == "UISettingView"}},
                                  {{"type", name}}}}};
            cb(std::make_shared<engine::assets::JsonAsset>(engine::assets::AssetType::Prefab, name, t));
        });
        // Press and release each get a frame of their own, so the press is seen and the key is up
        // again before the next one.
        auto pressBack = [&] {
            engine::Input::InjectKey(engine::Key::Escape, true);
            app.Step();
            engine::Input::InjectKey(engine::Key::Escape, false);
            app.Step();
        };
        const struct {
            const char* view;
            bool closesOnBack;
        } cases[] = {{"UISettingView", true}, {"UIAboutView", false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.view);
            vm.Open(c.view);
            // Without an open view the press would go to the page, and the checks below would test
            // the wrong path.
            ASSERT_FALSE(vm.IsNoViewOpen());
            pressBack();
            EXPECT_FALSE(app.app->quitRequested()) << "the press that a view took does not reach the page";
            EXPECT_EQ(vm.IsNoViewOpen(), c.closesOnBack);
            // UIAboutView is still open after the press and has to be closed here, or it would
            // also take the final press that is meant for the page.
            vm.Close(c.view);
            app.Step();
        }
        // Has to come after the cases: once a quit is requested, their check that none was
        // requested would fail.
        pressBack();
        EXPECT_TRUE(app.app->quitRequested());
        SingletonObj::ReleaseAll();
    }
}

// A package whose app configuration does not decrypt: the alert waits for its Quit, and a run
// that ends any other way still reports the failure.
TEST(WholeStartupTest, ShippedProgramWithABrokenConfigurationExitsWithAFailure) {
    auto dir = FreshTempDir("broken");
    const auto package = dir / "package";
    // The configuration is spoiled in a copy, which leaves the built assets intact for the other
    // tests.
    std::filesystem::copy(std::string(SOL_BINARY_DIR) + "/assets", package,
                          std::filesystem::copy_options::recursive);
    {
        // The surrounding block closes the stream, so the bytes are on disk before the program
        // starts.
        std::ofstream f(package / "app_cnf" / "app_env.data", std::ios::binary | std::ios::trunc);
        f << "not an encrypted table";
    }
    int rc = 0;
    std::string out =
        RunProgram(dir / "data", &rc, "SOL_PACKAGE_DIR='" + package.string() + "' ", "--frames 120");
    // The exit code has a meaning only after a normal exit, so this is checked first. On Linux an
    // exit code of 1 arrives as the raw status 256, which is why the status is not compared
    // directly.
    ASSERT_TRUE(WIFEXITED(rc)) << rc;
    EXPECT_EQ(WEXITSTATUS(rc), KPAppInfoUtil::StartupFailedExitCode) << out;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sol::testing
