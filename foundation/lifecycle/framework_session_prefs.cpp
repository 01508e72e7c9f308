/*
 * Backs the SessionPrefs interface with KPPreferences by passing every call straight through, so
 * session code can work against the interface alone.
 */
#include <memory>

#include "foundation/lifecycle/session_prefs.h"
#include "foundation/prefs/kp_preferences.h"

namespace sol {

namespace {

class FrameworkSessionPrefs final : public SessionPrefs {
public:
    std::string GetString(const std::string& key, const std::string& defaultValue) override {
        return KPPreferences::GetString(key, defaultValue);
    }
    void SetString(const std::string& key, const std::string& value) override {
        KPPreferences::SetString(key, value);
    }
    int GetInt(const std::string& key, int defaultValue) override {
        return KPPreferences::GetInt(key, defaultValue);
    }
    void SetInt(const std::string& key, int value) override { KPPreferences::SetInt(key, value); }
    bool HasKey(const std::string& key) override { return KPPreferences::HasKey(key); }
    void DeleteKey(const std::string& key) override { KPPreferences::DeleteKey(key); }
};

}  // namespace

// Each call makes a new object, but the class adds no fields of its own, so all of them read and
// write the same stored values.
std::shared_ptr<SessionPrefs> SessionPrefs::Framework() { return std::make_shared<FrameworkSessionPrefs>(); }

}  // namespace sol
