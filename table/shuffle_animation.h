#pragma once
// The shuffle prop's animation on the table: every card of the piles it re-dealt gathers in the
// middle of the table turning face down, the first cards wiggle, and all fly home turning to the
// face their pile gives them. The piles have changed before it starts; it only moves card views.
#include <functional>
#include <vector>

#include "core/game/game_session_data.h"

namespace sol {

class GameAreaController;
class TableCardView;

class ShuffleAnimation {
public:
    static constexpr float GatherSeconds = 0.5f;
    static constexpr float DealOutSeconds = 1.0f;
    static constexpr float WiggleStagger = 0.06f;
    static constexpr int WiggleCardLimit = 15;

    // max(1, 20 / n) passes for a list of n cards (none for an empty list).
    static int WigglePasses(int listLength);
    // Seconds from the gather's start to the last card home, for a list of n cards.
    static double Duration(int listLength);
    // The tableau (columns 6 to 0, each top to bottom), then the stock and the waste, each from
    // its last card to its first.
    static std::vector<CardView*> AnimationList(const GameSessionData& data);
    // Plays over the table's cards; `done` runs when the first card of the list is home, after
    // which every card lies exactly where its pile puts it.
    static void Play(GameAreaController& table, std::function<void()> done);
};

}  // namespace sol
