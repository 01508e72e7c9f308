#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/platform/app_events.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/locale.h"
#include "engine/platform/paths.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/lifecycle/lifecycle_platform_api.h"
#include "foundation/native/kp_native_bridge.h"
#include "foundation/prefs/kp_preferences.h"

using namespace sol;

namespace {

constexpr const char* kProbe = "com.kp.test.Probe";

class NativeBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files; the
        // directory is removed first in case an earlier run left one under the same id.
        dir_ = std::filesystem::temp_directory_path() / ("e2_bridge_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        // Set before anything opens the preferences, so that the store is created below this
        // directory.
        engine::platform::SetDataDir(dir_);
        KPPreferences::ResetForTests();
        KPFAppInfo::ResetForTests();
        // Has to come before RegisterClass, since the reset would drop the probe again.
        JavaRuntime::ResetForTests();
        // A class that counts every call that reaches it.
        JavaClassDef probe;
        // Echoes its first argument, or answers true without one, so a test decides both the value
        // and the type that come back.
        probe.staticMethods["isReady"] = [this](const JavaArgs& a) -> JavaValue {
            ++calls_;
            return a.empty() ? JavaValue{true} : a[0];
        };
        probe.staticMethods["ping"] = [this](const JavaArgs&) -> JavaValue {
            ++calls_;
            return JavaValue{};
        };
        // The field is a function, so reading it counts as a call, and getName on the returned
        // object counts once more.
        probe.staticFields["currentActivity"] = [this] {
            ++calls_;
            auto o = std::make_shared<JavaObject>("com.kp.test.Activity");
            o->DefineMethod("getName", [this](const JavaArgs&) -> JavaValue {
                ++calls_;
                return std::string("main");
            });
            return JavaValue{o};
        };
        JavaRuntime::RegisterClass(kProbe, std::move(probe));
    }
    void TearDown() override {
        // The registered handlers capture this fixture, so the runtime lets go of them first. The
        // directory goes last, after the preferences have been closed.
        JavaRuntime::ResetForTests();
        KPFAppInfo::ResetForTests();
        KPPreferences::ResetForTests();
        std::filesystem::remove_all(dir_);
    }

    // Every bridge operation with the name its refusal must carry.
    struct Op {
        std::function<void()> call;
        std::string text;
    };
    // Builds the expected text from a common head, the operation's name, a common middle and the
    // target joined with "::", for example "com.kp.test.Probe::currentActivity::getName". The
    // typed CallAndroidJavaFunc carries "<T>" in its name while the typed static call does not;
    // the comparison is exact, so the difference matters.
    std::vector<Op> AllOps() {
        const std::string head = "[线程错误] ";
        const std::string mid = " Need call in engine main thread! Name = ";
        const std::string c = kProbe;
        return {
            {[] { KPNativeBridge::BuildAndroidJavaClass(kProbe); }, head + "BuildAndroidJavaClass" + mid + c},
            {[] { KPNativeBridge::BuildAndroidJavaObject(kProbe, "currentActivity"); },
             head + "BuildAndroidJavaObject" + mid + c + "::currentActivity"},
            {[] { KPNativeBridge::CallAndroidJavaStaticFunc(kProbe, "ping"); },
             head + "CallAndroidJavaStaticFunc" + mid + c + "::ping"},
            {[] { KPNativeBridge::CallAndroidJavaStaticFunc<bool>(kProbe, "isReady"); },
             head + "CallAndroidJavaStaticFunc" + mid + c + "::isReady"},
            {[] { KPNativeBridge::CallAndroidJavaFunc(kProbe, "currentActivity", "getName"); },
             head + "CallAndroidJavaFunc" + mid + c + "::currentActivity::getName"},
            {[] { KPNativeBridge::CallAndroidJavaFunc<std::string>(kProbe, "currentActivity", "getName"); },
             head + "CallAndroidJavaFunc<T>" + mid + c + "::currentActivity::getName"},
        };
    }

    // Catches only the thread error. Another exception passes through, and on a worker thread that
    // ends the process. The fallback text equals none of the expected ones, so a call that is let
    // through fails the comparison.
    static std::string Refusal(const std::function<void()>& call) {
        try {
            call();
        } catch (const KPNativeThreadError& e) {
            return e.what();
        }
        return "(no refusal)";
    }

