#pragma once
// Whole-file reads and crash-safe writes: a write goes to a temporary file in the same folder, is
// flushed to disk and renamed over the old file, so a kill at any point leaves either the old or
// the new content, never a torn file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::platform {

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace engine::platform
