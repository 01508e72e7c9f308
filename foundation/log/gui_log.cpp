/*
 * Stores log messages in a list and draws them as coloured lines in a debug overlay panel.
 * Messages arrive through the ILog calls, or from an engine exception listener once Open has run,
 * and end in Add, which guards the list with mutex_. Once a frame the component passes the toggle
 * key and the shared device acceleration to FrameUpdate, which adds or removes the panel, and the
 * panel calls DrawWindow. The listener and the panel hold weak pointers, so the object must be
 * owned by a shared_ptr, as CreateGUILog arranges, for either to do anything.
 */
#include "foundation/log/gui_log.h"

#include <imgui.h>

#include "engine/core/log.h"
#include "engine/debug/debug_overlay.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace sol {
namespace {

// One process-wide reading, written by SetDeviceAcceleration and read by GUILogBehaviour::Update,
// both under the mutex so that x, y and z belong to the same reading. It starts at zero, which is
// no shake at the default threshold.
struct Accel {
    std::mutex mutex;
    float x = 0, y = 0, z = 0;
};
Accel& DeviceAccel() {
    static Accel a;
    return a;
}

}  // namespace

void GUILog::SetDeviceAcceleration(engine::Vec2 xy, float z) {
    std::lock_guard lock(DeviceAccel().mutex);
    DeviceAccel().x = xy.x;
    DeviceAccel().y = xy.y;
    DeviceAccel().z = z;
}

std::shared_ptr<GUILog> GUILog::CreateGUILog(engine::Key key, bool restrict, int maxLogs) {
    auto sink = std::make_shared<GUILog>();
    sink->toggleKey = key;
    sink->restrictLogCount = restrict;
    sink->maxLogs = maxLogs;
    engine::Node* node = engine::Node::Create("GUILog");
    engine::Scene::Instance().DontDestroyOnLoad(node);
    // The component shares ownership, so the sink lives on with the node even if the caller drops
    // the returned pointer.
    node->AddComponent<GUILogBehaviour>()->sink = sink;
    return sink;
}

engine::Color GUILog::ColorOf(KPLogType type) {
    switch (type) {
        case KPLogType::UnhandledException:
        case KPLogType::Fatal:
            return engine::Color::FromRGBA8(255, 0, 255);
        case KPLogType::Exception:
        case KPLogType::Error:
            return engine::Color::FromRGBA8(255, 0, 0);
        case KPLogType::Assert:
            return engine::Color::FromRGBA8(0, 0, 255);
        case KPLogType::Warning:
            return engine::Color::FromRGBA8(255, 235, 4);
        case KPLogType::Trace:
            return engine::Color::FromRGBA8(0, 255, 255);
        case KPLogType::Log:
            return engine::Color::FromRGBA8(0, 255, 0);
    }
    // Reached only by a value outside the enum; the switch has no default label, so compiler
    // warnings can point out a kind added later.
    return engine::Color::FromRGBA8(255, 255, 255);
}

GUILog::GUILog() {
    // A first guess from the canvas size; DrawWindow replaces it once the display size can be
    // read.
    engine::Vec2 screen = engine::Scene::Instance().canvasSize();
    windowRect = {static_cast<float>(margin), static_cast<float>(margin), screen.x - 2 * margin,
                  screen.y - 2 * margin};
}

GUILog::~GUILog() { Close(); }

void GUILog::Add(std::string message, KPLogType type) {
    try {
        std::lock_guard lock(mutex_);
        logs_.push_back({std::move(message), type});
        // A negative maxLogs means no limit. The excess is cut from the front, oldest first: with
        // maxLogs 1000 and 1001 entries one goes, and if the limit was lowered to 10 meanwhile,
        // the next Add cuts down to 10 at once.
        if (restrictLogCount && maxLogs >= 0 && static_cast<int>(logs_.size()) > maxLogs)
            logs_.erase(logs_.begin(), logs_.begin() + (static_cast<long>(logs_.size()) - maxLogs));
    } catch (...) {
        // An entry that cannot be stored is dropped.
    }
}

