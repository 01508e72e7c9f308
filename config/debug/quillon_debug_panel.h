#pragma once
// With Runtime_Debug: a panel of the debug overlay (the backquote key shows it) with the state of
// the configuration service: the tables' version, the start-up status, both submodules' reports
// and stored statuses, the applied A/B combinations and the values the tests change.
#include <string>
#include <vector>

namespace sol {

class QuillonDebugPanel {
public:
    static void Install();
    static void Uninstall();
    // What the panel shows, a line each.
    static std::vector<std::string> Lines();
};

}  // namespace sol
