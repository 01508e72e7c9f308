#pragma once
// The test drive behind --pick-themes IDS: once the main page is up it opens the settings screen,
// its theme entry, and in the theme screen taps the tiles of the given resource ids (fronts,
// backs, boards, comma-separated, any order; an empty list for just a look), leaves the screen, enters free
// play and, once the table rests, prints "themes: " with the front, back and board in use and
// whether the board's video is on show, then quits. With --theme-shots DIR it writes a PNG of each
// screen on the way (settings, each tab, the picks, the table). With the newer theme layout the
// first pick goes through its preview screen's "Set", which ends the visit.
#include <functional>
#include <string>
#include <vector>

namespace sol {

class ThemeAutopick {
public:
    static void Start(std::vector<int> picks, std::function<void(const std::string& png)> shot,
                      std::function<void()> quit);
};

}  // namespace sol
