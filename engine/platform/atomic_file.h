#pragma once
// Whole-file reads and crash-safe writes: a write goes to a temporary file in the same folder, is
// flushed to disk and renamed over the old file, so a kill at any point leaves either the old or
// the new content, never a torn file.
#include <cstdint>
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

// Store files nested deeper or larger than this are damage, not data.
inline constexpr int kMaxStoreJsonDepth = 64;
inline constexpr std::uintmax_t kMaxStoreFileBytes = 8u << 20;

// Reads the JSON object file of a key-value store (`what` names it in log lines). An absent file
// gives an empty object. A damaged one (not a JSON object, nested too deeply, too large, or a
// folder in its place) is set aside as <file>.corrupt with one log line and gives an empty
// object. A file that exists but cannot be read gives none, and the caller must not write over it.
std::optional<nlohmann::json> LoadJsonObjectFile(const std::filesystem::path& path, std::string_view what);

// Deepest nesting of arrays and objects in a JSON text (strings are skipped), without parsing it.
int JsonNestingDepth(std::string_view text);

// Renames a damaged file or folder to <path><suffix>, or <path><suffix>.N when that is taken.
// The new name, or none when the rename failed.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view suffix);

// Removes the temporary files that interrupted WriteFileAtomic calls of earlier runs left under
// `dir` (a process still running keeps its own). Returns how many were removed.
int RemoveStaleTempFiles(const std::filesystem::path& dir);

}  // namespace engine::platform
