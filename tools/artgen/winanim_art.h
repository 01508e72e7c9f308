#pragma once
#include <filesystem>

namespace artgen {

// The win animations' parameter documents (copied from content/effects/winanim) and their
// thumbnails for the animation pickers.
bool MakeWinAnimArt(const std::filesystem::path& dir);

}  // namespace artgen
