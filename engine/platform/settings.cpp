#include "engine/platform/settings.h"

#include <memory>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"

namespace engine {
namespace {

std::unique_ptr<Settings>& Global() {
    static std::unique_ptr<Settings> global;
    return global;
}
std::mutex g_globalMutex;

}  // namespace

Settings& Settings::Instance() {
    std::lock_guard lock(g_globalMutex);
    auto& global = Global();
    if (!global) global = std::make_unique<Settings>(platform::DataDir() / "settings.json");
    return *global;
}

void Settings::ResetForTests() {
    std::lock_guard lock(g_globalMutex);
    Global() = std::make_unique<Settings>(platform::DataDir() / "settings.json");
}

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void Settings::Load() {
    dirty_ = false;
    auto loaded = platform::LoadJsonObjectFile(file_, "stored settings");
    writable_ = loaded.has_value();
    values_ = loaded ? std::move(*loaded) : nlohmann::json::object();
}

void Settings::Reload() {
    std::lock_guard lock(mutex_);
    Load();
}

int Settings::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer()) return defaultValue;
    return it->get<int>();
}

float Settings::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_float()) return defaultValue;
    return it->get<float>();
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return std::string(defaultValue);
    return it->get<std::string>();
}

template <class T>
void Settings::Set(std::string_view key, T value) {
    std::lock_guard lock(mutex_);
    values_[std::string(key)] = value;
    dirty_ = true;
}

void Settings::SetInt(std::string_view key, int value) { Set(key, value); }
void Settings::SetFloat(std::string_view key, float value) { Set(key, static_cast<double>(value)); }
void Settings::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Settings::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

void Settings::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (values_.erase(std::string(key)) > 0) dirty_ = true;
}

void Settings::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_ = nlohmann::json::object();
    dirty_ = true;
}

bool Settings::Save() {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        if (!writable_) return false;
        text = values_.dump();
        dirty_ = false;
    }
    if (platform::WriteFileAtomic(file_, text)) return true;
    std::lock_guard lock(mutex_);
    dirty_ = true;
    return false;
}

bool Settings::SaveIfDirty() {
    {
        std::lock_guard lock(mutex_);
        if (!dirty_) return true;
    }
    return Save();
}

}  // namespace engine
