#pragma once
#include <filesystem>

namespace artgen {

// The daily rewards' pictures: the sign-in board's day cells (to come, today, claimed), the two
// prop icons and the login reward's animation frames (plain and 3D).
bool MakeSignInArt(const std::filesystem::path& dir);

}  // namespace artgen
