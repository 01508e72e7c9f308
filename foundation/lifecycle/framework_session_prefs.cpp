#include <memory>

#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "foundation/lifecycle/session_prefs.h"

namespace sol {

namespace {

// Every write is saved at once, as the framework store commits synchronously.
class SettingsSessionPrefs final : public SessionPrefs {
public:
    explicit SettingsSessionPrefs(std::filesystem::path file) : settings_(std::move(file)) {}
    std::string GetString(const std::string& key, const std::string& defaultValue) override {
        return settings_.GetString(key, defaultValue);
    }
    void SetString(const std::string& key, const std::string& value) override {
        settings_.SetString(key, value);
        settings_.Save();
    }
    int GetInt(const std::string& key, int defaultValue) override { return settings_.GetInt(key, defaultValue); }
    void SetInt(const std::string& key, int value) override {
        settings_.SetInt(key, value);
        settings_.Save();
    }
    bool HasKey(const std::string& key) override { return settings_.HasKey(key); }
    void DeleteKey(const std::string& key) override {
        settings_.DeleteKey(key);
        settings_.Save();
    }

private:
    engine::Settings settings_;
};

}  // namespace

std::shared_ptr<SessionPrefs> SessionPrefs::Framework() {
    return std::make_shared<SettingsSessionPrefs>(engine::platform::DataDir() / "kp_default_prefs");
}

}  // namespace sol
