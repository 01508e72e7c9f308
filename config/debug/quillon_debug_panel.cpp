/*
 * Builds the lines of a debug overlay panel from KPQuillon's static getters and registers that
 * panel with the overlay. The panel's callback calls Lines() again whenever it runs, so the text
 * follows the current state. Install and Uninstall share the id in g_panel, which turns a repeated
 * call of either into a no-op.
 */
#include "config/debug/quillon_debug_panel.h"

#include <imgui.h>

#include "config/abtest/kp_ab_test_manager.h"
#include "config/quillon/kp_quillon.h"
#include "engine/debug/debug_overlay.h"

namespace sol {
namespace {

// The id AddPanel returned; 0 while no panel is registered.
int g_panel = 0;

// Prints the raw code beside the name, because ToSubmoduleStatus folds all codes but 0, 1 and 2
// into Unknown: -1 shows as "Unknown (-1)".
std::string Stored(int status) {
    return std::string(ToString(ToSubmoduleStatus(status))) + " (" + std::to_string(status) + ")";
}

}  // namespace

std::vector<std::string> QuillonDebugPanel::Lines() {
    std::vector<std::string> lines;
    lines.push_back("config version: " + std::to_string(KPQuillon::GetConfigVersion()));
    lines.push_back(std::string("start-up: ") + ToString(KPQuillon::GetInitializeStatus()) +
                    (KPQuillon::IsFirstInstall()  ? ", first install"
                     : KPQuillon::IsUpgradeUser() ? ", upgrade"
                                                  : ""));
    lines.push_back(std::string("remote tables: ") + ToString(KPQuillon::GetConfigStatus()) + ", stored " +
                    Stored(KPQuillon::GetConfigStoredStatus()));
    lines.push_back(std::string("A/B: ") + ToString(KPQuillon::GetAbTestStatus()) + ", stored " +
                    Stored(KPQuillon::GetAbTestStoredStatus()) +
                    (KPABTestManager::IsTestUser() ? ", test user" : ""));
    const auto combs = KPQuillon::GetAbAppliedCombDict();
    if (combs.empty()) lines.push_back("combs: none applied");
    for (const auto& [test, comb] : combs) lines.push_back("comb " + test + ": " + comb);
    // A config value is read only after start-up has ended; until then the line is left out.
    if (KPQuillon::IsInitializeFinished())
        lines.push_back("theme_type: " + std::to_string(KPQuillon::GameConfigIntValue("theme_type", 0)));
    return lines;
}

void QuillonDebugPanel::Install() {
    if (g_panel) return;
    g_panel = engine::DebugOverlay::Instance().AddPanel("Configuration", [] {
        for (const auto& line : Lines()) ImGui::TextUnformatted(line.c_str());
    });
}

void QuillonDebugPanel::Uninstall() {
    if (!g_panel) return;
    engine::DebugOverlay::Instance().RemovePanel(g_panel);
    g_panel = 0;
}

}  // namespace sol
