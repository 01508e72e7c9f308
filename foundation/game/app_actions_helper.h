#pragma once
// Store actions of the game. The rate prompt rules join this class with the views.
#include <functional>
#include <string>

namespace sol {

class AppActionsHelper {
public:
    // Opens "market://details?id=" + the application identifier.
    static bool OpenStorePage();

    // Hands an https or market address to the desktop's opener as one argument, without a
    // shell; anything else is refused and logged. False when nothing was started.
    static bool OpenAddress(const std::string& address);
    static bool IsOpenableAddress(const std::string& address);

    // Tests: see the address instead of starting a program (empty restores the real opener).
    static void SetOpenerForTests(std::function<bool(const std::string&)> opener);
};

}  // namespace sol
