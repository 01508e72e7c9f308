#pragma once
// The game's synthesized sounds: short mono WAV files, one per role, and a looping tune.
#include <filesystem>

namespace artgen {

// Writes every sound into dir; false when one cannot be written (reported on stderr).
bool WriteSounds(const std::filesystem::path& dir);

}  // namespace artgen