    std::filesystem::path dir_;
    int calls_ = 0;
};

}  // namespace

TEST_F(NativeBridgeTest, EveryOperationRefusesBeforeInitWithItsExactText) {
    // Init has not run, so there is no known main thread yet and even the test's own thread is
    // refused.
    for (const auto& op : AllOps()) EXPECT_EQ(Refusal(op.call), op.text);
    // The check comes before any Java call: neither a method nor the field getter was reached.
    EXPECT_EQ(calls_, 0);
}

TEST_F(NativeBridgeTest, EveryOperationRefusesOnAPoolThreadAndCallsNothing) {
    // Makes the calling thread, the one running the test, the main thread.
    KPFAppInfo::Init();
    for (const auto& op : AllOps()) {
        std::string text;
        std::thread worker([&] { text = Refusal(op.call); });
        // Joined before text is read, so the two threads never touch it at the same time.
        worker.join();
        EXPECT_EQ(text, op.text);
    }
    EXPECT_EQ(calls_, 0);
    // The same calls pass on the main thread.
    for (const auto& op : AllOps()) EXPECT_NO_THROW(op.call());
    EXPECT_GT(calls_, 0);
}

TEST_F(NativeBridgeTest, ResultsComeBackUnchangedAndJavaErrorsReachTheCaller) {
    KPFAppInfo::Init();
    EXPECT_TRUE(KPNativeBridge::CallAndroidJavaStaticFunc<bool>(kProbe, "isReady", {true}));
    EXPECT_FALSE(KPNativeBridge::CallAndroidJavaStaticFunc<bool>(kProbe, "isReady", {false}));
    EXPECT_EQ(KPNativeBridge::CallAndroidJavaFunc<std::string>(kProbe, "currentActivity", "getName"), "main");
    // The handler returns the string unchanged; the conversion to bool then throws instead of
    // turning it into true or false.
    EXPECT_THROW(KPNativeBridge::CallAndroidJavaStaticFunc<bool>(kProbe, "isReady", {std::string("x")}),
                 JavaError);
    try {
        KPNativeBridge::BuildAndroidJavaClass("com.kp.Missing");
        // Reached only if the call returns without throwing, which would otherwise pass unnoticed.
        FAIL();
    } catch (const JavaError& e) {
        // The error carries the Java exception's class name, which is how a caller tells a missing
        // class from a missing method.
        EXPECT_EQ(e.JavaClassName(), "java.lang.ClassNotFoundException");
    }
    try {
        KPNativeBridge::CallAndroidJavaStaticFunc(kProbe, "missing");
        FAIL();
    } catch (const JavaError& e) {
        EXPECT_EQ(e.JavaClassName(), "java.lang.NoSuchMethodError");
    }
}

