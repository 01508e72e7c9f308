#pragma once
// The engine's stored key-value settings: typed values in one JSON file of the data folder.
// Setters only mark the store dirty; Save() (the frame loop calls SaveIfDirty once a frame, and
// once at quit) writes the whole file atomically. A damaged file is set aside and the store starts
// empty, so one bad file never stops the game; a file that cannot be read is never written over.
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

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

    bool Save();
    bool SaveIfDirty();
    // Drops the in-memory values and reads the file again (tests reopen the store this way).
    void Reload();
    // Points the process-wide store at the current data folder and reloads it.
    static void ResetForTests();

    const std::filesystem::path& File() const { return file_; }

private:
    void Load();
    template <class T>
    void Set(std::string_view key, T value);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    bool dirty_ = false;
    bool writable_ = true;  // false when the file exists but could not be read
};

}  // namespace engine
