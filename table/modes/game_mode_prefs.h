#pragma once
// The stored game mode (free play or challenge) and the current play mode (which background set
// the themes serve). Only the mode switch writes the play mode.
#include <string>

#include "core/game_define.h"
#include "foundation/singleton.h"

namespace sol {

enum class PlayMode : int { Normal = 0, Chapter = 1, Traditional = 2 };

class GameModePrefs : public Singleton<GameModePrefs> {
public:
    static constexpr const char* kKey = "GameMode";

    // Every read goes to the preference store (no copy in memory).
    void SetGameMode(GameModeType mode);
    void SetChallengeMode() { SetGameMode(GameModeType::stage); }
    void SetFreedomMode() { SetGameMode(GameModeType::traditional); }
    int GetGameMode() const;
    bool IsChallengeMode() const { return GetGameMode() == 2; }
    bool IsFreedomMode() const { return GetGameMode() == 1; }
    std::string GetGameModeLabel() const { return IsChallengeMode() ? "Challenge" : "Freedom"; }
};

class GameModeState : public Singleton<GameModeState> {
public:
    sol::PlayMode PlayMode = sol::PlayMode::Normal;
};

}  // namespace sol
