#pragma once
// A debug panel (the overlay's "Network time") with the game's clock and where it comes from,
// the time server's state and the HTTP date, and buttons that ask each again. Shown only in
// builds with Runtime_Debug, and only in a window (the overlay needs one).
#include <string>
#include <vector>

namespace sol {

class NetworkTimePanel {
public:
    // Adds the panel once; later calls do nothing.
    static void Install();
    static void RemoveForTests();
    // The panel's lines, as drawn (tests).
    static std::vector<std::string> Lines();
};

}  // namespace sol
