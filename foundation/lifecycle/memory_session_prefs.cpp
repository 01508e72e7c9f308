/*
 * Keeps preferences in a map in memory, with a lock around each call, so a HasKey followed by a
 * read is two separate steps.
 */
#include "foundation/lifecycle/session_prefs.h"

namespace sol {

std::string MemorySessionPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // A value of the other type counts as missing: after SetInt with 3, GetString returns its
    // default although HasKey is true.
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

void MemorySessionPrefs::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier value, even one stored as an int.
    values_[key] = value;
}

int MemorySessionPrefs::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

void MemorySessionPrefs::SetInt(const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
}

bool MemorySessionPrefs::HasKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

void MemorySessionPrefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    // Erasing an absent key does nothing.
    values_.erase(key);
}

}  // namespace sol
