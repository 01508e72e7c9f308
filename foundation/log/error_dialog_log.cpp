/*
 * Collects fatal messages and exceptions from any thread in a queue and shows them one by one in a
 * native dialog. The log methods and the engine listener append through Enqueue; the component's
 * Update calls CheckQueue each frame, which takes the oldest entry and opens the dialog. The
 * isShown_ flag blocks the next entry until the dialog's callback clears it. Open is needed just
 * for uncaught engine exceptions.
 */
#include "foundation/log/error_dialog_log.h"

#include "engine/core/log.h"
#include "engine/platform/alert_dialog.h"
#include "engine/platform/app_events.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/log/stack_trace.h"

namespace sol {

// The component shares ownership, so the sink lives on with its node even if the caller drops the
// returned pointer. Open is not called here and is left to the caller.
std::shared_ptr<ErrorDialogLog> ErrorDialogLog::CreateDialogLog() {
    try {
        auto sink = std::make_shared<ErrorDialogLog>();
        engine::Node* node = engine::Node::Create("ErrorDialogLog");
        engine::Scene::Instance().DontDestroyOnLoad(node);
        node->AddComponent<ErrorDialogLogBehaviour>()->sink = sink;
        return sink;
    } catch (const std::exception& e) {
        engine::LogMessage(engine::LogKind::Exception, e.what());
        return nullptr;
    }
}

std::string ErrorDialogLog::DialogMessage(const ST_DialogLog& entry) {
    return "原因\n" + entry.msg + "\n\n\n堆栈\n" + entry.trace;
}

ErrorDialogLog::~ErrorDialogLog() { Close(); }

void ErrorDialogLog::Enqueue(int domain, std::string msg, std::string trace) {
    try {
        std::lock_guard lock(_writeLock);
        _msgQueue.push_back({domain, std::move(msg), std::move(trace)});
    } catch (...) {
        // A failure that cannot be queued is not shown.
    }
}

void ErrorDialogLog::LogFatal(int domain, const std::string& message) {
    Enqueue(domain, message, CurrentStackTrace(1));
}

void ErrorDialogLog::LogFatal(int domain, const std::string& format, const LogArgs& args) {
    Enqueue(domain, FormatComposite(format, args), CurrentStackTrace(1));
}

void ErrorDialogLog::LogFatal(int domain, const std::string& message, const KPException& e) {
    Enqueue(domain, message, e.message + e.stackTrace);
}

// Domain -2 marks an exception passed to the log, -1 one caught by the engine listener. The dialog
// text shows neither.
void ErrorDialogLog::LogException(const KPException& e) { Enqueue(-2, e.message, e.stackTrace); }

void ErrorDialogLog::Open() {
    std::lock_guard lock(_writeLock);
    // A second Open keeps the existing listener; two of them would queue each uncaught exception
    // twice.
    if (listener_ != 0) return;
    // A weak pointer lets a late callback find the sink gone and do nothing. It needs the sink to
    // be owned by a shared_ptr, as CreateDialogLog arranges.
    std::weak_ptr<ErrorDialogLog> weak = weak_from_this();
    listener_ = engine::AddLogListener(
        [weak](engine::LogKind kind, std::string_view message, std::string_view stack) {
            if (kind != engine::LogKind::Exception) return;
            if (auto self = weak.lock()) self->Enqueue(-1, std::string(message), std::string(stack));
        });
}

void ErrorDialogLog::Close() {
    int listener = 0;
    {
        std::lock_guard lock(_writeLock);
        listener = std::exchange(listener_, 0);
    }
    // Removed after the lock is released, so a listener call that is waiting for _writeLock in
    // Enqueue can still finish.
    if (listener != 0) engine::RemoveLogListener(listener);
}

bool ErrorDialogLog::isShown() const {
    std::lock_guard lock(_writeLock);
    return isShown_;
}

size_t ErrorDialogLog::QueueSize() const {
    std::lock_guard lock(_writeLock);
    return _msgQueue.size();
}

void ErrorDialogLog::CheckQueue(bool hasFocus) {
    std::lock_guard read(_readLock);
    ST_DialogLog entry;
    {
        std::lock_guard lock(_writeLock);
        if (!hasFocus || _msgQueue.empty() || isShown_) return;
        entry = std::move(_msgQueue.front());
        _msgQueue.pop_front();
        // Set before Show, because the callback may run inside Show; setting it afterwards would
        // undo that reset and block the queue for good.
        isShown_ = true;
    }
    std::weak_ptr<ErrorDialogLog> weak = weak_from_this();
    engine::platform::AlertRequest request{kTitle, DialogMessage(entry), {kButton}};
    // Shown outside the queue lock: a headless auto-answer calls back at once.
    engine::platform::AlertDialog::Show(std::move(request), [weak](int) {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->_writeLock);
            self->isShown_ = false;
        }
    });
}

void ErrorDialogLogBehaviour::Update() {
    if (sink) sink->CheckQueue(engine::platform::AppEvents::HasFocus());
}

}  // namespace sol
