/*
 * Routes the static preference calls to one store object behind a common interface, with three
 * kinds of store: a JSON file, the Android shared preferences reached through the Java bridge, and
 * the engine's own settings. The facade makes the Android store on first use and hands out the
 * same one until a test replaces or drops it. Changes to the JSON file go through JsonStore,
 * changes on Android through an editor that ends in a commit. For these two, migration reads the
 * engine's settings, takes the keys whose type EngineValue can confirm and writes them as one
 * change.
 */
#include "foundation/prefs/kp_preferences.h"

#include <system_error>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "foundation/native/kp_native_bridge.h"

namespace sol {

// ---- desktop file store ----------------------------------------------------------------------

KPDesktopPreferences::KPDesktopPreferences()
    : KPDesktopPreferences(engine::platform::DataDir() / PREF_NAMES) {}

KPDesktopPreferences::KPDesktopPreferences(std::filesystem::path file)
    : store_(std::move(file), "framework preferences") {}

using engine::platform::JsonStore;

void KPDesktopPreferences::SetString(const std::string& key, const std::string& value) {
    store_.Put(key, value);
}
std::string KPDesktopPreferences::GetString(const std::string& key, const std::string& defaultValue) {
    return store_.Get(key, defaultValue, JsonStore::IsText);
}
void KPDesktopPreferences::SetInt(const std::string& key, int value) { store_.Put(key, value); }
int KPDesktopPreferences::GetInt(const std::string& key, int defaultValue) {
    return store_.Get(key, defaultValue, JsonStore::IsInt);
}
// Widened to double for the JSON number, which is exact, so the cast back in GetFloat gives the
// same float: 0.1f is stored as about 0.10000000149 and reads as 0.1f again.
void KPDesktopPreferences::SetFloat(const std::string& key, float value) {
    store_.Put(key, static_cast<double>(value));
}
float KPDesktopPreferences::GetFloat(const std::string& key, float defaultValue) {
    return static_cast<float>(store_.Get(key, static_cast<double>(defaultValue), JsonStore::IsFloat));
}
bool KPDesktopPreferences::HasKey(const std::string& key) { return store_.Contains(key); }
void KPDesktopPreferences::DeleteKey(const std::string& key) { store_.Erase(key); }
void KPDesktopPreferences::DeleteAll() { store_.Clear(); }

namespace {

// Which of the engine's typed values a key holds: two reads with different defaults agree only
// when the stored value was used.
std::optional<nlohmann::json> EngineValue(const std::string& key, int kind) {
    auto& settings = engine::Settings::Instance();
    if (!settings.HasKey(key)) return std::nullopt;
    if (kind == 0) {
        // A stored "x" reads as "x" both times; a key of another type falls back to "a" and "b",
        // which differ. A stored "a" is found too, since the second read also gives "a".
        std::string a = settings.GetString(key, "a"), b = settings.GetString(key, "b");
        if (a == b) return a;
    } else if (kind == 1) {
        int a = settings.GetInt(key, 0), b = settings.GetInt(key, 1);
        if (a == b) return a;
    } else {
        // A stored NaN never equals itself, so such a key counts as not held.
        float a = settings.GetFloat(key, 0.0f), b = settings.GetFloat(key, 1.0f);
        if (a == b) return static_cast<double>(a);
    }
    return std::nullopt;
}

}  // namespace

// Overwrites what this store already has under a copied key. The engine's values stay where they
// are, so a second run puts them back over anything set since.
void KPDesktopPreferences::MigratePrefsData(const std::vector<std::string>& savedStringList,
                                            const std::vector<std::string>& savedIntList,
                                            const std::vector<std::string>& savedFloatList) {
    // A key is copied only when the engine holds it with the listed type.
    nlohmann::json copied = nlohmann::json::object();
    auto copy = [&](const std::vector<std::string>& keys, int kind) {
        for (const auto& key : keys)
            if (auto v = EngineValue(key, kind)) copied[key] = *v;
    };
    copy(savedStringList, 0);
    copy(savedIntList, 1);
    copy(savedFloatList, 2);
    // One change, so one write.
    store_.Modify([&](nlohmann::json& v) {
        for (auto& [key, value] : copied.items()) v[key] = value;
        return !copied.empty();
    });
}

// Order matters: a put followed by a removal of the same key leaves it absent, the reverse leaves
// the value. A put counts as a change even when the value is the same; a clear of an empty store
// or a removal of an absent key does not.
void KPDesktopPreferences::Commit(bool clear, const std::vector<Change>& changes) {
    store_.Modify([&](nlohmann::json& v) {
        bool changed = false;
        if (clear && !v.empty()) {
            // An empty object, not null, since erasing a key from a null JSON value throws.
            v = nlohmann::json::object();
            changed = true;
        }
        for (const Change& change : changes) {
            if (change.value) {
                v[change.key] = *change.value;
                changed = true;
            } else {
                // erase stands first so that it runs even when `changed` is already true; the
                // other way round, || would skip it.
                changed = v.erase(change.key) > 0 || changed;
            }
        }
        return changed;
    });
}

// ---- platform shared preferences -------------------------------------------------------------

JavaObjectRef KPAndroidPreferences::Prefs() {
    // Held across the whole open, so two first users cannot both open the store.
    std::lock_guard lock(mutex_);
    if (prefs_) return prefs_;
    // With no activity, context is null and prefs_ stays null. The caller then gets null and has
    // to cope with it, as Edit, the getters and HasKey do.
    JavaObjectRef activity = KPNativeCalls::CurrentActivity();
    auto context = activity ? JavaCast<JavaObjectRef>(activity->Call("getApplicationContext", {})) : nullptr;
    if (context)
        prefs_ = JavaCast<JavaObjectRef>(
            context->Call("getSharedPreferences", {std::string(PREF_NAMES), int32_t{0}}));
    // Without a store every write is lost: say so, the next use tries again.
    if (!prefs_)
        engine::LogError("KPPreferences: the platform gave no preferences store; the value is not kept");
    return prefs_;
}

namespace {

// One edit is one editor: the puts gather in it and reach the preferences together at commit. If
// `change` throws, commit is not reached and nothing is applied. Without a store the change is
// dropped; Prefs has logged that already.
template <class F>
void Edit(const JavaObjectRef& prefs, F&& change) {
    if (!prefs) return;
    auto editor = JavaCast<JavaObjectRef>(prefs->Call("edit", {}));
    change(*editor);
    editor->Call("commit", {});
}

}  // namespace

void KPAndroidPreferences::SetString(const std::string& key, const std::string& value) {
    Edit(Prefs(), [&](JavaObject& e) { e.Call("putString", {key, value}); });
}
// Android's typed getters throw ClassCastException when the key holds another type, so a key must
// be read with the type it was written in. HasKey does not tell which type that is.
std::string KPAndroidPreferences::GetString(const std::string& key, const std::string& defaultValue) {
    auto prefs = Prefs();
    if (!prefs) return defaultValue;
    return JavaCast<std::string>(prefs->Call("getString", {key, defaultValue}));
}
void KPAndroidPreferences::SetInt(const std::string& key, int value) {
    Edit(Prefs(), [&](JavaObject& e) { e.Call("putInt", {key, int32_t{value}}); });
}
int KPAndroidPreferences::GetInt(const std::string& key, int defaultValue) {
    auto prefs = Prefs();
    if (!prefs) return defaultValue;
    return JavaCast<int32_t>(prefs->Call("getInt", {key, int32_t{defaultValue}}));
}
void KPAndroidPreferences::SetFloat(const std::string& key, float value) {
    Edit(Prefs(), [&](JavaObject& e) { e.Call("putFloat", {key, value}); });
}
float KPAndroidPreferences::GetFloat(const std::string& key, float defaultValue) {
    auto prefs = Prefs();
    if (!prefs) return defaultValue;
    return JavaCast<float>(prefs->Call("getFloat", {key, defaultValue}));
}
bool KPAndroidPreferences::HasKey(const std::string& key) {
    auto prefs = Prefs();
    return prefs && JavaCast<bool>(prefs->Call("contains", {key}));
}
void KPAndroidPreferences::DeleteKey(const std::string& key) {
    Edit(Prefs(), [&](JavaObject& e) { e.Call("remove", {key}); });
}
void KPAndroidPreferences::DeleteAll() {
    Edit(Prefs(), [](JavaObject& e) { e.Call("clear", {}); });
}

// All three lists share one editor and so one commit, which runs even when no key qualifies. The
// get calls cannot meet a wrong type: EngineValue returns text for kind 0, an int for 1 and a
// double for 2, the last narrowed back to the float it came from.
void KPAndroidPreferences::MigratePrefsData(const std::vector<std::string>& savedStringList,
                                            const std::vector<std::string>& savedIntList,
                                            const std::vector<std::string>& savedFloatList) {
    Edit(Prefs(), [&](JavaObject& e) {
        for (const auto& key : savedStringList)
            if (auto v = EngineValue(key, 0)) e.Call("putString", {key, v->get<std::string>()});
        for (const auto& key : savedIntList)
            if (auto v = EngineValue(key, 1)) e.Call("putInt", {key, int32_t{v->get<int>()}});
        for (const auto& key : savedFloatList)
            if (auto v = EngineValue(key, 2)) e.Call("putFloat", {key, v->get<float>()});
    });
}

// ---- engine-settings store -------------------------------------------------------------------

void KPEditorPreferences::SetString(const std::string& key, const std::string& value) {
    engine::Settings::Instance().SetString(key, value);
    engine::Settings::Instance().Save();
}
std::string KPEditorPreferences::GetString(const std::string& key, const std::string& defaultValue) {
    return engine::Settings::Instance().GetString(key, defaultValue);
}
void KPEditorPreferences::SetInt(const std::string& key, int value) {
    engine::Settings::Instance().SetInt(key, value);
    engine::Settings::Instance().Save();
}
int KPEditorPreferences::GetInt(const std::string& key, int defaultValue) {
    return engine::Settings::Instance().GetInt(key, defaultValue);
}
void KPEditorPreferences::SetFloat(const std::string& key, float value) {
    engine::Settings::Instance().SetFloat(key, value);
    engine::Settings::Instance().Save();
}
float KPEditorPreferences::GetFloat(const std::string& key, float defaultValue) {
    return engine::Settings::Instance().GetFloat(key, defaultValue);
}
bool KPEditorPreferences::HasKey(const std::string& key) { return engine::Settings::Instance().HasKey(key); }
void KPEditorPreferences::DeleteKey(const std::string& key) { engine::Settings::Instance().DeleteKey(key); }
void KPEditorPreferences::DeleteAll() { engine::Settings::Instance().DeleteAll(); }

// ---- facade ----------------------------------------------------------------------------------

namespace {
struct PrefsState {
    std::mutex storeMutex;
    std::shared_ptr<KPPreferencesPlatformApi> store;
};
// Fetched at each use and not held, as ResetForTests drops the state behind it.
PrefsState& S() { return engine::ProcessState::Get<PrefsState>(); }
}  // namespace

// The returned copy keeps the store alive for the caller's operation even when a test swaps it
// meanwhile. Making the Android store opens nothing; that waits for its first operation, in Prefs.
std::shared_ptr<KPPreferencesPlatformApi> KPPreferences::Store() {
    std::lock_guard lock(S().storeMutex);
    if (!S().store) S().store = std::make_shared<KPAndroidPreferences>();
    return S().store;
}

// A null store makes the next use create the Android one.
void KPPreferences::SetPlatformApiForTests(std::shared_ptr<KPPreferencesPlatformApi> store) {
    std::lock_guard lock(S().storeMutex);
    S().store = std::move(store);
}

void KPPreferences::ResetForTests() { engine::ProcessState::Reset<PrefsState>(); }

// Like the other facade calls, looks the store up again, so a swapped store takes effect from the
// next call.
void KPPreferences::SetString(const std::string& key, const std::string& value) {
    Store()->SetString(key, value);
}
std::string KPPreferences::GetString(const std::string& key, const std::string& defaultValue) {
    return Store()->GetString(key, defaultValue);
}
void KPPreferences::SetInt(const std::string& key, int value) { Store()->SetInt(key, value); }
int KPPreferences::GetInt(const std::string& key, int defaultValue) {
    return Store()->GetInt(key, defaultValue);
}
void KPPreferences::SetFloat(const std::string& key, float value) { Store()->SetFloat(key, value); }
float KPPreferences::GetFloat(const std::string& key, float defaultValue) {
    return Store()->GetFloat(key, defaultValue);
}
bool KPPreferences::HasKey(const std::string& key) { return Store()->HasKey(key); }
void KPPreferences::DeleteKey(const std::string& key) { Store()->DeleteKey(key); }
void KPPreferences::DeleteAll() { Store()->DeleteAll(); }
void KPPreferences::MigratePrefsData(const std::vector<std::string>& savedStringList,
                                     const std::vector<std::string>& savedIntList,
                                     const std::vector<std::string>& savedFloatList) {
    Store()->MigratePrefsData(savedStringList, savedIntList, savedFloatList);
}

}  // namespace sol
