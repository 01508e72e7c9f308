#pragma once
// The test drive behind --prop-drive WHAT: once a free-play table rests (after --play-hint-moves,
// 0 by default) it does one prop step as the buttons would and lets the frames run on, so a
// screenshot shows it. WHAT: shuffle-use, shuffle-get, magic-use, magic-get (the dialogs),
// shuffle (the shuffle's animation), magic (the magic-bond view), stuck (no move left). With
// ":SECONDS" the program quits that long after the step, so the screenshot catches it mid-play.
#include <functional>
#include <string>

namespace sol {

class PropDrive {
public:
    // Accepts "WHAT" or "WHAT:SECONDS".
    static bool IsStep(const std::string& what);
    static void Run(const std::string& what, std::function<void()> quit);
};

}  // namespace sol
