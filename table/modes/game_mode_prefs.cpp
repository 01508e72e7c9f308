/*
 * Keeps the game mode as an int under kKey; with nothing stored it reads 1, free play.
 */
#include "table/modes/game_mode_prefs.h"

#include "foundation/prefs/kp_preferences.h"

namespace sol {

void GameModePrefs::SetGameMode(GameModeType mode) { KPPreferences::SetInt(kKey, static_cast<int>(mode)); }

int GameModePrefs::GetGameMode() const { return KPPreferences::GetInt(kKey, 1); }

}  // namespace sol
