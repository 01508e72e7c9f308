#pragma once
// The test drive behind --play-hint-moves N: once the main page is up it enters free play and,
// once the table rests (a new deal or a restored game), taps the card of each hint through the
// pointer as a player would (the stock when the hint has nothing), one move every half second of
// game time. After N moves it prints "table: " and the table's saved form as one JSON line on
// stdout and quits (unless --frames was given), so restart tests compare what the next start
// brings back. A won or blocked game ends the moves early.
#include <functional>

namespace sol {

class HintAutoplay {
public:
    static constexpr int kFramesPerMove = 30;

    // Adds the driver to the scene (it survives screen changes). `quit` ends the program.
    static void Start(int moves, std::function<void()> quit);
};

}  // namespace sol