TEST_F(NativeBridgeTest, DesktopClassesAnswerTheFrameworksCalls) {
    KPFAppInfo::Init();
    // Fixes the answers below whatever the machine's own locale is: "de-AT" splits into the
    // language "de" and the country "AT".
    engine::platform::SetLocaleOverride("de-AT");
    const std::string info = KPNativeBridge::SYSTEM_INFO_CLASS;
    EXPECT_EQ(KPNativeBridge::CallAndroidJavaStaticFunc<std::string>(info, "getLanguage"), "de");
    EXPECT_EQ(KPNativeBridge::CallAndroidJavaStaticFunc<std::string>(info, "getSettingCountryCode"), "AT");
    JavaObjectRef activity = KPNativeBridge::BuildAndroidJavaObject(KPNativeBridge::PLAYER_CLASS,
                                                                    KPNativeBridge::CURRENT_ACTIVITY);
    ASSERT_TRUE(activity);
    // With no SIM the answer is an empty string, not an error.
    EXPECT_EQ(KPNativeBridge::CallAndroidJavaStaticFunc<std::string>(info, "getSimCountryCode", {activity}),
              "");
    // The override is process-wide and would otherwise stay in force for later tests.
    engine::platform::SetLocaleOverride(std::nullopt);

    // Version code: context -> package manager -> package info -> field.
    auto context = KPNativeBridge::CallAndroidJavaStaticFunc<JavaObjectRef>(
        KPNativeBridge::BASE_APPLICATION_CLASS, "getContext");
    auto pm = JavaCast<JavaObjectRef>(context->Call("getPackageManager", {}));
    auto name = JavaCast<std::string>(context->Call("getPackageName", {}));
    auto pkg = JavaCast<JavaObjectRef>(pm->Call("getPackageInfo", {name, int32_t{0}}));
    EXPECT_EQ(JavaCast<int32_t>(pkg->GetField("versionCode")), engine::platform::VersionCode());
    // Only the application's own package is known; another name throws instead of returning an
    // empty result.
    EXPECT_THROW(pm->Call("getPackageInfo", {std::string("com.other"), int32_t{0}}), JavaError);

    // Android id through the content resolver.
    auto resolver = JavaCast<JavaObjectRef>(activity->Call("getContentResolver", {}));
    auto androidId = KPNativeBridge::CallAndroidJavaStaticFunc<std::string>(
        "android.provider.Settings$Secure", "getString", {resolver, std::string("android_id")});
    EXPECT_EQ(androidId.size(), 16u);

    // Sending the task to the back pauses the app (headless: reported directly).
    engine::platform::SetHeadless(true);
    // Clears an earlier pause, so that the paused state checked below can only come from
    // moveTaskToBack.
    engine::platform::AppEvents::ResetForTests();
    EXPECT_TRUE(KPNativeBridge::CallAndroidJavaFunc<bool>(
        KPNativeBridge::PLAYER_CLASS, KPNativeBridge::CURRENT_ACTIVITY, "moveTaskToBack", {true}));
    EXPECT_TRUE(engine::platform::AppEvents::IsPaused());
    // The foreground answer follows the same pause state.
    EXPECT_FALSE(KPNativeBridge::CallAndroidJavaStaticFunc<bool>(KPNativeBridge::BASE_APPLICATION_CLASS,
                                                                 "isOnForeground"));
    // Back to not paused, so the SetPaused(true) below is a real change for the listener to hear.
    engine::platform::AppEvents::ResetForTests();

    // The lifecycle listener hears the window's background and foreground moves.
    std::vector<std::string> heard;
    auto listener = std::make_shared<JavaObject>("com.kplib.base.ILifecycleListener");
    // Both callbacks record their own name and the first argument. cb is captured by value because
    // the loop variable changes; it points to a string literal, so it stays valid after the loop.
    for (const char* cb :
         {"onApplicationFromBackgroundToForeground", "onApplicationFromForegroundToBackground"})
        listener->DefineMethod(cb, [&heard, cb](const JavaArgs& a) -> JavaValue {
            heard.push_back(std::string(cb) + " " + JavaCast<std::string>(a.at(0)));
            return JavaValue{};
        });
    KPNativeBridge::CallAndroidJavaStaticFunc(KPNativeBridge::BASE_APPLICATION_CLASS,
                                              "setApplicationLifecycleListener", {JavaObjectRef(listener)});
    engine::platform::AppEvents::SetPaused(true);
    engine::platform::AppEvents::SetPaused(false);
    const std::string player = KPNativeBridge::PLAYER_CLASS;
    // Pausing is reported as the move to the background and resuming as the move back, each with
    // the player class as argument.
    EXPECT_EQ(heard, (std::vector<std::string>{"onApplicationFromForegroundToBackground " + player,
                                               "onApplicationFromBackgroundToForeground " + player}));
    // A null listener removes the registered one. The pause that follows leaves the count at 2.
    KPNativeBridge::CallAndroidJavaStaticFunc(KPNativeBridge::BASE_APPLICATION_CLASS,
                                              "setApplicationLifecycleListener", {JavaValue{}});
    engine::platform::AppEvents::SetPaused(true);
    EXPECT_EQ(heard.size(), 2u);
    engine::platform::AppEvents::ResetForTests();
    EXPECT_EQ(KPNativeBridge::CallAndroidJavaStaticFunc<std::string>(KPNativeBridge::BASE_APPLICATION_CLASS,
                                                                     "getGoogleAdvertisingId"),
              "");
}

