// The desktop answers of the Java classes the framework calls. Each class answers only the
// methods the framework uses, with this machine's values.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

#include "engine/platform/app_events.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/device_info.h"
#include "engine/platform/locale.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/native/java_runtime.h"
#include "foundation/native/kp_native_bridge.h"
#include "foundation/prefs/kp_preferences.h"

namespace sol {
namespace {

// Being noreturn, it lets the argument readers below end without a return value. Callers see the
// Java exception class they would get on the phone.
[[noreturn]] void BadArgs(const std::string& method, const std::string& why) {
    throw JavaError("java.lang.IllegalArgumentException", method + ": " + why);
}

// Checks for the exact count. It runs before the readers below, whose at() would otherwise throw a
// C++ out_of_range instead of a JavaError.
void NeedArgs(const JavaArgs& args, size_t n, const std::string& method) {
    if (args.size() != n)
        BadArgs(method, "expected " + std::to_string(n) + " arguments, got " + std::to_string(args.size()));
}

std::string StringArg(const JavaArgs& args, size_t i, const std::string& method) {
    if (auto* s = std::get_if<std::string>(&args.at(i))) return *s;
    BadArgs(method, "argument " + std::to_string(i) + " is not a String");
}

// The monostate alternative stands for a Java null. It is accepted only here; StringArg refuses
// it.
std::optional<std::string> NullableStringArg(const JavaArgs& args, size_t i, const std::string& method) {
    if (std::holds_alternative<std::monostate>(args.at(i))) return std::nullopt;
    return StringArg(args, i, method);
}

int32_t IntArg(const JavaArgs& args, size_t i, const std::string& method) {
    if (auto* v = std::get_if<int32_t>(&args.at(i))) return *v;
    BadArgs(method, "argument " + std::to_string(i) + " is not an int");
}

// A double is accepted too and narrowed, which can lose digits. IntArg has no such leniency: it
// takes an int32_t and nothing else.
float FloatArg(const JavaArgs& args, size_t i, const std::string& method) {
    if (auto* v = std::get_if<float>(&args.at(i))) return *v;
    if (auto* d = std::get_if<double>(&args.at(i))) return static_cast<float>(*d);
    BadArgs(method, "argument " + std::to_string(i) + " is not a float");
}

// ---- shared preferences ----------------------------------------------------------------------

// A preferences file name becomes a file name: no separators, no dot files, nothing exotic.
bool IsSafePrefsName(const std::string& name) {
    // A dot is allowed inside a name but not in front, which rules out "." and ".." as well. The
    // characters are read as unsigned because isalnum is undefined for negative values.
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

// The store behind a preferences name: one open store per file while anyone holds it. The
// framework's own file is the one the desktop always kept in the data folder; other names get
// their own file below it.
std::shared_ptr<KPDesktopPreferences> BackendFor(const std::string& name) {
    static std::mutex mutex;
    // Weak pointers, so the map does not keep a store open by itself. An expired entry stays as a
    // key and is filled again on the next request.
    static std::map<std::filesystem::path, std::weak_ptr<KPDesktopPreferences>> open;
    const auto dir = engine::platform::DataDir();
    const auto file = name == KPDesktopPreferences::PREF_NAMES ? dir / name : dir / "shared_prefs" / name;
    // Held across both lookup and creation, so two threads asking for the same file cannot each
    // create a store.
    std::lock_guard lock(mutex);
    if (auto existing = open[file].lock()) return existing;
    auto backend = std::make_shared<KPDesktopPreferences>(file);
    open[file] = backend;
    return backend;
}

// The put and remove methods only queue changes; nothing reaches the store until commit or apply.
// The queue and the clear flag are shared pointers because several stored lambdas work on them
// after this function has returned.
JavaObjectRef MakeEditor(std::shared_ptr<KPDesktopPreferences> backend) {
    auto editor = std::make_shared<JavaObject>("android.content.SharedPreferences$Editor");
    auto ops = std::make_shared<std::vector<KPDesktopPreferences::Change>>();
    auto clear = std::make_shared<bool>(false);
    // The editor owns these lambdas, so a strong pointer to it inside them would form a cycle and
    // it would never be freed.
    std::weak_ptr<JavaObject> self = editor;
    auto chain = [self]() -> JavaValue { return JavaObjectRef(self.lock()); };
    editor->DefineMethod("putString", [ops, chain](const JavaArgs& a) {
        NeedArgs(a, 2, "putString");
        ops->push_back({StringArg(a, 0, "putString"), StringArg(a, 1, "putString")});
        return chain();
    });
    editor->DefineMethod("putInt", [ops, chain](const JavaArgs& a) {
        NeedArgs(a, 2, "putInt");
        ops->push_back({StringArg(a, 0, "putInt"), IntArg(a, 1, "putInt")});
        return chain();
    });
    editor->DefineMethod("putFloat", [ops, chain](const JavaArgs& a) {
        NeedArgs(a, 2, "putFloat");
        // Queued as a double, which holds every float value exactly.
        ops->push_back({StringArg(a, 0, "putFloat"), static_cast<double>(FloatArg(a, 1, "putFloat"))});
        return chain();
    });
    editor->DefineMethod("remove", [ops, chain](const JavaArgs& a) {
        NeedArgs(a, 1, "remove");
        // An empty optional marks a removal. It goes into the same queue as the puts, so the order
        // of calls is kept.
        ops->push_back({StringArg(a, 0, "remove"), std::nullopt});
        return chain();
    });
    editor->DefineMethod("clear", [clear, chain](const JavaArgs&) {
        *clear = true;
        return chain();
    });
    // As on the phone, a clear of the same editor applies before its puts, whatever the order,
    // and one commit is one write.
    auto commit = [backend, ops, clear](const JavaArgs&) -> JavaValue {
        backend->Commit(*clear, *ops);
        // Emptied so that an editor used again does not replay old changes. This comes after the
        // write, so if Commit throws, the changes are still queued.
        ops->clear();
        *clear = false;
        return true;
    };
    editor->DefineMethod("commit", commit);
    // Runs the same write before returning, where the phone's apply leaves the disk write for
    // later. The empty value stands for Java's void.
    editor->DefineMethod("apply", [commit](const JavaArgs& a) {
        commit(a);
        return JavaValue{};
    });
    return editor;
}

// Each call makes a new object, but all objects for one name share a backend, so a commit through
// one is seen by the others. The lambdas hold the backend and so keep its entry in BackendFor
// alive.
JavaObjectRef MakeSharedPreferences(const std::string& name) {
    auto backend = BackendFor(name);
    auto prefs = std::make_shared<JavaObject>("android.content.SharedPreferences");
    // Each edit call starts with an empty queue, so two editors do not see each other's pending
    // changes.
    prefs->DefineMethod("edit", [backend](const JavaArgs&) -> JavaValue { return MakeEditor(backend); });
    prefs->DefineMethod("getString", [backend](const JavaArgs& a) -> JavaValue {
        NeedArgs(a, 2, "getString");
        std::string key = StringArg(a, 0, "getString");
        std::optional<std::string> def = NullableStringArg(a, 1, "getString");
        // The key is tested first because the default may be null, which the store's string result
        // cannot express: a missing key gives null for a null default and "x" for the default "x".
        if (!backend->HasKey(key)) return def ? JavaValue{*def} : JavaValue{};
        return backend->GetString(key, def.value_or(""));
    });
    prefs->DefineMethod("getInt", [backend](const JavaArgs& a) -> JavaValue {
        NeedArgs(a, 2, "getInt");
        return backend->GetInt(StringArg(a, 0, "getInt"), IntArg(a, 1, "getInt"));
    });
    prefs->DefineMethod("getFloat", [backend](const JavaArgs& a) -> JavaValue {
        NeedArgs(a, 2, "getFloat");
        return backend->GetFloat(StringArg(a, 0, "getFloat"), FloatArg(a, 1, "getFloat"));
    });
    prefs->DefineMethod("contains", [backend](const JavaArgs& a) -> JavaValue {
        NeedArgs(a, 1, "contains");
        return backend->HasKey(StringArg(a, 0, "contains"));
    });
    return prefs;
}

// ---- application, activity and package -------------------------------------------------------

JavaObjectRef PackageInfo() {
    // Built anew on each call, unlike the cached package manager, so it follows a version that
    // changes while running.
    auto info = std::make_shared<JavaObject>("android.content.pm.PackageInfo");
    info->DefineField("packageName", engine::platform::ApplicationIdentifier());
    // The version the app reports, so a test's version holds here too.
    const std::string version = KPFAppInfo::GetAppVer();
    info->DefineField("versionName", version);
    // Derived from the same text as versionName, so the two cannot disagree.
    info->DefineField("versionCode", static_cast<int32_t>(engine::platform::VersionCodeFromName(version)));
    return info;
}

// One object for the whole process, created on first use. Only the application's own package is
// known; another name throws, as Android does for a package that is not installed. The second
// argument, the flags, is counted but not read.
JavaObjectRef PackageManager() {
    static JavaObjectRef pm = [] {
        auto o = std::make_shared<JavaObject>("android.content.pm.PackageManager");
        o->DefineMethod("getPackageInfo", [](const JavaArgs& a) -> JavaValue {
            NeedArgs(a, 2, "getPackageInfo");
            std::string name = StringArg(a, 0, "getPackageInfo");
            if (name != engine::platform::ApplicationIdentifier())
                throw JavaError("android.content.pm.PackageManager$NameNotFoundException", name);
            return PackageInfo();
        });
        return o;
    }();
    return pm;
}

// Shared by the application and the activity, so both give the same answers and the same
// preferences.
void DefineContextMethods(JavaObject& o) {
    o.DefineMethod("getPackageName",
                   [](const JavaArgs&) -> JavaValue { return engine::platform::ApplicationIdentifier(); });
    o.DefineMethod("getPackageManager", [](const JavaArgs&) -> JavaValue { return PackageManager(); });
    o.DefineMethod("getSharedPreferences", [](const JavaArgs& a) -> JavaValue {
        NeedArgs(a, 2, "getSharedPreferences");
        std::string name = StringArg(a, 0, "getSharedPreferences");
        int mode = IntArg(a, 1, "getSharedPreferences");
        // The mode is checked before the name, so a call with both wrong reports the mode.
        if (mode != 0)
            throw JavaError("java.lang.SecurityException", "only private preferences (mode 0) are supported");
        if (!IsSafePrefsName(name)) BadArgs("getSharedPreferences", "file name contains a path separator");
        return MakeSharedPreferences(name);
    });
}

// The lambda calls this function again only when getApplicationContext is invoked, by which time
// the static is set. Calling it inside the initialiser would enter the same initialisation twice.
// Not storing the object in its own lambda also avoids a cycle.
JavaObjectRef ApplicationContext() {
    static JavaObjectRef context = [] {
        auto o = std::make_shared<JavaObject>("android.app.Application");
        DefineContextMethods(*o);
        o->DefineMethod("getApplicationContext",
                        [](const JavaArgs&) -> JavaValue { return ApplicationContext(); });
        return o;
    }();
    return context;
}

// Has no methods of its own. It exists to be passed as the first argument of getString on the
// Secure settings class, which does not look at it.
JavaObjectRef ContentResolver() {
    static JavaObjectRef resolver = std::make_shared<JavaObject>("android.content.ContentResolver");
    return resolver;
}

// Carries the player class name and is the same object on every call. Its getApplicationContext
// leads to the separate application object, not back to the activity.
JavaObjectRef CurrentActivity() {
    static JavaObjectRef activity = [] {
        auto o = std::make_shared<JavaObject>(KPNativeBridge::PLAYER_CLASS);
        DefineContextMethods(*o);
        o->DefineMethod("getApplicationContext",
                        [](const JavaArgs&) -> JavaValue { return ApplicationContext(); });
        o->DefineMethod("getContentResolver", [](const JavaArgs&) -> JavaValue { return ContentResolver(); });
        o->DefineMethod("moveTaskToBack", [](const JavaArgs& a) -> JavaValue {
            // The argument must be there, but its value is not used, and the answer is true
            // whatever happens to the window.
            NeedArgs(a, 1, "moveTaskToBack");
            engine::platform::MoveTaskToBack();
            return true;
        });
        return o;
    }();
    return activity;
}

// The desktop's user agent names the product, its version, the system and the package.
std::string UserAgent() {
    return KPFAppInfo::GetProductName() + "/" + KPFAppInfo::GetAppVer() + " (" + KPFAppInfo::GetOSVersion() +
           "; " + KPFAppInfo::GetIdentifier() + ")";
}

// The country of the machine's settings: the engine setting "kpf_country_override", then the
// environment variable SOL_COUNTRY, then the preferred locale's country.
std::string SettingCountryCode() {
    // An empty setting or variable counts as not set and falls through to the next source. A value
    // that is found is returned as written, with no check that it is a country code.
    std::string override = engine::Settings::Instance().GetString(KPFAppInfo::PREF_KEY_COUNTRY_OVERRIDE, "");
    if (!override.empty()) return override;
    if (const char* env = std::getenv("SOL_COUNTRY"); env != nullptr && *env != '\0') return env;
    return engine::platform::CountryCode();
}

// The one pause flag answers both isOnForeground and isMainActivityShowing.
bool InForeground() { return !engine::platform::AppEvents::IsPaused(); }

// The lifecycle listener proxy the framework hands to the application class. The desktop
// reports the window's pause and resume to it, naming the player activity; one listener at a
// time, as on the phone.
void SetLifecycleListener(JavaObjectRef listener) {
    static std::mutex mutex;
    static int token = 0;
    // Covers removal and registration together, so two threads setting a listener cannot leave
    // both registered with only one token remembered.
    std::lock_guard lock(mutex);
    // Token 0 means no listener. The former one goes first, so a pause is not reported to two.
    if (token != 0) engine::platform::AppEvents::RemoveListener(token);
    token = 0;
    // A null listener only unregisters the former one.
    if (!listener) return;
    // The lambda holds the listener by value, which keeps it alive until it is replaced or
    // removed.
    token = engine::platform::AppEvents::AddPauseListener([listener](bool paused) {
        const char* callback =
            paused ? "onApplicationFromForegroundToBackground" : "onApplicationFromBackgroundToForeground";
        listener->Call(callback, {std::string(KPNativeBridge::PLAYER_CLASS)});
    });
}

}  // namespace

// Adds one entry per class, keyed by its Java name; an entry already there under that name is
// replaced. The definitions are stored as const, so they are complete before they go into the map.
// Registering runs none of the lambdas: each asks for its value when called, so a changed setting
// or version shows in the next answer.
void RegisterDesktopJavaClasses(std::map<std::string, std::shared_ptr<const JavaClassDef>>& out) {
    {
        JavaClassDef player;
        // The field is a function, so the activity is created when it is first read, not during
        // registration.
        player.staticFields[KPNativeBridge::CURRENT_ACTIVITY] = [] { return JavaValue{CurrentActivity()}; };
        out[KPNativeBridge::PLAYER_CLASS] = std::make_shared<const JavaClassDef>(std::move(player));
    }
    {
        JavaClassDef info;
        info.staticMethods["getLanguage"] = [](const JavaArgs&) -> JavaValue {
            return engine::platform::LanguageCode();
        };
        // A desktop has no SIM card.
        info.staticMethods["getSimCountryCode"] = [](const JavaArgs&) -> JavaValue { return std::string(); };
        info.staticMethods["getSettingCountryCode"] = [](const JavaArgs&) -> JavaValue {
            return SettingCountryCode();
        };
        info.staticMethods["getUserAgent"] = [](const JavaArgs&) -> JavaValue { return UserAgent(); };
        out[KPNativeBridge::SYSTEM_INFO_CLASS] = std::make_shared<const JavaClassDef>(std::move(info));
    }
    {
        JavaClassDef app;
        app.staticMethods["getContext"] = [](const JavaArgs&) -> JavaValue { return ApplicationContext(); };
        app.staticMethods["isOnForeground"] = [](const JavaArgs&) -> JavaValue { return InForeground(); };
        app.staticMethods["isMainActivityShowing"] = [](const JavaArgs&) -> JavaValue {
            return InForeground();
        };
        app.staticMethods["setApplicationLifecycleListener"] = [](const JavaArgs& a) -> JavaValue {
            NeedArgs(a, 1, "setApplicationLifecycleListener");
            // Taken by position, which is why the count is checked first.
            SetLifecycleListener(JavaCast<JavaObjectRef>(a[0]));
            return JavaValue{};
        };
        // A desktop has no advertising id.
        app.staticMethods["getGoogleAdvertisingId"] = [](const JavaArgs&) -> JavaValue {
            // Null, unlike the empty string for the SIM country above, so code using this must
            // expect a missing value.
            return JavaValue{};
        };
        out[KPNativeBridge::BASE_APPLICATION_CLASS] = std::make_shared<const JavaClassDef>(std::move(app));
    }
    {
        JavaClassDef secure;
        secure.staticMethods["getString"] = [](const JavaArgs& a) -> JavaValue {
            NeedArgs(a, 2, "getString");
            // Another setting name gives null rather than an exception, as on Android for a
            // setting that has no value.
            if (StringArg(a, 1, "getString") != "android_id") return JavaValue{};
            // Sixteen hex digits, like the phone's id; derived, never the raw machine id.
            return engine::platform::DeviceUniqueIdentifier().substr(0, 16);
        };
        out["android.provider.Settings$Secure"] = std::make_shared<const JavaClassDef>(std::move(secure));
    }
}

}  // namespace sol
