/*
 * Turns SDL window and app events into two states, focus and pause, and tells listeners when one
 * changes. HandleSdlEvent maps events to SetFocus and SetPaused, which drop repeats, store the new
 * value and then call Dispatch. Headless code can call the two setters directly and takes the same
 * path.
 */
#include "engine/platform/app_events.h"

#include "engine/core/process_state.h"

#include <SDL.h>

#include <map>
#include <string>

#include "engine/core/log.h"

namespace engine::platform {
namespace {

struct Listener {
    bool focus = false;  // else pause
    std::function<void(bool)> fn;
};

struct EventState {
    std::map<int, Listener> listeners;
    int nextToken = 1;
    bool hasFocus = true;
    bool paused = false;
};

EventState& E() {
    static EventState state;
    static const ProcessState::Kept kept("engine::platform::AppEvents", [] { AppEvents::ResetForTests(); });
    return state;
}

// Calls the listeners of one kind in token order, which is the order they were added. Because of
// the copy, one removed during the round is still called, and one added hears the next change
// first. A standard exception is logged and the others still get their call.
void Dispatch(bool focus, bool value) {
    // A copy: listeners may add or remove listeners.
    auto copy = E().listeners;
    for (auto& [token, l] : copy) {
        if (l.focus != focus || !l.fn) continue;
        try {
            l.fn(value);
        } catch (const std::exception& ex) {
            LogError(std::string(focus ? "focus" : "pause") + " listener threw: " + ex.what());
        }
    }
}

}  // namespace

int AppEvents::AddFocusListener(std::function<void(bool)> listener) {
    // Both kinds draw from one counter, so a token alone is enough for RemoveListener.
    int token = E().nextToken++;
    E().listeners.emplace(token, Listener{true, std::move(listener)});
    return token;
}

int AppEvents::AddPauseListener(std::function<void(bool)> listener) {
    int token = E().nextToken++;
    E().listeners.emplace(token, Listener{false, std::move(listener)});
    return token;
}

void AppEvents::RemoveListener(int token) { E().listeners.erase(token); }

void AppEvents::SetFocus(bool hasFocus) {
    if (E().hasFocus == hasFocus) return;
    // Stored before the dispatch, so a listener that asks HasFocus gets the new value.
    E().hasFocus = hasFocus;
    Dispatch(true, hasFocus);
}

void AppEvents::SetPaused(bool paused) {
    if (E().paused == paused) return;
    E().paused = paused;
    Dispatch(false, paused);
}

void AppEvents::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetFocus(false);
                    break;
                // Hiding a minimised window reports the pause twice; SetPaused ignores the second.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    SetPaused(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // Focus goes before the pause and comes back after it, so listeners never hear of
            // focus gained while still paused on this path.
            SetFocus(false);
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            SetFocus(true);
            break;
        default:
            break;
    }
}

bool AppEvents::HasFocus() { return E().hasFocus; }
bool AppEvents::IsPaused() { return E().paused; }

// The token counter is kept, so a token from before the reset cannot remove a listener added
// later.
void AppEvents::ResetForTests() {
    E().listeners.clear();
    E().hasFocus = true;
    E().paused = false;
}

}  // namespace engine::platform