TEST_F(NativeBridgeTest, SharedPreferencesOfTheFrameworkAreTheSameStoreAsKPPreferences) {
    KPFAppInfo::Init();
    auto context = KPNativeBridge::CallAndroidJavaFunc<JavaObjectRef>(
        KPNativeBridge::PLAYER_CLASS, KPNativeBridge::CURRENT_ACTIVITY, "getApplicationContext");
    auto prefs = JavaCast<JavaObjectRef>(
        context->Call("getSharedPreferences", {std::string("kp_default_prefs"), int32_t{0}}));
    auto editor = JavaCast<JavaObjectRef>(prefs->Call("edit", {}));
    // Edits are collected in the editor and reach the store only with commit.
    editor->Call("putInt", {std::string("kpf_cold_launch_count"), int32_t{3}});
    editor->Call("putString", {std::string("pref_key_country"), std::string("fr")});
    EXPECT_FALSE(KPPreferences::HasKey("kpf_cold_launch_count"));  // nothing before the commit
    EXPECT_TRUE(JavaCast<bool>(editor->Call("commit", {})));
    // Written through the Java-style interface and read through KPPreferences, which shows that
    // both use the store "kp_default_prefs".
    EXPECT_EQ(KPPreferences::GetInt("kpf_cold_launch_count", 0), 3);
    EXPECT_EQ(JavaCast<std::string>(prefs->Call("getString", {std::string("pref_key_country"), JavaValue{}})),
              "fr");
    // The second argument is the default to return. Here it is null, and the optional cast turns
    // that into an empty value instead of an error.
    EXPECT_FALSE(
        JavaCast<std::optional<std::string>>(prefs->Call("getString", {std::string("absent"), JavaValue{}})));
    EXPECT_TRUE(JavaCast<bool>(prefs->Call("contains", {std::string("pref_key_country")})));

    // Names that contain a slash, start with a dot or are empty are refused with a JavaError,
    // which keeps a store from landing outside its directory.
    for (const char* bad : {"../escape", "a/b", ".hidden", ""})
        EXPECT_THROW(context->Call("getSharedPreferences", {std::string(bad), int32_t{0}}), JavaError) << bad;
    // A valid name does not help here: the second argument is the mode, and 1 is refused where 0
    // was accepted.
    EXPECT_THROW(context->Call("getSharedPreferences", {std::string("other"), int32_t{1}}), JavaError);
}

// The framework's platform users: a first use off the main thread is refused by the bridge before
// anything of the platform is touched.
TEST_F(NativeBridgeTest, PreferencesOpenOnTheMainThreadOnlyAndThenServeEveryThread) {
    KPFAppInfo::Init();
    KPPreferences::ResetForTests();  // the store Init opened is closed again; the main thread stays
    // The player class counts every read of its current activity.
    JavaValue activity = JavaRuntime::FindClass(KPNativeBridge::PLAYER_CLASS)->GetStatic("currentActivity");
    JavaClassDef player;
    player.staticFields["currentActivity"] = [this, activity] {
        ++calls_;
        return activity;
    };
    JavaRuntime::RegisterClass(KPNativeBridge::PLAYER_CLASS, std::move(player));

    std::string refusal;
    std::thread([&] { refusal = Refusal([] { KPPreferences::SetInt("kpf_cold_launch_count", 5); }); }).join();
    // The caller only asked for SetInt, but opening the store first needs the current activity, so
    // the refusal names that inner bridge call.
    EXPECT_EQ(refusal,
              KPNativeBridge::ThreadErrorText(
                  "BuildAndroidJavaObject", std::string(KPNativeBridge::PLAYER_CLASS) + "::currentActivity"));
    EXPECT_EQ(calls_, 0);
    // Refused before a file was created.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "kp_default_prefs"));

    // Also shows that the refused write left no value behind.
    EXPECT_FALSE(KPPreferences::HasKey("kpf_cold_launch_count"));  // opens it, on the main thread
    // Opening the store reads the activity once, so the count doubles as the number of times it
    // was opened.
    EXPECT_EQ(calls_, 1);
    int seen = 0;
    // The same kind of write that was refused above now works off the main thread, because an open
    // store no longer goes through the bridge.
    std::thread([&] {
        KPPreferences::SetInt("kpf_cold_launch_count", 2);
        seen = KPPreferences::GetInt("kpf_cold_launch_count", 0);
    }).join();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(calls_, 1);  // opened once for the run
}

