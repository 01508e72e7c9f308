#pragma once
// Keys and mouse buttons polled per frame. Escape is the phone's back key.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/math.h"

namespace engine {

enum class Key : uint16_t {
    Unknown = 0,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Backquote,
    Count
};

class Input {
public:
    // Down / up: during the frame the key changed. Held: pressed now.
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool GetKey(Key key);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    // Last pointer position on the canvas.
    static Vec2 mousePosition();

    // Text the keyboard or an input method committed during the frame (UTF-8, as the platform
    // sent it), and the composition an input method is showing now (empty when none).
    static const std::string& textInput();
    static const std::string& compositionText();
    // Escape pressed this frame while a text field had the keyboard: it ends the edit, and
    // GetKeyDown(Escape) stays false (the back key does not also act).
    static bool editEscapePressed();
    // Asks for text input (the screen keyboard on a phone) while a text field is being edited.
    static void SetTextInputWanted(bool wanted);

    // Frame loop: clears last frame's edges and applies injected events.
    static void BeginFrame();
    static void OnKey(Key key, bool down);
    static void OnMouseButton(int button, bool down);
    static void OnMouseMove(Vec2 canvasPosition);
    static void OnTextInput(std::string_view text);
    static void OnTextEditing(std::string_view composition);
    // Headless: take effect at the next BeginFrame.
    static void InjectKey(Key key, bool down);
    static void InjectText(std::string text);
    static void InjectComposition(std::string composition);
    static void Reset();

    static Key FromSdlKeycode(int32_t sdlKeycode);
};

}  // namespace engine
