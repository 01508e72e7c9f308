#pragma once
// What the settings screen and the screens behind it reach in the table, the modes and the sound,
// and where the views' events go until the event channels exist: one JSON line per event in
// "<data folder>/events.jsonl".
#include <filesystem>
#include <string>

#include "ui/ui_hooks.h"

namespace sol {

class GameAreaController;

class SettingsWiring {
public:
    static constexpr const char* kEventFile = "events.jsonl";

    static void Install();
    // The stored sound switch in force (also at start-up).
    static void ApplySound();
    // The table of this run, when one was built.
    static GameAreaController* Table();
    // Appends one event line to `file`: {"event": name, "params": {k: v, ...}} in the given order.
    static bool AppendEventLine(const std::filesystem::path& file, const std::string& event, const EventParams& params);
};

}  // namespace sol
