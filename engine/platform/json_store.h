#pragma once
// A key-value store kept as one JSON object file. Changes are made in memory and written by the
// StoreWriter's batch (or at once by Save); each write replaces the file atomically. A damaged
// file is set aside and the store starts empty; a file that exists but cannot be read is never
// written over (changes then stay in memory). Safe from any thread.
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/store_writer.h"

namespace engine::platform {

class JsonStore final : public PersistentStore {
public:
    // `what` names the store in log lines.
    JsonStore(std::filesystem::path file, std::string what);
    // Writes what is not written yet (unless the folder is gone).
    ~JsonStore() override;
    JsonStore(const JsonStore&) = delete;
    JsonStore& operator=(const JsonStore&) = delete;

    template <class F>
    auto Read(F&& read) const {
        std::lock_guard lock(mutex_);
        return read(static_cast<const nlohmann::json&>(values_));
    }
    // `change` returns whether it changed the values; a change is written with the next batch.
    template <class F>
    void Modify(F&& change) {
        bool changed = false;
        {
            std::lock_guard lock(mutex_);
            changed = change(values_);
            dirty_ = dirty_ || changed;
        }
        if (changed) StoreWriter::Instance().NotifyChanged(this);
    }

    // Typed access for the key-value stores. Put stores a value (an equal value of the same kind
    // is no change); Get gives the value when `isKind` accepts it.
    void Put(std::string_view key, nlohmann::json value);
    bool Erase(std::string_view key);
    void Clear();
    bool Contains(std::string_view key) const;
    template <class T>
    T Get(std::string_view key, T defaultValue, bool (*isKind)(const nlohmann::json&)) const {
        return Read([&](const nlohmann::json& v) {
            auto it = v.find(key);
            return it != v.end() && isKind(*it) ? it->template get<T>() : defaultValue;
        });
    }
    static bool IsInt(const nlohmann::json& j) { return j.is_number_integer(); }
    static bool IsFloat(const nlohmann::json& j) { return j.is_number_float(); }
    static bool IsText(const nlohmann::json& j) { return j.is_string(); }

    // Writes the file now, on the caller's thread.
    bool Save();
    bool WriteIfDirty() override;
    bool IsDirty() const;
    // Drops the in-memory values and reads the file again.
    void Reload();
    const std::filesystem::path& File() const { return file_; }

private:
    bool Write(bool onlyIfDirty);
    void Load();  // caller holds mutex_

    std::filesystem::path file_;
    std::string what_;
    mutable std::mutex mutex_;
    // Serialises the writes of this file (the batch, Save, the last write).
    std::mutex writeMutex_;
    nlohmann::json values_ = nlohmann::json::object();
    bool dirty_ = false;
    bool writable_ = true;
};

}  // namespace engine::platform
