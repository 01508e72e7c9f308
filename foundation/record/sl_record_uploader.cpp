#include "foundation/record/sl_record_uploader.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/net/http.h"
#include "foundation/log/kp_log.h"
#include "foundation/record/sl_utils.h"
#include "foundation/utils/kp_utils.h"

namespace sol {

std::string SLUploadItem::ToJson() const {
    nlohmann::ordered_json j;
    j["kit"] = kitId;
    j["content"] = content;
    return SLUtils::Dump(j);
}

std::optional<SLUploadItem> SLUploadItem::FromJson(std::string_view text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto kit = j.find("kit");
    auto content = j.find("content");
    if (kit == j.end() || !kit->is_string() || content == j.end() || !content->is_string())
        return std::nullopt;
    SLUploadItem item{kit->get<std::string>(), content->get<std::string>()};
    if (item.kitId.empty() || item.content.empty()) return std::nullopt;
    return item;
}

void SLRecordUploader::Init() {
    try {
        _Recorder = std::make_unique<FileRecordQueue>(SLUtils::GetFileRecordPath(kName), kSlotSize, kCount);
    } catch (const std::exception& e) {
        engine::LogError(std::string("temp_error sumpline-上传队列打不开:") + e.what());
    }
}

void SLRecordUploader::StopStartingUploads() {
    std::lock_guard start(startMutex_);
    stopped_ = true;
}

int SLRecordUploader::QueuedCount() const { return _Recorder ? _Recorder->RecordCount() : 0; }

std::chrono::milliseconds SLRecordUploader::BackoffLeft() const {
    const auto left = backoffUntil_ - KPLoop::Clock::now();
    return left > KPLoop::Clock::duration::zero() ? std::chrono::ceil<std::chrono::milliseconds>(left)
                                                  : std::chrono::milliseconds(0);
}

bool SLRecordUploader::AddUploadItem(const std::string& kitId, const std::string& content) {
    try {
        if (kitId.empty()) throw std::invalid_argument("sumpline上传kit为空");
        if (content.empty()) throw std::invalid_argument("sumpline上传content为空");
        if (!_Recorder) throw std::runtime_error("the upload queue is not open");
        _Recorder->WriteRecord(SLUploadItem{kitId, content}.ToJson());
        // Counted after the write: a large item may have evicted more than one.
        KPLog::Log(FormatComposite("sumpline-加入一条上传记录，还剩{0}等待上传",
                                   {std::to_string(_Recorder->RecordCount())}));
        return true;
    } catch (const std::exception& e) {
        engine::LogError(std::string("temp_error sumpline-写入上传项失败:") + e.what());
        return false;
    }
}

void SLRecordUploader::TryUploadNextAsync(const Resolve& resolve, std::shared_ptr<KPHandler> loop,
                                          OnUploadRecordCallback callback) {
    // No loop to answer on (it is draining for the quit): an upload begun now would have its
    // answer posted nowhere, so the item waits for the next run.
    std::lock_guard start(startMutex_);
    if (uploading_.load() || stopped_ || !_Recorder || !loop) return;
    if (KPLoop::Clock::now() < backoffUntil_) return;
    for (;;) {
        auto first = _Recorder->FetchRecord(1, false);
        if (first.empty()) return;
        const std::string& text = first.front();
        auto item = SLUploadItem::FromJson(text);
        if (!item) {
            engine::LogError(
                "temp_error sumpline-上传过程中出错:an upload item that does not read is dropped");
            _Recorder->RemoveFirstIf([&](std::string_view head) { return head == text; });
            continue;
        }
        auto endpoint = resolve(item->kitId);
        if (!endpoint) {
            // Its kit registers later in the run (AddKit posts a step) or has no address in this one.
            KPLog::Log("sumpline-" + item->kitId + " 暂不能上传，还剩" +
                       std::to_string(_Recorder->RecordCount()) + "等待上传");
            return;
        }
        engine::net::RequestOptions request;
        request.url = endpoint->url;
        request.method = "POST";
        request.body = SLUtils::GetEncryptContent(item->content, endpoint->key);
        request.headers = {{"Content-Type", "application/json; charset=utf-8"},
                           {"X-Tesk-Token", KPUtils::NewGuid()}};
        for (const auto& [name, value] : endpoint->headers)
            if (!value.empty()) request.headers.emplace_back(name, value);
        request.connectSeconds = options_.connectSeconds;
        request.timeoutSeconds = options_.totalSeconds;
        request.stallSeconds = options_.totalSeconds;
        request.retries = 0;  // the back-off below is the retry
        request.maxBytes = 64 * 1024;
        uploading_ = true;
        std::string url = endpoint->url;
        engine::net::Http::SendFromAnyThread(
            std::move(request), [this, loop, text, url, callback](const engine::net::Response& r) {
                const bool ok = r.ok() && r.status >= 200 && r.status < 300;
                std::string why = ok ? r.body : r.errorText;
                loop->Post([this, text, url, status = r.status, ok, why, callback] {
                    Finish(text, url, status, ok, why, callback);
                });
            });
        return;
    }
}

void SLRecordUploader::Finish(const std::string& item, const std::string& url, int status, bool ok,
                              const std::string& why, const OnUploadRecordCallback& callback) {
    if (ok) {
        // Removed only if it is still first: a full queue may have evicted it while it was sent.
        _Recorder->RemoveFirstIf([&](std::string_view head) { return head == item; });
        backoff_ = std::chrono::milliseconds(0);
        backoffUntil_ = {};
        uploading_ = false;
        KPLog::Log(FormatComposite("sumpline-上传{0}成功{1}，还剩{2}等待上传",
                                   {url, std::to_string(status), std::to_string(_Recorder->RecordCount())}));
        if (callback) callback(true, why);
        return;
    }
    backoff_ = backoff_.count() == 0 ? options_.firstBackoff : std::min(options_.maxBackoff, backoff_ * 2);
    backoffUntil_ = KPLoop::Clock::now() + backoff_;
    uploading_ = false;
    // A refusal (4xx) is about this item or its kit: it goes behind the others, so one kit's
    // fault does not hold the rest back. Without an answer, or with a server fault, it stays first.
    const bool refused = status >= 400 && status < 500 && status != 408 && status != 429;
    if (refused) _Recorder->MoveFirstToEnd([&](std::string_view head) { return head == item; });
    const std::string line = FormatComposite("sumpline-上传失败，还剩{0}等待上传 cause: {1}",
                                             {std::to_string(_Recorder->RecordCount()), why});
    // The collector refusing what we send is a fault of ours; an absent network is not.
    if (refused) engine::LogError("temp_error " + line);
    else KPLog::Log(line);
    if (callback) callback(false, why);
}

}  // namespace sol
