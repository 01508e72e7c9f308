/*
 * Forwards typed reads and writes of settings to one JSON store, which holds the values and does
 * the file work. Each getter hands the store its default and a test for the JSON type it accepts.
 * The shared instance sits in ProcessState, so resetting it there drops it, and the next
 * Instance() call opens the settings file of the data folder then in use.
 */
#include "engine/platform/settings.h"

#include "engine/core/process_state.h"
#include "engine/platform/paths.h"

namespace engine {
namespace {

// The settings file of the data folder in use when they are first read.
struct GlobalSettings {
    Settings settings{platform::DataDir() / "settings.json"};
};

}  // namespace

Settings& Settings::Instance() { return ProcessState::Get<GlobalSettings>().settings; }

void Settings::ResetForTests() {
    // Reset comes first, then Instance() at once: the new object takes its path from DataDir()
    // while it is built, so a test must point the data folder before this call.
    ProcessState::Reset<GlobalSettings>();
    Instance();
}

Settings::Settings(std::filesystem::path file) : store_(std::move(file), "stored settings") {}

void Settings::Reload() { store_.Reload(); }

int Settings::GetInt(std::string_view key, int defaultValue) const {
    return store_.Get(key, defaultValue, platform::JsonStore::IsInt);
}

float Settings::GetFloat(std::string_view key, float defaultValue) const {
    return store_.Get(key, defaultValue, platform::JsonStore::IsFloat);
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
    return store_.Get(key, std::string(defaultValue), platform::JsonStore::IsText);
}

void Settings::SetInt(std::string_view key, int value) { store_.Put(key, value); }
// Widening to double keeps the float's value exactly.
void Settings::SetFloat(std::string_view key, float value) { store_.Put(key, static_cast<double>(value)); }
void Settings::SetString(std::string_view key, std::string_view value) {
    store_.Put(key, std::string(value));
}
bool Settings::HasKey(std::string_view key) const { return store_.Contains(key); }
void Settings::DeleteKey(std::string_view key) { store_.Erase(key); }
void Settings::DeleteAll() { store_.Clear(); }

bool Settings::Save() { return store_.Save(); }
bool Settings::SaveIfDirty() { return store_.WriteIfDirty(); }

}  // namespace engine
