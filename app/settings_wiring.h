#pragma once
// What the settings screen and the screens behind it reach in the table, the modes and the sound.
#include "ui/ui_hooks.h"

namespace sol {

class GameAreaController;

class SettingsWiring {
public:
    static void Install();
    // The stored sound switch in force (also at start-up).
    static void ApplySound();
    // The table of this run, when one was built.
    static GameAreaController* Table();
};

}  // namespace sol
