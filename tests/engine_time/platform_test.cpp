/*
 * Checks the platform layer: opening addresses, alert dialogs, window events, locale, version
 * numbers, settings and atomic file writes. Much of what is tested lives in process-wide state, so
 * the tests put a fake launcher, scripted answers or a locale override in place and clear them
 * again before they end. The settings and file tests run on a fixture that points the data
 * directory at a folder of their own. They prove persistence by dropping the settings instance, or
 * by opening a second one on the same file, so that values must come from disk.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/alert_dialog.h"
#include "engine/platform/app_events.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/locale.h"
#include "engine/platform/open_address.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"

using namespace engine;
using namespace engine::platform;

namespace {

// Gives a test its own data directory, named after the process id and the test, so test processes
// running side by side do not share a settings file. The data directory is set before the settings
// are reset, so the next Settings::Instance() works on the new folder.
class TempDataDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("e2_platform_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left; a missing folder is
        // not an error for remove_all.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        SetDataDir(dir_);
        Settings::ResetForTests();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

}  // namespace

TEST(OpenAddressTest, OnlyHttpsAndStoreAddressesReachTheLauncher) {
    std::vector<std::string> launched;
    SetAddressLauncherForTests([&](const std::string& a) {
        launched.push_back(a);
        return true;
    });
    // Refused rows fail on the scheme, on having nothing usable after it, on a host that starts
    // with a slash or dash, or on a space, quote or newline in the path.
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://example.com/privacy", true},
        {"https://example.com", true},
        {"market://details?id=com.kp.solitaire", true},
        {"http://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://-oProxyCommand=x", false},
        {"https://example.com/a b", false},
        {"https://example.com/$(reboot)\"", false},
        {"https://example.com/\n--", false},
        {"market://", false},
        {"", false},
    };
    for (const auto& c : cases) {
        launched.clear();
        EXPECT_EQ(OpenAddress(c.address), c.opens) << c.address;
        // The return value alone is not enough: a refused address must not have reached the
        // launcher either.
        EXPECT_EQ(launched.size(), c.opens ? 1u : 0u) << c.address;
    }
    // 3020 plain characters with an accepted scheme and host, so only the length can be the reason
    // for refusal.
    EXPECT_FALSE(OpenAddress(std::string("https://example.com/") + std::string(3000, 'a')));
    // The launcher refers to the local vector, so it has to be removed before the vector goes out
    // of scope.
    SetAddressLauncherForTests(nullptr);
}

TEST(AlertDialogTest, HeadlessRecordsAndWaitsForAScriptedPress) {
    SetHeadless(true);
    AlertDialog::ResetForTests();
    std::vector<int> pressed;
    AlertDialog::Show(
        {"Privacy Policy Updates", "Read <a href=\"https://p\">Privacy Policy </a>and more", {"CONTINUE"}},
        [&](int b) { pressed.push_back(b); });
    ASSERT_EQ(AlertDialog::Requests().size(), 1u);
    EXPECT_EQ(AlertDialog::Requests()[0].title, "Privacy Policy Updates");
    EXPECT_EQ(AlertDialog::PendingCount(), 1);
    EXPECT_TRUE(pressed.empty());
    // The dialog has one button, so index 1 is out of range; the failed press leaves the dialog
    // pending, and the press of button 0 below still works.
    EXPECT_FALSE(AlertDialog::PressButton(1));  // no such button
    EXPECT_TRUE(AlertDialog::PressButton(0));
    EXPECT_EQ(pressed, std::vector<int>{0});
    // An answered dialog is no longer pending, so a second press finds nothing and the callback is
    // not run again.
    EXPECT_FALSE(AlertDialog::PressButton(0));

    // With an automatic answer set, the callback has run by the time Show returns: pressed grows
    // from {0} to {0, 1} without a PressButton call.
    AlertDialog::SetAutoAnswer(1);
    AlertDialog::Show({"Quit", "Leave?", {"No", "Yes"}}, [&](int b) { pressed.push_back(b); });
    EXPECT_EQ(pressed, (std::vector<int>{0, 1}));
    AlertDialog::ResetForTests();

    // The link target goes in brackets after the link text, and the space that stood before the
    // closing tag ends up after the bracket.
    EXPECT_EQ(AlertDialog::PlainText(
                  "Read <a href=\"https://p\">Privacy Policy </a>and <a href=\"https://s\">Terms</a>."),
              "Read Privacy Policy (https://p) and Terms (https://s).");
}

TEST(AppEventsTest, ListenersHearOnlyChanges) {
    AppEvents::ResetForTests();
    std::vector<std::string> heard;
    AppEvents::AddFocusListener([&](bool f) { heard.push_back(f ? "focus" : "blur"); });
    int pauseToken = AppEvents::AddPauseListener([&](bool p) { heard.push_back(p ? "pause" : "resume"); });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // Five events give four entries: the second focus loss changes nothing. Minimizing counts as a
    // pause and restoring as a resume.
    for (auto ev : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
                    SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        e.window.event = static_cast<Uint8>(ev);
        AppEvents::HandleSdlEvent(e);
    }
    // Removed before the pause below, so the state changes but no fifth entry is heard.
    AppEvents::RemoveListener(pauseToken);
    AppEvents::SetPaused(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(AppEvents::IsPaused());
    // The focus listener is still registered and refers to the local vector, hence the reset
    // before returning.
    AppEvents::ResetForTests();
}

TEST(LocaleTest, ParsesLocalesAndNamesTheLanguage) {
    // Both separators are accepted and a charset suffix is dropped. A script tag is not taken for
    // the country, but it supplies one when none is given: zh-Hans yields CN. A region may be
    // numeric, as in es-419.
    const struct {
        const char* text;
        const char* language;
        const char* country;
        SystemLanguage expected;
    } cases[] = {
        {"en_US.UTF-8", "en", "US", SystemLanguage::English},
        {"de-DE", "de", "DE", SystemLanguage::German},
        {"zh_TW", "zh", "TW", SystemLanguage::ChineseTraditional},
        {"zh-Hant-HK", "zh", "HK", SystemLanguage::ChineseTraditional},
        {"zh-Hans", "zh", "CN", SystemLanguage::ChineseSimplified},
        {"zh_CN", "zh", "CN", SystemLanguage::ChineseSimplified},
        {"nb_NO", "nb", "NO", SystemLanguage::Norwegian},
        {"es-419", "es", "419", SystemLanguage::Spanish},
        {"fr", "fr", "", SystemLanguage::French},
        {"C", "", "", SystemLanguage::Unknown},
        {"xx_YY", "xx", "YY", SystemLanguage::Unknown},
    };
    for (const auto& c : cases) {
        LocaleEntry e = ParseLocale(c.text);
        EXPECT_EQ(e.language, c.language) << c.text;
        EXPECT_EQ(e.country, c.country) << c.text;
        EXPECT_EQ(LanguageOf(e), c.expected) << c.text;
    }
    SetLocaleOverride("zh-Hans-CN");
    EXPECT_STREQ(SystemLanguageName(GetSystemLanguage()), "ChineseSimplified");
    EXPECT_EQ(CountryCode(), "CN");
    // The C locale names no language: the enum value is Unknown, while the language code falls
    // back to English.
    SetLocaleOverride("C");
    EXPECT_EQ(GetSystemLanguage(), SystemLanguage::Unknown);
    EXPECT_EQ(LanguageCode(), "en");
    SetLocaleOverride(std::nullopt);
    // Fails if the number behind Unknown shifts when the enum is edited.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
}

TEST(AppIdentityTest, VersionCodeFollowsTheVersionName) {
    EXPECT_EQ(ApplicationIdentifier(), "com.kp.solitaire");
    EXPECT_EQ(VersionCodeFromName("1.0.0"), 10000);
    // Major times 10000 plus minor times 100 plus patch: 20000 + 1300 + 7. Missing parts count as
    // zero, so "3" gives 30000.
    EXPECT_EQ(VersionCodeFromName("2.13.7"), 21307);
    EXPECT_EQ(VersionCodeFromName("3"), 30000);
    EXPECT_EQ(VersionCodeFromName("garbage"), 0);
    EXPECT_EQ(VersionCode(), VersionCodeFromName(VersionName()));
    EXPECT_FALSE(VersionName().empty());
}

TEST_F(TempDataDir, SettingsSurviveAReopen) {
    Settings& s = Settings::Instance();
    s.SetInt("IsDrawOne", 1);
    s.SetFloat("volume", 0.25f);
    s.SetString("CardFrontTheme", "11001");
    ASSERT_TRUE(s.Save());
    // From here on the values can only come from the saved file; the reference s is not used
    // again.
    Settings::ResetForTests();
    Settings& again = Settings::Instance();
    EXPECT_EQ(again.GetInt("IsDrawOne"), 1);
    EXPECT_FLOAT_EQ(again.GetFloat("volume"), 0.25f);
    EXPECT_EQ(again.GetString("CardFrontTheme"), "11001");
    EXPECT_FALSE(again.HasKey("never"));
    EXPECT_EQ(again.GetInt("never", 7), 7);
}

TEST_F(TempDataDir, InterruptedWriteKeepsTheOldFile) {
    Settings& s = Settings::Instance();
    s.SetInt("coins", 5);
    ASSERT_TRUE(s.Save());
    const auto file = s.File();
    // A crash between writing the temporary file and renaming it leaves a stray temp file behind.
    std::ofstream(file.string() + ".tmp999_0") << "{\"coins\": 9, \"torn";
    // A write that fails half-way (the file size limit stands for a full disk; it binds root too).
    s.SetInt("coins", 6);
    // Makes the file far larger than the 16-byte limit set below; the coins entry alone could fit
    // within it and the save would succeed.
    s.SetString("padding", std::string(256, 'x'));
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // The default action of SIGXFSZ ends the process. Ignored, the signal lets the write fail with
    // an error that Save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    bool saved = s.Save();
    // The limit holds for the whole process, so it is lifted before the checks, whose failure
    // output may itself go to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    Settings reopened(file);
    EXPECT_EQ(reopened.GetInt("coins"), 5);
    EXPECT_FALSE(reopened.HasKey("padding"));
    // The store still holds the new values and writes them once it can.
    EXPECT_TRUE(s.SaveIfDirty());
    // This object read the file before the retry, so it must load again to see 6.
    reopened.Reload();
    EXPECT_EQ(reopened.GetInt("coins"), 6);
}

TEST_F(TempDataDir, DamagedSettingsFileStartsEmptyAndIsKeptAside) {
    const auto file = dir_ / "settings.json";
    ASSERT_TRUE(WriteFileAtomic(file, "{\"coins\": 5,"));
    Settings::ResetForTests();
    // Instance() loads the broken file here, so this check must come before the one for the copy
    // set aside.
    EXPECT_FALSE(Settings::Instance().HasKey("coins"));
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt"));
}

TEST_F(TempDataDir, TemporaryFilesOfInterruptedWritesAreRemovedAtStart) {
    std::filesystem::create_directories(dir_ / "RemoteConfig" / "Disk");
    // pid 2^22 + 1 is above Linux's pid limit: no process holds it.
    const std::string dead = ".tmp4194305_0";
    const std::string own = ".tmp" + std::to_string(::getpid()) + "_3";
    // The flag tells whether the file must be gone afterwards. A name counts as stale only with
    // the full .tmp, pid, underscore and number ending, and a pid that is not running.
    const std::vector<std::pair<std::filesystem::path, bool>> files = {
        {dir_ / ("settings.json" + dead), true},
        {dir_ / "RemoteConfig" / "Disk" / ("index.json" + dead), true},
        {dir_ / ("kp_default_prefs" + own), false},  // a write of this process under way
        {dir_ / "settings.json", false},
        {dir_ / "bundle.tmp", false},  // not a name our writes use
        {dir_ / "game.tmp12_x", false},
    };
    for (const auto& [file, stale] : files) std::ofstream(file) << "x";
    // Two rows are marked stale, one of them two folders down, so the sweep has to descend into
    // subdirectories.
    EXPECT_EQ(RemoveStaleTempFiles(dir_), 2);
    for (const auto& [file, stale] : files) EXPECT_EQ(std::filesystem::exists(file), !stale) << file;
}
