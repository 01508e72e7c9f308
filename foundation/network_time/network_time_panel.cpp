/*
 * Shows the game clock, the time server exchange and the HTTP date as text, with two buttons that
 * start an ask. Lines only queries the other two classes and runs afresh for every draw, so an
 * open panel sends nothing until a button is pressed. Install gives Draw to the overlay and keeps
 * the handle that RemoveForTests needs to take it out again.
 */
#include "foundation/network_time/network_time_panel.h"

#include <imgui.h>

#include "engine/debug/debug_overlay.h"
#include "foundation/network_time/network_time_helper.h"
#include "foundation/network_time/ntp_time_client.h"
#include "foundation/utils/kp_value_utils.h"

namespace sol {
namespace {

// Zero means not installed.
int g_panel = 0;

std::string Format(const KPDateTime& t) { return KPValueUtils::DateTimeToString(t, "yyyy-MM-dd HH:mm:ss"); }

void Draw() {
    const auto lines = NetworkTimePanel::Lines();
    for (const auto& line : lines) ImGui::TextUnformatted(line.c_str());
    // The returned time is ignored: a later draw picks up the outcome through Lines.
    if (ImGui::Button("Ask the time server")) NtpTimeClient::GetNetworkTime();
    ImGui::SameLine();
    if (ImGui::Button("Ask the HTTP date")) NetworkTimeHelper::GetHttpDateTime();
}

}  // namespace

std::vector<std::string> NetworkTimePanel::Lines() {
    GameTime now = NetworkTimeHelper::Peek();
    std::vector<std::string> lines;
    lines.push_back("Game clock: " + Format(now.local) + " (" + NetworkTimeHelper::SourceName(now.source) +
                    ")");
    std::string host = NtpTimeClient::ServerHost();
    // First match wins. The failure text outlives a new ask, since only a success clears it, so
    // IsAsking is tested before it.
    std::string state = host.empty()                            ? "no server set"
                        : NtpTimeClient::HasNetworkTime()       ? "answered"
                        : NtpTimeClient::IsAsking()             ? "asking"
                        : !NtpTimeClient::LastFailure().empty() ? "failed: " + NtpTimeClient::LastFailure()
                                                                : "not asked";
    lines.push_back("Time server: " + (host.empty() ? std::string("-") : host) + ", " + state + ", " +
                    std::to_string(NtpTimeClient::RequestsSent()) + " requests");
    auto http = NetworkTimeHelper::KeptHttpDateTime();
    lines.push_back("HTTP date: " + (http ? Format(*http) : std::string("not kept")));
    return lines;
}

void NetworkTimePanel::Install() {
    if (g_panel != 0) return;
    g_panel = engine::DebugOverlay::Instance().AddPanel("Network time", Draw);
}

void NetworkTimePanel::RemoveForTests() {
    if (g_panel != 0) engine::DebugOverlay::Instance().RemovePanel(g_panel);
    g_panel = 0;
}

}  // namespace sol