// Refuses the entry when the format does not fit its arguments or the filled text exceeds
// LogCapacity; a text of exactly 2048 bytes still passes.
void GUILog::AddFormatted(const std::string& format, const LogArgs& args, KPLogType type) {
    std::string text;
    if (!TryFormatComposite(format, args, text) ||
        text.size() > static_cast<size_t>(LogConstValue::LogCapacity))
        return;
    Add(std::move(text), type);
}

// Plain messages go straight to Add, so braces in them stay literal and the length limit does not
// apply.
void GUILog::Log(const std::string& m) { Add(m, KPLogType::Log); }
void GUILog::LogInfo(const std::string& m) { Add(m, KPLogType::Trace); }
void GUILog::LogWarning(const std::string& m) { Add(m, KPLogType::Warning); }
void GUILog::LogWarning(const std::string& f, const LogArgs& a) { AddFormatted(f, a, KPLogType::Warning); }
void GUILog::LogAssertion(const std::string& m) { Add(m, KPLogType::Assert); }
void GUILog::LogAssertion(const std::string& f, const LogArgs& a) { AddFormatted(f, a, KPLogType::Assert); }
void GUILog::LogError(const std::string& m) { Add(m, KPLogType::Error); }
void GUILog::LogError(const std::string& f, const LogArgs& a) { AddFormatted(f, a, KPLogType::Error); }

void GUILog::LogFatal(int domain, const std::string& message) {
    AddFormatted("[{0}]: {1}", {std::to_string(domain), message}, KPLogType::Fatal);
}

void GUILog::LogFatal(int domain, const std::string& format, const LogArgs& args) {
    // The inner call falls back to the raw format, so a bad caller format still gives an entry.
    // Its result goes in as an argument, so braces left in it are not parsed again.
    AddFormatted("[{0}]: {1}", {std::to_string(domain), FormatComposite(format, args)}, KPLogType::Fatal);
}

void GUILog::LogFatal(int domain, const std::string& message, const KPException& e) {
    AddFormatted("[{0}] Reason: {1}; Message: {2}; Trace: {3}",
                 {std::to_string(domain), message, e.message, e.stackTrace}, KPLogType::Fatal);
}

void GUILog::LogException(const KPException& e) {
    AddFormatted("Message: {0}; Trace: {1}", {e.message, e.stackTrace}, KPLogType::Exception);
}

void GUILog::Open() {
    std::lock_guard lock(mutex_);
    opened_ = true;
    // A repeated Open keeps the first listener; id 0 stands for none.
    if (listener_ != 0) return;
    std::weak_ptr<GUILog> weak = weak_from_this();
    listener_ = engine::AddLogListener(
        [weak](engine::LogKind kind, std::string_view message, std::string_view stack) {
            // Other kinds are ignored, so ordinary engine console output does not show up here.
            if (kind != engine::LogKind::Exception) return;
            if (auto self = weak.lock())
                self->AddFormatted("Message: {0}; Trace: {1}", {std::string(message), std::string(stack)},
                                   KPLogType::UnhandledException);
        });
}

void GUILog::Close() {
    int listener = 0;
    {
        std::lock_guard lock(mutex_);
        opened_ = false;
        // Taking the id and zeroing it under the lock means a second Close finds nothing to
        // remove. The removal itself runs after the lock is released, since the listener needs
        // mutex_ to add its entry.
        listener = std::exchange(listener_, 0);
    }
    if (listener != 0) engine::RemoveLogListener(listener);
    if (panel_ != 0) {
        engine::DebugOverlay::Instance().RemovePanel(panel_);
        panel_ = 0;
    }
}

void GUILog::SetVisible(bool value) {
    visible = value;
    auto& overlay = engine::DebugOverlay::Instance();
    // panel_ is 0 exactly while no panel is registered, so setting the same state twice neither
    // adds a second panel nor removes one twice.
    if (visible && panel_ == 0) {
        std::weak_ptr<GUILog> weak = weak_from_this();
        panel_ = overlay.AddPanel(windowTitle, [weak] {
            if (auto self = weak.lock()) self->DrawWindow();
        });
        // The overlay as a whole must be on for the panel to be seen; hiding the log later leaves
        // the overlay as it is.
        overlay.visible = true;
    } else if (!visible && panel_ != 0) {
        overlay.RemovePanel(panel_);
        panel_ = 0;
    }
}

