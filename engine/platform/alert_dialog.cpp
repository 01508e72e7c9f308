/*
 * Shows an alert as a blocking SDL box, or records it as pending when running headless. Show
 * stores each request first and then chooses the path; an alert that gets no press joins a queue
 * that PressButton answers from the oldest on. Callbacks go through Answer, which logs a thrown
 * standard exception and carries on. The state behind D() has no lock, so calls must not overlap
 * between threads.
 */
#include "engine/platform/alert_dialog.h"

#include "engine/core/process_state.h"

#include <SDL.h>

#include <deque>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/app_identity.h"
#include "engine/routines/timers.h"

namespace engine::platform {
namespace {

struct Pending {
    AlertRequest request;
    std::function<void(int)> onButton;
};

struct DialogState {
    std::vector<AlertRequest> requests;
    std::deque<Pending> pending;
    std::optional<int> autoAnswer;
};

DialogState& D() {
    static DialogState state;
    static const ProcessState::Kept kept("engine::platform::AlertDialog",
                                         [] { AlertDialog::ResetForTests(); });
    return state;
}

void Answer(const std::function<void(int)>& cb, int button) {
    if (!cb) return;
    try {
        cb(button);
    } catch (const std::exception& ex) {
        LogError(std::string("alert callback threw: ") + ex.what());
    }
}

// Gives the index of the pressed button, or nullopt when there was no press. SDL receives raw
// pointers into text, buttons and the request, so all of them must stay alive and unchanged until
// the box returns.
std::optional<int> ShowSdlBox(const AlertRequest& request) {
    std::string text = AlertDialog::PlainText(request.message);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < request.buttons.size(); ++i) {
        SDL_MessageBoxButtonData b{};
        // The id is the index, so the value SDL reports is already the answer for the callback.
        b.buttonid = static_cast<int>(i);
        b.text = request.buttons[i].c_str();
        if (i == 0) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        buttons.push_back(b);
    }
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.title = request.title.c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    // Taken after the loop, because adding buttons may move the array.
    data.buttons = buttons.data();
    // Closing the box without a button gives -1; the alert has no way to decline, so show again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int pressed = -1;
        if (SDL_ShowMessageBox(&data, &pressed) != 0) {
            LogError(std::string("cannot show the alert \"") + request.title + "\": " + SDL_GetError());
            return std::nullopt;
        }
        // Only a real button index counts as a press. After a close without one, a quit request
        // ends the repeats; otherwise the box shows again, up to 100 times in all.
        if (pressed >= 0 && pressed < data.numbuttons) return pressed;
        if (QuitRequested()) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Copies the text and turns each link into its label followed by the address in parentheses. A
// label "Terms " with the address "x/y" becomes "Terms (x/y) ": the trailing space moves behind
// the parenthesis, so the next word stays apart. Other tags are copied as they are.
std::string AlertDialog::PlainText(const std::string& message) {
    std::string out;
    size_t i = 0;
    while (i < message.size()) {
        if (message.compare(i, 2, "<a") == 0) {
            size_t close = message.find('>', i);
            size_t end = message.find("</a>", i);
            // An unfinished link cannot be split into label and address, so the rest of the
            // message is copied unchanged.
            if (close == std::string::npos || end == std::string::npos || end < close) {
                out += message.substr(i);
                break;
            }
            std::string tag = message.substr(i, close - i);
            std::string href;
            if (size_t h = tag.find("href=\""); h != std::string::npos) {
                size_t q = tag.find('"', h + 6);
                // The 6 is the length of the attribute name, equals sign and opening quote.
                // Without a closing quote the address stays empty and only the label is shown.
                if (q != std::string::npos) href = tag.substr(h + 6, q - h - 6);
            }
            std::string label = message.substr(close + 1, end - close - 1);
            while (!label.empty() && label.back() == ' ') label.pop_back();
            out += label;
            if (!href.empty()) out += " (" + href + ")";
            if (end > close + 1 && message[end - 1] == ' ') out += ' ';
            i = end + 4;
        } else {
            out += message[i++];
        }
    }
    return out;
}

void AlertDialog::Show(AlertRequest request, std::function<void(int)> onButton) {
    if (request.buttons.empty()) request.buttons.push_back("OK");
    DialogState& d = D();
    // Stored as a copy, since the request itself may be moved into the pending queue below. A
    // default "OK" button is already part of it.
    d.requests.push_back(request);
    if (IsHeadless()) {
        // An automatic answer outside this alert's buttons is not used: with answer 1, an alert
        // with a single button stays pending. A valid one runs the callback before Show returns.
        if (d.autoAnswer && *d.autoAnswer >= 0 && *d.autoAnswer < static_cast<int>(request.buttons.size())) {
            Answer(onButton, *d.autoAnswer);
            return;
        }
        d.pending.push_back(Pending{std::move(request), std::move(onButton)});
        return;
    }
    std::optional<int> pressed = ShowSdlBox(request);
    if (!pressed) {
        // Never report a press that did not happen: keep it pending for a later answer.
        d.pending.push_back(Pending{std::move(request), std::move(onButton)});
        return;
    }
    // Answer on the next frame, as a phone's dialog would, not inside the caller's stack.
    int button = *pressed;
    Timers::After(
        nullptr, 0.0, [cb = std::move(onButton), button] { Answer(cb, button); }, TimeKind::Unscaled);
}

const std::vector<AlertRequest>& AlertDialog::Requests() { return D().requests; }

int AlertDialog::PendingCount() { return static_cast<int>(D().pending.size()); }

bool AlertDialog::PressButton(int button) {
    DialogState& d = D();
    if (d.pending.empty()) return false;
    if (button < 0 || button >= static_cast<int>(d.pending.front().request.buttons.size())) return false;
    // Taken off the queue before the callback runs, so a callback that calls Show or PressButton
    // does not meet its own alert again.
    Pending p = std::move(d.pending.front());
    d.pending.pop_front();
    Answer(p.onButton, button);
    return true;
}

void AlertDialog::SetAutoAnswer(std::optional<int> button) { D().autoAnswer = button; }

// Pending callbacks are dropped without being called.
void AlertDialog::ResetForTests() {
    D().requests.clear();
    D().pending.clear();
    D().autoAnswer.reset();
}

}  // namespace engine::platform
