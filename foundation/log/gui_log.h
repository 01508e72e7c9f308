#pragma once
// The on-screen console: keeps the recent messages and draws them in a Dear ImGui window over the
// game, shown and hidden with a key or by shaking the device. The sink holds the entries; a small
// component on the "GUILog" node feeds it the frame's input and draws it.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "foundation/log/kp_log.h"

namespace sol {

struct ST_Log {
    std::string message;
    KPLogType type = KPLogType::Log;
};

class GUILog : public ILog, public std::enable_shared_from_this<GUILog> {
public:
    static constexpr const char* windowTitle = "Console";
    static constexpr int margin = 20;
    static constexpr int windowId = 123456;

    // A persistent node "GUILog" with the drawing component; returns the sink.
    static std::shared_ptr<GUILog> CreateGUILog(engine::Key key, bool restrict, int maxLogs);
    // The colour of an entry kind (RGBA).
    static engine::Color ColorOf(KPLogType type);

    GUILog();
    ~GUILog() override;

    engine::Key toggleKey = engine::Key::Backquote;
    bool shakeToOpen = true;
    float shakeAcceleration = 50.0f;
    bool restrictLogCount = false;
    int maxLogs = 1000;
    engine::Vec2 scrollPosition{0, 0};
    bool visible = false;
    bool collapse = false;
    engine::Rect titleBarRect{0, 0, 10000, 20};
    engine::Rect windowRect;
    float cooldown = 0.0f;

    void Log(const std::string& message) override;
    void LogInfo(const std::string& message) override;
    void LogWarning(const std::string& message) override;
    void LogWarning(const std::string& format, const LogArgs& args) override;
    void LogAssertion(const std::string& message) override;
    void LogAssertion(const std::string& format, const LogArgs& args) override;
    void LogError(const std::string& message) override;
    void LogError(const std::string& format, const LogArgs& args) override;
    void LogFatal(int domain, const std::string& message) override;
    void LogFatal(int domain, const std::string& format, const LogArgs& args) override;
    void LogFatal(int domain, const std::string& message, const KPException& exception) override;
    void LogException(const KPException& exception) override;
    void Open() override;
    void Close() override;

    // One frame: the cooldown, the toggle key, the shake (squared length of the acceleration).
    void FrameUpdate(float deltaSeconds, bool toggleKeyDown, float accelerationSqrMagnitude);
    // Indices of the entries that are drawn (collapse hides one equal to the entry before it).
    std::vector<size_t> VisibleEntries() const;
    std::vector<ST_Log> logs() const;
    void Clear();
    // The window's contents; called inside the overlay's window while visible.
    void DrawWindow();

    // The device acceleration as the game reads it (desktop has none; tests set it).
    static void SetDeviceAcceleration(engine::Vec2 xy, float z);

private:
    void Add(std::string message, KPLogType type);
    void AddFormatted(const std::string& format, const LogArgs& args, KPLogType type);
    void SetVisible(bool value);

    mutable std::mutex mutex_;
    std::vector<ST_Log> logs_;
    int listener_ = 0;
    int panel_ = 0;
    bool opened_ = false;
    bool placed_ = false;
};

// Feeds the sink once a frame.
class GUILogBehaviour : public engine::Component {
public:
    std::shared_ptr<GUILog> sink;
    void Update() override;
};

}  // namespace sol
