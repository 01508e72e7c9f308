// The update notices over whole starts of the game, headless, on one data folder whose stores are
// read again at every start: the configuration names the newer version our server publishes.
#include <chrono>
#include <string>
#include <vector>

#include "app/app_wiring.h"
#include "config/quillon/kp_quillon.h"
#include "engine/input/event_system.h"
#include "engine/platform/device_info.h"
#include "engine/platform/open_address.h"
#include "engine/platform/store_writer.h"
#include "engine/scene/node.h"
#include "foundation/singleton_obj.h"
#include "foundation/time/kp_clock.h"
#include "launcher_fixture.h"
#include "table/modes/main_area_controller.h"
#include "ui/ui_view_manager.h"

namespace sol::testing {
namespace {

namespace fs = std::filesystem;

// The package of this build with the server's "updateVersion" table in place of the shipped one.
fs::path PackageWithServerVersions(const fs::path& dir) {
    fs::path pkg = dir / "package";
    fs::copy(fs::path(SOL_BINARY_DIR) / "assets", pkg, fs::copy_options::recursive);
    fs::copy_file(fs::path(SOL_SOURCE_DIR) / "content/server/config/changes/updateVersion.csv",
                  pkg / "CSV/updateVersion.csv", fs::copy_options::overwrite_existing);
    return pkg;
}

class UpdateNoticesStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = FreshTempDir("notices");
        data_ = root_ / "data";
        fs::create_directories(data_);
        engine::platform::SetPackageDir(PackageWithServerVersions(root_));
        engine::platform::SetReachabilityOverride(engine::platform::NetworkReachability::ViaLocalAreaNetwork);
        engine::platform::SetAddressLauncherForTests([this](const std::string& a) {
            opened_.push_back(a);
            return true;
        });
    }
    void TearDown() override {
        engine::platform::SetAddressLauncherForTests(nullptr);
        engine::platform::SetReachabilityOverride(std::nullopt);
        engine::platform::SetPackageDir({});
        KPClock::SetWallSourceForTests(nullptr);
        // Nothing may still be on its way to the folder while it goes.
        engine::platform::StoreWriter::Instance().FlushAll();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // One start of the game `days` after the first, up to the main page and its first notice;
    // `play` then acts as the player.
    void Start(int days, const std::function<void(HeadlessApp&)>& play) {
        const auto at = first_ + std::chrono::hours(24 * days);
        KPClock::SetWallSourceForTests([at] { return at; });
        ResetProcessState(data_);
        AppWiring::RegisterModules();
        {
            HeadlessApp app;
            ASSERT_TRUE(app.ok);
            AppWiring::BuildFirstScreen();
            ASSERT_TRUE(app.StepUntil(AppWiring::IsMainPageShown, 600));
            // The popups start when the page's entering clips end.
            app.StepUntil([] { return UIViewManager::Instance().TopView() || PageAnswers(); }, 300);
            app.Step(60);
            play(app);
            SingletonObj::ReleaseAll();
        }
        KPLog::Close();
        engine::ProcessState::ResetAll();
    }
    static std::string Shown() {
        UIBaseView* top = UIViewManager::Instance().TopView();
        return top ? top->GetName() : "";
    }
    static void Click(HeadlessApp& app, const char* path) {
        UIBaseView* top = UIViewManager::Instance().TopView();
        ASSERT_NE(top, nullptr);
        engine::EventSystem::Instance().InjectClick(top->node()->Find(path)->Position());
        app.Step(60);
    }
    static bool PageAnswers() { return MainAreaController::Services().isPopupQueueEmpty(); }
    // The daily rewards the sequence shows between the notices: the login reward collected, the
    // sign-in board closed once it has claimed the day.
    static void SkipRewards(HeadlessApp& app) {
        for (int i = 0; i < 4; ++i) {
            if (Shown() == "UILoginRewardView") {
                Click(app, "Panel/ReceiveBtn");
                app.StepUntil([] { return Shown() != "UILoginRewardView"; }, 240);
            } else if (UIViewManager::Instance().GetView("SignInView")) {
                app.StepUntil([] { return Shown() == "SignInView"; }, 400);
                UIViewManager::Instance().TopView()->Close();
                app.Step(30);
            }
        }
    }

    fs::path root_, data_;
    std::vector<std::string> opened_;
    std::chrono::system_clock::time_point first_ = std::chrono::system_clock::now();
};

TEST_F(UpdateNoticesStartupTest, TheTipShowsOnceAWeekAndWhatsNewOncePerVersion) {
    Start(0, [&](HeadlessApp& app) {
        EXPECT_EQ(Shown(), "UIUpdateVersionTipView");
        EXPECT_FALSE(PageAnswers()) << "the page waits for its notices";
        Click(app, "Bg/BtnConfirm");
        EXPECT_EQ(opened_, std::vector<std::string>{"market://details?id=com.kp.solitaire"});
        EXPECT_EQ(Shown(), "UILoginRewardView") << "the login reward follows the prompt";
        Click(app, "Panel/ReceiveBtn");
        ASSERT_TRUE(app.StepUntil([] { return Shown() == "UIWhatsNewView"; }, 240)) << "then what's new";
        EXPECT_FALSE(PageAnswers());
        Click(app, "Panel/Btn");
        EXPECT_TRUE(app.StepUntil([] { return Shown() == "SignInView"; }, 400)) << "then the sign-in board";
        SkipRewards(app);
        EXPECT_EQ(Shown(), "");
        EXPECT_TRUE(PageAnswers());
    });
    Start(3, [&](HeadlessApp& app) {
        SkipRewards(app);
        EXPECT_EQ(Shown(), "") << "within the week, and what's new was seen";
        EXPECT_TRUE(PageAnswers());
    });
    Start(8, [&](HeadlessApp& app) {
        EXPECT_EQ(Shown(), "UIUpdateVersionTipView") << "a week later";
        Click(app, "Bg/BtnCancel");
        SkipRewards(app);
        EXPECT_EQ(Shown(), "");
        EXPECT_TRUE(PageAnswers());
    });
    EXPECT_EQ(opened_.size(), 1u);
}

}  // namespace
}  // namespace sol::testing
