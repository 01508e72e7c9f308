#pragma once
// The record pipeline's loop thread: every record write, batch cut and upload start runs here, in
// posting order, so the game's threads only append to a list. It owns the uploader and the kits by
// id. Started once at launch (Init); records posted before that are dropped.
//
// A kit of another module joins with AddKit, from any thread, before or after Init:
//     auto kit = std::make_shared<MyKit>();      // derives from SLRecordKitBase
//     SLLoopThread::Instance().AddKit(kit);      // runs kit->Init() first when not done yet
//     SLLoopThread::Instance().AddRecordMsg(kit->Id(), record);
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/record/kp_loop.h"
#include "foundation/record/sl_record_kit_base.h"
#include "foundation/record/sl_record_uploader.h"

namespace sol {

class SLLoopThread : public KPLoopThread {
public:
    static SLLoopThread& Instance();
    // Ends the thread (bounded) and forgets the instance (tests).
    static void ResetForTests();
    // Opens the upload queue, initialises and registers the given built-in kits in order, starts
    // the thread and resumes what earlier runs left queued. Once.
    void Init(const std::vector<std::shared_ptr<SLRecordKitBase>>& builtInKits);
    bool IsInitialized() const { return IsRunning(); }
    // Sets the upload time-outs and back-off; before Init.
    void SetUploadOptions(const SLUploadOptions& options) { uploadOptions_ = options; }

    // Registers a kit under its Id; false (error line) for an id taken already. Thread-safe; a kit
    // added after Init gets its backlog and its waiting uploads resumed.
    bool AddKit(std::shared_ptr<SLRecordKitBase> kit);
    std::shared_ptr<SLRecordKitBase> FindKit(const std::string& id) const;

    // From any thread: the record map goes to the kit `moduleName` on the loop thread (JSON text
    // there), followed by an upload step. Dropped before Init.
    void AddRecordMsg(const std::string& moduleName, nlohmann::ordered_json eDictionary);
    void UploadImmediately(const std::string& moduleName);

    // Waits up to `bound` until the loop has run everything posted before this call; false on
    // time-out or when the thread does not run (tests, and the crash child's acknowledgements).
    bool Flush(std::chrono::milliseconds bound);
    // The way out, before the network stops: no upload starts any more, what is posted is written
    // (at most `bound`), and an upload in flight gets up to `uploadBound` for its answer while the
    // loop still runs to book it, so the next run does not send that batch again. Then the
    // thread ends (at most `bound`).
    bool Shutdown(std::chrono::milliseconds bound, std::chrono::milliseconds uploadBound);

    SLRecordUploader* Uploader() const { return _Uploader.get(); }

    ~SLLoopThread() override;

private:
    SLLoopThread() = default;
    friend struct SLLoopThreadSlot;

    void Post(const char* errorPrefix, std::function<void()> work);
    void _AddRecordMsg(const std::string& moduleName, const nlohmann::ordered_json& eDictionary);
    void _UploadImmediately(const std::string& moduleName);
    void _AddUploadMsg();
    void UploadStep();
    void CutPendingBatches(const std::shared_ptr<SLRecordKitBase>& only);
    bool QueueBatch(const std::string& kitId, const std::string& batch);

    SLUploadOptions uploadOptions_;
    std::unique_ptr<SLRecordUploader> _Uploader;
    mutable std::mutex kitMutex_;  // the map is written by AddKit on any thread, read on the loop
    std::map<std::string, std::shared_ptr<SLRecordKitBase>> _KitDict;
    bool retryScheduled_ = false;  // loop thread
};

}  // namespace sol
