#pragma once
// Start-up wiring of the player data: the core's hooks, the session listeners of the counters,
// play-time totals and per-game counters, and the launch-time refresh steps.
namespace sol {

class PlayerDataModule {
public:
    // Registers the core hooks and the session listeners (once; the session manager must exist).
    static void Install();
    // The launcher's game-data refresh: opens the user database.
    static bool RefreshGameData();
    // The launcher's module refresh: old save moved, starting items granted, a session the last
    // run ended in the background reported, the level read.
    static void RefreshModules();
    static void ResetForTests();
};

}  // namespace sol
