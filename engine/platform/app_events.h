#pragma once
// Focus and background events of the app. The frame loop feeds every SDL event to HandleSdlEvent;
// listeners hear only changes, on the main thread.
#include <functional>

union SDL_Event;

namespace engine::platform {

class AppEvents {
public:
    // hasFocus: the window gained (true) or lost (false) input focus.
    static int AddFocusListener(std::function<void(bool hasFocus)> listener);
    // paused: the app went to the background (minimised, hidden, or the system's background
    // event) and true; back in front and false.
    static int AddPauseListener(std::function<void(bool paused)> listener);
    static void RemoveListener(int token);

    static void HandleSdlEvent(const SDL_Event& event);
    // Direct reports (headless runs, tests).
    static void SetFocus(bool hasFocus);
    static void SetPaused(bool paused);

    static bool HasFocus();
    static bool IsPaused();
    static void ResetForTests();
};

}  // namespace engine::platform
