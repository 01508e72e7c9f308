#pragma once
// A native alert: title, message, one or more buttons, a callback with the pressed button.
// In a window it is an SDL message box; headless, the request is recorded and stays pending
// until a script presses a button, so tests can answer it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

struct AlertRequest {
    std::string title;
    std::string message;  // may hold <a href="...">text</a> links; shown as "text (address)"
    std::vector<std::string> buttons;
};

class AlertDialog {
public:
    // The callback gets the index of the pressed button (on the next frame in a window).
    static void Show(AlertRequest request, std::function<void(int button)> onButton);

    // Headless stub.
    static const std::vector<AlertRequest>& Requests();  // every request shown, oldest first
    static int PendingCount();
    // Presses `button` of the oldest pending alert; false when none is pending or the index is
    // not one of its buttons.
    static bool PressButton(int button);
    // Answers every later alert at once with `button` (nullopt: leave them pending).
    static void SetAutoAnswer(std::optional<int> button);
    static void ResetForTests();

    // The message as a plain-text box shows it.
    static std::string PlainText(const std::string& message);
};

}  // namespace engine::platform