void GUILog::FrameUpdate(float deltaSeconds, bool toggleKeyDown, float accelerationSqrMagnitude) {
    if (cooldown > 0) cooldown -= deltaSeconds;
    if (toggleKeyDown) SetVisible(!visible);
    // The threshold is compared with a squared length: (5, 5, 1) gives 51 and passes the default
    // 50. After a shake the cooldown is 1, so at 0.25 seconds a frame the next toggle can come on
    // the fourth frame after it. The key ignores the cooldown.
    if (shakeToOpen && accelerationSqrMagnitude > shakeAcceleration && cooldown <= 0) {
        cooldown = 1.0f;
        SetVisible(!visible);
    }
}

std::vector<ST_Log> GUILog::logs() const {
    std::lock_guard lock(mutex_);
    return logs_;
}

void GUILog::Clear() {
    std::lock_guard lock(mutex_);
    logs_.clear();
}

std::vector<size_t> GUILog::VisibleEntries() const {
    std::lock_guard lock(mutex_);
    std::vector<size_t> out;
    for (size_t i = 0; i < logs_.size(); ++i) {
        // Compares with the stored neighbour, not the last one drawn, and ignores the kind:
        // messages A, A, B, A give 0, 2, 3. DrawWindow repeats this test and must change with it.
        if (collapse && i > 0 && logs_[i].message == logs_[i - 1].message) continue;
        out.push_back(i);
    }
    return out;
}

void GUILog::DrawWindow() {
    if (!placed_) {
        // The window fills the screen less the margins; the screen is the display, not the canvas.
        ImVec2 display = ImGui::GetIO().DisplaySize;
        // With a margin of 20, a 1280 by 720 display gives a window of 1240 by 680 at (20, 20). A
        // display of 40 or less either way keeps the constructor's rectangle.
        if (display.x > 2 * margin && display.y > 2 * margin)
            windowRect = {static_cast<float>(margin), static_cast<float>(margin), display.x - 2 * margin,
                          display.y - 2 * margin};
        placed_ = true;
    }
    // FirstUseEver applies the rectangle only when ImGui has no stored place for the window, so
    // later moves by the user stay.
    ImGui::SetWindowPos(ImVec2(windowRect.x, windowRect.y), ImGuiCond_FirstUseEver);
    ImGui::SetWindowSize(ImVec2(windowRect.width, windowRect.height), ImGuiCond_FirstUseEver);
    float rowHeight = ImGui::GetFrameHeightWithSpacing();
    // A negative height leaves that much free at the bottom, here one row for the button and the
    // checkbox.
    ImGui::BeginChild("entries", ImVec2(0, -rowHeight));
    {
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < logs_.size(); ++i) {
            if (collapse && i > 0 && logs_[i].message == logs_[i - 1].message) continue;
            engine::Color c = ColorOf(logs_[i].type);
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(c.r, c.g, c.b, c.a));
            // Unformatted, so a percent sign in a message is not taken as a format.
            ImGui::TextUnformatted(logs_[i].message.c_str());
            ImGui::PopStyleColor();
        }
    }
    // Must be read before EndChild, while the child is still the current window.
    scrollPosition.y = ImGui::GetScrollY();
    ImGui::EndChild();
    // Clear locks mutex_ itself, so it may only be called after the drawing block above has
    // released it.
    if (ImGui::Button("Clear")) Clear();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Clear the contents of the console.");
    ImGui::SameLine();
    ImGui::Checkbox("Collapse", &collapse);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Hide repeated messages.");
    ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    windowRect = {pos.x, pos.y, size.x, size.y};
}

void GUILogBehaviour::Update() {
    // The sink is assigned after the component is created, so it can be null until then.
    if (!sink) return;
    float accel;
    {
        std::lock_guard lock(DeviceAccel().mutex);
        auto& a = DeviceAccel();
        accel = a.x * a.x + a.y * a.y + a.z * a.z;
    }
    sink->FrameUpdate(engine::Time::deltaTime(), engine::Input::GetKeyDown(sink->toggleKey), accel);
}

}  // namespace sol
