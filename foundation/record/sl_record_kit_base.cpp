#include "foundation/record/sl_record_kit_base.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/net/http.h"
#include "foundation/app_cnf/kp_crypto_manager.h"
#include "foundation/log/kp_log.h"
#include "foundation/record/sl_utils.h"
#include "foundation/utils/kp_utils.h"

namespace sol {

std::string SLRecordItem::ToJson() const {
    nlohmann::ordered_json j;
    j["logtime"] = logtime;
    j["content"] = content;
    j["event_id"] = event_id;
    return SLUtils::Dump(j);
}

std::optional<SLRecordItem> SLRecordItem::FromJson(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto logtime = j.find("logtime");
    auto content = j.find("content");
    if (logtime == j.end() || !logtime->is_string() || content == j.end() || !content->is_string())
        return std::nullopt;
    SLRecordItem item{logtime->get<std::string>(), content->get<std::string>(), {}};
    if (auto id = j.find("event_id"); id != j.end() && id->is_string())
        item.event_id = id->get<std::string>();
    return item;
}

void SLRecordKitBase::Init() {
    initialized_ = true;
    try {
        _Recorder = std::make_unique<FileRecordQueue>(SLUtils::GetFileRecordPath(Id()), RecordEstimateSize(),
                                                      MaxRecordCount());
    } catch (const std::exception& e) {
        engine::LogError(std::string("temp_error SLRecordKitBase.Init:") + e.what());
    }
}

std::optional<SLEndpoint> SLRecordKitBase::Endpoint() {
    std::string url = Url();
    if (url.empty()) return std::nullopt;
    std::string key = Key();
    std::string why;
    if (!KPCryptoManager::IsValidKey(key)) why = "its key is not 16 ASCII characters";
    else if (!engine::net::Http::IsAllowedUrl(url, &why)) why = "its address is refused: " + why;
    if (!why.empty()) {
        if (!offlineLogged_) engine::LogError("temp_error sumpline-" + Id() + " stays offline: " + why);
        offlineLogged_ = true;
        return std::nullopt;
    }
    SLEndpoint endpoint{std::move(url), std::move(key), {}};
    if (auto headers = RequestHeaderDict()) endpoint.headers = std::move(*headers);
    return endpoint;
}

int SLRecordKitBase::EffectiveBatchCount() {
    const int count = BatchCount();
    if (count > 0) return count;
    if (!batchCountLogged_)
        engine::LogError("temp_error sumpline-" + Id() + " batch count " + std::to_string(count) +
                         " is not above 0; " + std::to_string(kDefaultBatchCount) + " it is");
    batchCountLogged_ = true;
    return kDefaultBatchCount;
}

void SLRecordKitBase::AddRecord(const std::string& content, const OnBatchUploadCallback& callback) {
    if (!ShouldRecord() || !_Recorder) return;
    try {
        SLRecordItem item{SLUtils::UtcNowText(), content, KPUtils::NewGuid()};
        const int held = _Recorder->RecordCount();
        _Recorder->WriteRecord(item.ToJson());
        KPLog::Log(FormatComposite("sumpline-{0} 加入：, {1}", {Id(), std::to_string(held + 1)}));
        if (!Endpoint()) return;
        const int batch = EffectiveBatchCount();
        if (held + 1 < batch) return;
        CutBatch(batch, callback);
    } catch (const std::exception& e) {
        engine::LogError(std::string("temp_error SLRecordKitBase.AddRecord:") + e.what());
    }
}

void SLRecordKitBase::UploadImmediately(const OnBatchUploadCallback& callback) {
    if (!ShouldRecord() || !_Recorder) return;
    try {
        if (!Endpoint()) return;
        const int held = _Recorder->RecordCount();
        if (held < 1) return;
        CutBatch(held, callback);
    } catch (const std::exception& e) {
        engine::LogError(std::string("temp_error SLRecordKitBase.UploadImmediately:") + e.what());
    }
}

bool SLRecordKitBase::CutPendingBatch(const OnBatchUploadCallback& callback) {
    if (!ShouldRecord() || !_Recorder) return false;
    try {
        if (!Endpoint()) return false;
        const int batch = EffectiveBatchCount();
        if (_Recorder->RecordCount() < batch) return false;
        CutBatch(batch, callback);
        return true;
    } catch (const std::exception& e) {
        engine::LogError(std::string("temp_error SLRecordKitBase.AddRecord:") + e.what());
        return false;
    }
}

void SLRecordKitBase::CutBatch(int count, const OnBatchUploadCallback& callback) {
    // The batch is queued for upload before its records leave the ring, in one holding of the
    // ring's lock: a crash in between sends it twice (with the same event ids), never not at all.
    const int taken = _Recorder->FetchAndRemove(count, [&](const std::vector<std::string>& records) -> int {
        KPLog::Log(FormatComposite("sumpline-{0} 读取：, {1}", {Id(), std::to_string(records.size())}));
        std::string batch = CombineBatch(records);
        if (batch.empty()) return static_cast<int>(records.size());  // nothing in them can be sent
        return callback(Id(), batch) ? static_cast<int>(records.size()) : 0;
    });
    if (taken == 0 && _Recorder->RecordCount() == 0) KPLog::Log("sumpline-" + Id() + " 读取：, 异常");
}

}  // namespace sol
