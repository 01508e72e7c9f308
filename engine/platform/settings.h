#pragma once
// The engine's stored key-value settings: typed values in one JSON file of the data folder.
// A change is written by the background store writer within its batch delay, and every store is
// written at once at quit and at a move to the background (StoreWriter::FlushAll); Save() writes
// at once. A damaged file is set aside and the store starts empty, so one bad file never stops the
// game; a file that cannot be read is never written over.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/platform/json_store.h"

namespace engine {

class Settings {
public:
    // The process-wide store in engine::platform::DataDir() / "settings.json".
    static Settings& Instance();

    explicit Settings(std::filesystem::path file);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file now, on the caller's thread.
    bool Save();
    bool SaveIfDirty();
    // Drops the in-memory values and reads the file again (tests reopen the store this way).
    void Reload();
    // Points the process-wide store at the current data folder and reloads it (the old store
    // writes what it holds first).
    static void ResetForTests();

    const std::filesystem::path& File() const { return store_.File(); }

private:
    platform::JsonStore store_;
};

}  // namespace engine
