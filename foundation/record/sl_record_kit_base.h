#pragma once
// A record kit is one stream of the record pipeline: an id, a ring file of its records, an
// endpoint with its key and request headers, and a rule for cutting batches. The loop thread calls
// a kit only on its own thread; a kit of another module derives from SLRecordKitBase, supplies the
// values below and registers with SLLoopThread::AddKit.
//
// A kit without an endpoint (no address, or a key that is not 16 ASCII characters) still stores
// its records, up to the ring's size, and cuts no batch: a later run with an endpoint sends them.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/record/file_record_queue.h"

namespace sol {

// Where a kit's batches go, resolved when an upload is sent (never stored with the batch).
struct SLEndpoint {
    std::string url;
    std::string key;
    std::map<std::string, std::string> headers;
};

// Hands a cut batch to the upload queue; true once it is stored there (only then do the batch's
// records leave the kit's ring).
using OnBatchUploadCallback = std::function<bool(const std::string& kitId, const std::string& batch)>;

class ISLRecordKit {
public:
    virtual ~ISLRecordKit() = default;
    virtual std::string Id() const = 0;
    virtual void AddRecord(const std::string& content, const OnBatchUploadCallback& callback) = 0;
    virtual void UploadImmediately(const OnBatchUploadCallback& callback) = 0;
};

// One stored record: {"logtime", "content", "event_id"}. The id is given when the record is
// stored, so a batch cut again after a crash carries the same ids and the receiver can drop it.
struct SLRecordItem {
    std::string logtime;
    std::string content;
    std::string event_id;
    std::string ToJson() const;
    static std::optional<SLRecordItem> FromJson(const std::string& text);
};

class SLRecordKitBase : public ISLRecordKit {
public:
    static constexpr int kDefaultBatchCount = 20;

    // Stores the record; when the kit has an endpoint and holds BatchCount records, cuts the
    // oldest into one batch and hands it on. Failures are logged and swallowed.
    void AddRecord(const std::string& content, const OnBatchUploadCallback& callback) final;
    // Cuts every record held into one batch (when the kit has an endpoint).
    void UploadImmediately(const OnBatchUploadCallback& callback) final;
    // Cuts one batch when a full one is held (a backlog of an earlier run); true when it did.
    bool CutPendingBatch(const OnBatchUploadCallback& callback);

    // Opens the ring file SLFileLog/<Id>.data; a kit whose file cannot be opened drops its
    // records (one error line). Called once, before the kit is registered.
    virtual void Init();
    bool IsInitialized() const { return initialized_; }

    virtual int RecordEstimateSize() const = 0;
    virtual int MaxRecordCount() const = 0;
    virtual std::string CombineBatch(const std::vector<std::string>& records) = 0;
    virtual std::optional<std::map<std::string, std::string>> RequestHeaderDict() const = 0;
    virtual std::string Url() const = 0;
    virtual std::string Key() const = 0;
    virtual bool ShouldRecord() const = 0;
    virtual int BatchCount() const = 0;

    // The endpoint when the kit may send: a permitted address and a valid key. A kit given an
    // address with a bad key or a refused address logs one error line and stays offline.
    std::optional<SLEndpoint> Endpoint();
    // BatchCount, or 20 (one error line) when it is not above 0.
    int EffectiveBatchCount();

    FileRecordQueue* Recorder() const { return _Recorder.get(); }

protected:
    std::unique_ptr<FileRecordQueue> _Recorder;

private:
    void CutBatch(int count, const OnBatchUploadCallback& callback);

    bool initialized_ = false;
    bool offlineLogged_ = false;
    bool batchCountLogged_ = false;
};

}  // namespace sol
