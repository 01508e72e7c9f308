#pragma once
// Whole-file reads and crash-safe writes: a write goes to a temporary file in the same folder, is
// flushed to disk and renamed over the old file, so a kill at any point leaves either the old or
// the new content, never a torn file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::platform {

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);
// The same rename, without waiting for the disk: for copies that can be made again (after a crash
// the file may be old, new or damaged, never half renamed).
bool WriteFileUnsynced(const std::filesystem::path& path, std::string_view bytes);
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Reads the JSON object file of a key-value store (`what` names it in log lines). An absent file
// gives an empty object; a damaged one is set aside as <file>.corrupt and gives an empty object;
// a file that exists but cannot be read gives none, and the caller must not write over it.
std::optional<nlohmann::json> LoadJsonObjectFile(const std::filesystem::path& path, std::string_view what);

}  // namespace engine::platform
