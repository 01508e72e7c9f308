/*
 * Holds a JSON object in memory and moves it to and from one file. The constructor loads the file
 * and then registers with the StoreWriter; edits go through Modify, which marks the store dirty
 * and notifies that writer. Every write, whether batched, explicit or at destruction, ends in
 * Write. Where both locks are needed, writeMutex_ is taken before mutex_, and keeping that order
 * prevents a deadlock.
 */
#include "engine/platform/json_store.h"

#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"

namespace engine::platform {

JsonStore::JsonStore(std::filesystem::path file, std::string what)
    : file_(std::move(file)), what_(std::move(what)) {
    {
        std::lock_guard lock(mutex_);
        Load();
    }
    StoreWriter::Instance().Register(this);
}

JsonStore::~JsonStore() {
    // Unregistering comes first, so the last write happens when the writer no longer lists this
    // store.
    StoreWriter::Instance().Unregister(this);
    // A store whose folder was removed under it (a test's temporary folder) has nowhere to go.
    std::error_code ec;
    if (IsDirty() && std::filesystem::is_directory(file_.parent_path(), ec)) Write(true);
}

void JsonStore::Load() {
    dirty_ = false;
    auto loaded = LoadJsonObjectFile(file_, what_);
    // No value means the file exists but could not be read; Write then refuses to replace it,
    // while edits still work in memory.
    writable_ = loaded.has_value();
    values_ = loaded ? std::move(*loaded) : nlohmann::json::object();
}

void JsonStore::Reload() {
    // Waits for a write in progress, so the file is not read while this store is replacing it.
    std::lock_guard write(writeMutex_);
    std::lock_guard lock(mutex_);
    Load();
}

void JsonStore::Put(std::string_view key, nlohmann::json value) {
    Modify([&](nlohmann::json& v) {
        nlohmann::json& slot = v[std::string(key)];
        // An equal value of another kind (1 and 1.0) is still a change: readers check the kind.
        if (slot.type() == value.type() && slot == value) return false;
        slot = std::move(value);
        return true;
    });
}

bool JsonStore::Erase(std::string_view key) {
    bool erased = false;
    Modify([&](nlohmann::json& v) { return erased = v.erase(std::string(key)) > 0; });
    return erased;
}

void JsonStore::Clear() {
    Modify([](nlohmann::json& v) {
        const bool had = !v.empty();
        v = nlohmann::json::object();
        return had;
    });
}

bool JsonStore::Contains(std::string_view key) const {
    return Read([&](const nlohmann::json& v) { return v.contains(key); });
}

bool JsonStore::IsDirty() const {
    std::lock_guard lock(mutex_);
    return dirty_;
}

bool JsonStore::Save() { return Write(false); }
bool JsonStore::WriteIfDirty() { return Write(true); }

bool JsonStore::Write(bool onlyIfDirty) {
    std::lock_guard write(writeMutex_);
    std::string text;
    {
        std::lock_guard lock(mutex_);
        // Nothing to write counts as success.
        if (onlyIfDirty && !dirty_) return true;
        if (!writable_) return false;
        text = values_.dump();
        // Cleared together with the snapshot, under one lock: an edit made during the slow disk
        // write sets the flag again and is not lost. A failed write sets it back below, so the
        // next batch retries.
        dirty_ = false;
    }
    if (WriteFileAtomic(file_, text)) return true;
    std::lock_guard lock(mutex_);
    dirty_ = true;
    return false;
}

}  // namespace engine::platform
