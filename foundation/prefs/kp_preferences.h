#pragma once
// The framework's own typed key-value store (text, int, float), kept across runs. Distinct from
// the engine's stored settings, which the game's preference store uses. Safe from any thread:
// every store serialises its operations, and the desktop store writes its file on every change.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/json_store.h"

namespace sol {

class JavaObject;

class KPPreferencesPlatformApi {
public:
    virtual ~KPPreferencesPlatformApi() = default;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Copies each listed key the engine's stored settings hold, with its type, in one write.
    virtual void MigratePrefsData(const std::vector<std::string>& savedStringList,
                                  const std::vector<std::string>& savedIntList,
                                  const std::vector<std::string>& savedFloatList) = 0;
};

// The desktop store: the JSON file "kp_default_prefs" in the data folder. Changes are written off
// the calling thread in batches (within the store writer's batch delay, and at once at quit and at
// a move to the background), each write replacing the file atomically so a crash leaves the old or
// the new content. A damaged file is kept aside as "kp_default_prefs.corrupt" and the store starts
// empty; a file that exists but cannot be read is never overwritten (changes then stay in memory).
class KPDesktopPreferences final : public KPPreferencesPlatformApi {
public:
    static constexpr const char* PREF_NAMES = "kp_default_prefs";

    // The file in engine::platform::DataDir().
    KPDesktopPreferences();
    explicit KPDesktopPreferences(std::filesystem::path file);

    void SetString(const std::string& key, const std::string& value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    int GetInt(const std::string& key, int defaultValue) override;
    void SetFloat(const std::string& key, float value) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void MigratePrefsData(const std::vector<std::string>& savedStringList,
                          const std::vector<std::string>& savedIntList,
                          const std::vector<std::string>& savedFloatList) override;

    // Several changes as one: the clear first (when asked), then each change in order, a null
    // value removing its key. This is what one commit of a shared-preferences editor does.
    struct Change {
        std::string key;
        std::optional<nlohmann::json> value;
    };
    void Commit(bool clear, const std::vector<Change>& changes);

    const std::filesystem::path& File() const { return store_.File(); }

private:
    engine::platform::JsonStore store_;
};

// The store the facade uses: the platform's shared preferences "kp_default_prefs", opened once
// through the native bridge (the current activity's application context) and then used
// directly, from any thread. Opening needs the main thread, so a first use on another thread
// raises the bridge's thread error and touches nothing. Before KPFAppInfo::Init has named the
// main thread there is no thread to check against (tools, and tests that never start the
// launcher): the store is then opened without the check.
class KPAndroidPreferences final : public KPPreferencesPlatformApi {
public:
    static constexpr const char* PREF_NAMES = KPDesktopPreferences::PREF_NAMES;

    void SetString(const std::string& key, const std::string& value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    int GetInt(const std::string& key, int defaultValue) override;
    void SetFloat(const std::string& key, float value) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void MigratePrefsData(const std::vector<std::string>& savedStringList,
                          const std::vector<std::string>& savedIntList,
                          const std::vector<std::string>& savedFloatList) override;

private:
    std::shared_ptr<JavaObject> Prefs();
    std::mutex mutex_;
    std::shared_ptr<JavaObject> prefs_;
};

// Stores everything in the engine's stored settings and saves at once on every set.
class KPEditorPreferences final : public KPPreferencesPlatformApi {
public:
    void SetString(const std::string& key, const std::string& value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    int GetInt(const std::string& key, int defaultValue) override;
    void SetFloat(const std::string& key, float value) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void MigratePrefsData(const std::vector<std::string>&, const std::vector<std::string>&,
                          const std::vector<std::string>&) override {}
};

// Static facade; the store is created on first use (the platform's shared preferences).
class KPPreferences {
public:
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void MigratePrefsData(const std::vector<std::string>& savedStringList,
                                 const std::vector<std::string>& savedIntList,
                                 const std::vector<std::string>& savedFloatList);

    // Tests: replace the store, or drop it so the next use reopens the file of the current data
    // folder (a "restart").
    static void SetPlatformApiForTests(std::shared_ptr<KPPreferencesPlatformApi> store);
    static void ResetForTests();

private:
    static std::shared_ptr<KPPreferencesPlatformApi> Store();
};

}  // namespace sol
