#pragma once
// The challenge test drive behind --stage-map and --win-stage-rounds N. --stage-map opens the
// stage map from the main page and stays there. --win-stage-rounds N taps Challenge, and on the
// table settles each dealt game as won (the settlement, the stage flow and its win page run as
// after a real win), taps the page's continue or unlock button once it shows, and after N wins
// prints "stage: " with the current and newest positions and quits. A chapter's last round goes
// to the map, whose unlock routine starts the next chapter's game by itself.
#include <functional>

namespace sol {

class StageAutoplay {
public:
    static void StartMap();
    static void StartWins(int rounds, std::function<void()> quit);
};

}  // namespace sol
