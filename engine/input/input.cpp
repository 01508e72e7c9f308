/*
 * Holds the polled state of keys, mouse buttons and text, written by the On functions and read by
 * the getters. BeginFrame clears the last frame's down and up edges and its text, then replays
 * injected input through the same On functions. It must run before the frame's own events arrive,
 * or it would wipe their edges. Held flags, mouse position and composition carry over between
 * frames.
 */
#include "engine/input/input.h"

#include "engine/core/process_state.h"

#include <SDL.h>

#include <array>
#include <utility>

namespace engine {

namespace {
constexpr size_t kKeys = static_cast<size_t>(Key::Count);
struct State {
    std::array<bool, kKeys> held{}, down{}, up{};
    std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
    Vec2 mouse;
    std::vector<std::pair<Key, bool>> injected;
    std::string text, composition;
    std::vector<std::pair<bool, std::string>> injectedText;  // (is composition, text)
    // A text field has the keyboard: Escape ends its edit instead of being the back key.
    bool editing = false;
    bool editEscape = false;
};
State& S() { return ProcessState::Get<State>(); }
// A key out of range shares slot 0, which keeps the array access in bounds.
size_t Idx(Key k) { return static_cast<size_t>(k) < kKeys ? static_cast<size_t>(k) : 0; }
bool ValidButton(int b) { return b >= 0 && b < 3; }
}  // namespace

bool Input::GetKeyDown(Key key) { return S().down[Idx(key)]; }
bool Input::GetKeyUp(Key key) { return S().up[Idx(key)]; }
bool Input::GetKey(Key key) { return S().held[Idx(key)]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().mouseUp[b]; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().mouseHeld[b]; }
Vec2 Input::mousePosition() { return S().mouse; }

void Input::BeginFrame() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.editEscape = false;
    s.text.clear();
    auto injected = std::move(s.injected);
    s.injected.clear();
    // A press and release injected before the same frame set both edges: GetKeyDown and GetKeyUp
    // are true, GetKey is false.
    for (auto& [k, d] : injected) OnKey(k, d);
    auto texts = std::move(s.injectedText);
    s.injectedText.clear();
    // Texts follow all injected keys, whatever order they were injected in.
    for (auto& [composing, t] : texts) composing ? OnTextEditing(t) : OnTextInput(t);
}

const std::string& Input::textInput() { return S().text; }
bool Input::editEscapePressed() { return S().editEscape; }
const std::string& Input::compositionText() { return S().composition; }

void Input::OnTextInput(std::string_view text) {
    State& s = S();
    // Appends, so commits of "a" and "b" within one frame read as "ab".
    s.text.append(text);
    // A commit ends the composition it came from.
    s.composition.clear();
}

void Input::OnTextEditing(std::string_view composition) { S().composition = std::string(composition); }

void Input::SetTextInputWanted(bool wanted) {
    // Set before the SDL check, so Escape is routed to the edit even without a video system.
    S().editing = wanted;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (wanted) {
        SDL_StartTextInput();
    } else if (SDL_HasScreenKeyboardSupport()) {
        // Desktop text input stays on (the debug console reads it too); a phone hides its keyboard.
        SDL_StopTextInput();
    }
}

void Input::OnKey(Key key, bool down) {
    if (key == Key::Unknown) return;
    State& s = S();
    size_t i = Idx(key);
    // The press is marked held but gets no down edge, so GetKeyDown(Escape) stays false. Being
    // held also keeps a key repeat from counting as a new press if the edit ends while the key is
    // down.
    if (key == Key::Escape && down && !s.held[i] && s.editing) {
        s.editEscape = true;
        s.held[i] = true;
        return;
    }
    // Edges come only from a change of the held flag, so key repeats add none.
    if (down && !s.held[i]) s.down[i] = true;
    if (!down && s.held[i]) s.up[i] = true;
    s.held[i] = down;
}

void Input::OnMouseButton(int button, bool down) {
    if (!ValidButton(button)) return;
    State& s = S();
    // A press reported twice, for instance by the event system as well, gives one edge.
    if (down && !s.mouseHeld[button]) s.mouseDown[button] = true;
    if (!down && s.mouseHeld[button]) s.mouseUp[button] = true;
    s.mouseHeld[button] = down;
}

void Input::OnMouseMove(Vec2 p) { S().mouse = p; }
void Input::InjectKey(Key key, bool down) { S().injected.emplace_back(key, down); }
void Input::InjectText(std::string text) { S().injectedText.emplace_back(false, std::move(text)); }
void Input::InjectComposition(std::string composition) {
    S().injectedText.emplace_back(true, std::move(composition));
}
// Held keys and buttons are dropped without an up edge.
void Input::Reset() { S() = State{}; }

Key Input::FromSdlKeycode(int32_t k) {
    // The three ranges need the letters, digits and function keys to be consecutive in Key: SDLK_c
    // gives Key::A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        // The Android back button acts as Escape.
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_BACKQUOTE:
            return Key::Backquote;
        default:
            return Key::Unknown;
    }
}

}  // namespace engine
