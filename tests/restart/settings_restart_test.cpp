// Each switch of the settings screen, set by tapping it in the shipped program, is in force after
// the program is killed a frame later and started again on the same data folder.
#include "program.h"

namespace sol::restart {
namespace {

// The state the settings drive printed ("settings: {...}"), or null.
nlohmann::json PrintedSettings(const std::string& out) {
    const auto at = out.rfind("settings: ");
    if (at == std::string::npos) return nullptr;
    const auto end = out.find('\n', at);
    return nlohmann::json::parse(
        out.substr(at + 10, end == std::string::npos ? std::string::npos : end - at - 10), nullptr, false);
}

// Waits until the drive reports what is in force (its taps are done), then ends the program with
// `signal`; null when it never reported.
nlohmann::json DriveUntilReported(const fs::path& dir, const std::string& plan, int signal) {
    Program program(dir, {"--drive-settings", plan});
    const fs::path out = dir.parent_path() / (dir.filename().string() + ".out");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    nlohmann::json state;
    while (std::chrono::steady_clock::now() < deadline && program.Running()) {
        state = PrintedSettings(ReadAll(out));
        if (state.is_object()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    program.Signal(signal);
    const Finished f = program.Wait();
    if (signal == SIGKILL) EXPECT_EQ(f.signal, SIGKILL) << f.err;
    else EXPECT_EQ(f.exitCode, 0) << f.err;
    return state;
}

// Runs the drive and kills the program as soon as it reports.
nlohmann::json DriveThenKill(const fs::path& dir, const std::string& plan) {
    return DriveUntilReported(dir, plan, SIGKILL);
}

// A second start on the folder: what it brings up before anything is tapped.
nlohmann::json StateAfterRestart(const fs::path& dir) { return DriveUntilReported(dir, "free", SIGTERM); }

TEST(SettingsRestartTest, SoundAndHandSetAtTheTapSurviveAKill) {
    const fs::path dir = FreshDataDir("settings_tap");
    const nlohmann::json set = DriveThenKill(dir, "free:soundSwitch,leftHandSwitch");
    ASSERT_TRUE(set.is_object());
    EXPECT_EQ(set["sound"], false);
    EXPECT_EQ(set["muted"], true);
    EXPECT_EQ(set["mirrored"], true);
    const nlohmann::json after = StateAfterRestart(dir);
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["sound"], false);
    EXPECT_EQ(after["muted"], true);
    EXPECT_EQ(after["leftHand"], true);
    EXPECT_EQ(after["mirrored"], true);
    fs::remove_all(dir);
}

TEST(SettingsRestartTest, ConfirmedRulesSurviveAKillAndDealTheNextGame) {
    if (!fs::exists(fs::path(SOL_SOURCE_DIR) / "content/ui/views/UIPushWindowView.prefab"))
        GTEST_SKIP() << "the confirmation dialog does not ship yet";
    const fs::path dir = FreshDataDir("settings_rules");
    const nlohmann::json set = DriveThenKill(dir, "free:drawHandSwitch+");
    ASSERT_TRUE(set.is_object());
    EXPECT_EQ(set["drawOne"], false);
    EXPECT_EQ(set["tableDrawOne"], false);
    const nlohmann::json vegas = DriveThenKill(dir, "free:vegaSwitch+");
    ASSERT_TRUE(vegas.is_object());
    EXPECT_EQ(vegas["tableVegas"], true);
    const nlohmann::json after = StateAfterRestart(dir);
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["drawOne"], false);
    EXPECT_EQ(after["vegas"], true);
    EXPECT_EQ(after["tableDrawOne"], false);
    EXPECT_EQ(after["tableVegas"], true);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sol::restart
