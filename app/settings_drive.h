#pragma once
// The test drive behind --drive-settings WHERE[:TAP,TAP...]: once the main page is up it stays
// there (WHERE "main") or enters free play or the challenge mode ("free", "challenge") and
// waits for the table to rest, opens the settings screen as the page's or the table's settings
// button does, and taps the named entries through the pointer, one every half second. A tap
// that asks a question is answered with its suffix: "+" confirms, "-" cancels. Then it prints
// "settings: " and what is in force as one JSON line and keeps running, so a test can kill it
// there or take a screenshot of the last screen.
#include <string>

namespace sol {

class SettingsDrive {
public:
    static constexpr int kFramesPerTap = 30;
    // False (with the reason) when the plan cannot be read.
    static bool Start(const std::string& plan, std::string* why);
    // The line printed for the state in force.
    static std::string StateLine();
};

}  // namespace sol
