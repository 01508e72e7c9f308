#pragma once
// The upload queue of the record pipeline: cut batches wait in SLFileLog/upload.data (1000 slots
// of 20480 bytes) and are sent oldest first, one request at a time, as Base64 of the batch
// encrypted under its kit's key. An item leaves the queue only after a 2xx answer; a failure keeps
// it (first in line, or last when the server refused it with a 4xx) and holds further sends back
// (30 s, doubling to 10 min, reset by a success).
//
// Runs on the loop thread; the answer arrives on the network thread and is posted back.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/record/file_record_queue.h"
#include "foundation/record/kp_loop.h"
#include "foundation/record/sl_record_kit_base.h"

namespace sol {

struct SLUploadOptions {
    double connectSeconds = 10;
    double totalSeconds = 60;
    std::chrono::milliseconds firstBackoff{30'000};
    std::chrono::milliseconds maxBackoff{600'000};
};

// One queued upload: the kit's id and the plain batch text. The address, key and headers are the
// kit's at the time of sending.
struct SLUploadItem {
    std::string kitId;
    std::string content;
    std::string ToJson() const;
    static std::optional<SLUploadItem> FromJson(std::string_view text);
};

class SLRecordUploader {
public:
    static constexpr const char* kName = "upload";
    static constexpr int kCount = 1000;
    static constexpr int kSlotSize = 20480;

    using OnUploadRecordCallback = std::function<void(bool success, const std::string& message)>;
    using Resolve = std::function<std::optional<SLEndpoint>(const std::string& kitId)>;

    explicit SLRecordUploader(SLUploadOptions options = {}) : options_(options) {}

    // Opens the queue file (an error line when it cannot be opened: batches are then kept in
    // their kits' rings).
    void Init();
    // Queues a batch; false (error line) when it cannot be stored.
    bool AddUploadItem(const std::string& kitId, const std::string& content);
    // One step: sends the first item unless a send is under way, the back-off runs or the queue is
    // empty (then nothing, no callback). The answer is handled on `loop` and ends in `callback`.
    // An item whose kit is not registered or has no endpoint waits (no callback).
    void TryUploadNextAsync(const Resolve& resolve, std::shared_ptr<KPHandler> loop,
                            OnUploadRecordCallback callback);

    bool IsUploading() const { return uploading_.load(); }
    // From the quit on, no upload starts (the network stops with the application; a batch cut off
    // mid-send would go again next run). Any thread; once it returns, IsUploading tells whether
    // one is still in flight.
    void StopStartingUploads();
    int QueuedCount() const;
    // Time left of the back-off, zero when none runs.
    std::chrono::milliseconds BackoffLeft() const;
    FileRecordQueue* Recorder() const { return _Recorder.get(); }

private:
    void Finish(const std::string& item, const std::string& url, int status, bool ok, const std::string& why,
                const OnUploadRecordCallback& callback);

    SLUploadOptions options_;
    std::unique_ptr<FileRecordQueue> _Recorder;
    // An upload is claimed under it, so a stop never misses one that is about to start.
    std::mutex startMutex_;
    std::atomic<bool> uploading_{false};
    bool stopped_ = false;  // under startMutex_
    std::chrono::milliseconds backoff_{0};
    KPLoop::Clock::time_point backoffUntil_{};
};

}  // namespace sol
