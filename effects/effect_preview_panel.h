#pragma once
// With Runtime_Debug: a panel of the debug overlay (the backquote key shows it) that plays the win
// animation previews over the game: pick a tool, play it (again: its cards are made anew), close
// it; the panel shows the tool playing and its "Time".
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/object.h"

namespace engine {
class Node;
}

namespace sol {

class EffectPreviewTool;

class EffectPreviewPanel {
public:
    struct Tool {
        int tool;
        const char* name;
    };
    // Every tool the panel offers, in its order.
    static const std::vector<Tool>& Tools();

    // Adds the panel once; `canvas` finds the node a preview covers (none: nothing opens).
    static void Install(std::function<engine::Node*()> canvas);
    // The canvas alone, for a preview opened without the panel (the command line's).
    static void UseCanvas(std::function<engine::Node*()> canvas);
    static void RemoveForTests();

    // Plays `tool`: the open preview is enabled again with it, else one opens. Null when the tool
    // is unknown or there is no canvas.
    static EffectPreviewTool* Play(int tool);
    // Closes the open preview, if any.
    static void Close();
    static EffectPreviewTool* Current();

    // What the panel shows under its buttons, a line each.
    static std::vector<std::string> Lines();
    // The tool the panel's choice points at.
    static int Selected();
    static void Select(int tool);
};

}  // namespace sol