TEST_F(NativeBridgeTest, LifecycleObserverRegistersOnTheMainThreadOnly) {
    KPFAppInfo::Init();
    engine::platform::AppEvents::ResetForTests();
    DesktopLifecycleObserver::ResetForTests();
    std::vector<std::string> heard;
    DesktopLifecycleObserver observer;
    observer.AddApplicationFromForegroundToBackgroundListener(
        [&](const std::string& c) { heard.push_back(c); });

    std::string refusal;
    std::thread([&] { refusal = Refusal([&] { observer.Init(); }); }).join();
    // Registering the listener is itself a static bridge call, so Init fails with that call's
    // text.
    EXPECT_EQ(refusal, KPNativeBridge::ThreadErrorText("CallAndroidJavaStaticFunc",
                                                       std::string(KPNativeBridge::BASE_APPLICATION_CLASS) +
                                                           "::setApplicationLifecycleListener"));
    engine::platform::AppEvents::SetPaused(true);
    engine::platform::AppEvents::SetPaused(false);
    EXPECT_TRUE(heard.empty());  // no listener was handed over

    // The refused attempt does not get in the way of a later one on the main thread.
    observer.Init();
    engine::platform::AppEvents::SetPaused(true);
    // One entry only: the pause and resume made before the registration are not delivered
    // afterwards.
    EXPECT_EQ(heard, std::vector<std::string>{KPNativeBridge::PLAYER_CLASS});
    engine::platform::AppEvents::ResetForTests();
    DesktopLifecycleObserver::ResetForTests();
}

// The country comes from the platform's SIM first, then its settings, and is kept once known.
TEST_F(NativeBridgeTest, CountryCodeAsksThePlatformUntilItIsKnown) {
    KPFAppInfo::Init();
    struct Case {
        std::string sim, setting, code, source;
    };
    // "DE" from the SIM wins over the setting "FR" and is stored in lower case. With an empty SIM
    // answer the setting "Fr" becomes "fr", and with both empty there is no code.
    for (const Case& c :
         std::vector<Case>{{"DE", "FR", "de", "sim"}, {"", "Fr", "fr", "setting"}, {"", "", "", ""}}) {
        // Drops the code kept by the previous case, which would otherwise be returned without
        // asking the platform.
        KPPreferences::DeleteAll();
        int asked = 0;
        JavaClassDef info;
        // Counts the SIM queries of this round only, since asked is a new variable in each pass.
        // The case is copied into the handler.
        info.staticMethods["getSimCountryCode"] = [&, c](const JavaArgs& a) -> JavaValue {
            ++asked;
            EXPECT_TRUE(JavaCast<JavaObjectRef>(a.at(0)));  // with the current activity
            return c.sim;
        };
        info.staticMethods["getSettingCountryCode"] = [&, c](const JavaArgs&) -> JavaValue {
            return c.setting;
        };
        JavaRuntime::RegisterClass(KPNativeBridge::SYSTEM_INFO_CLASS, std::move(info));

        std::string source;
        // An unknown country comes back as an empty optional, which value_or maps to the table's
        // "".
        EXPECT_EQ(KPFAppInfo::GetCountryCode(source).value_or(""), c.code) << c.sim << "/" << c.setting;
        std::string again;
        EXPECT_EQ(KPFAppInfo::GetCountryCode(again).value_or(""), c.code);
        if (!c.code.empty()) {
            EXPECT_EQ(source, c.source);
            // The second answer comes from the preferences, yet it still names the original
            // source.
            EXPECT_EQ(again, c.source);
            EXPECT_EQ(KPPreferences::GetString(KPFAppInfo::PREF_KEY_COUNTRY, ""), c.code);
        }
        // A known code costs one query, because the second call finds it stored. With nothing
        // found nothing is kept, so both calls ask and the count is 2.
        EXPECT_EQ(asked, c.code.empty() ? 2 : 1);  // an unknown country is asked for again
    }
}
