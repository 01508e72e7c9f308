/*
 * Turns stored records into upload text. CombineRecords reads the stored strings back through
 * SLRecordItem, gathers their contents in one array beside the head's members and lets Dump
 * serialize the result. That text is plain; GetEncryptContent is a separate step. No state is kept
 * between calls.
 */
#include "foundation/record/sl_utils.h"

#include "foundation/app_cnf/kp_crypto_manager.h"
#include "foundation/log/kp_log.h"
#include "foundation/record/sl_record_kit_base.h"
#include "foundation/time/kpf_time_utils.h"
#include "foundation/utils/kp_file_util.h"
#include "foundation/utils/kp_utils.h"
#include "foundation/utils/kp_value_utils.h"

namespace sol {

std::filesystem::path SLUtils::GetFileRecordPath(const std::string& name) {
    std::filesystem::path folder = std::filesystem::path(KPFileUtil::RootPersistentDataPath()) / "SLFileLog";
    std::error_code ec;
    // The error code overload does not throw when the folder cannot be made; the path is returned
    // either way, so such a failure shows only when the file is used.
    std::filesystem::create_directories(folder, ec);
    return folder / (name + ".data");
}

std::string SLUtils::CombineRecords(const nlohmann::ordered_json& head, const std::string& batchKey,
                                    const std::vector<std::string>& records) {
    nlohmann::ordered_json batch = head.is_object() ? head : nlohmann::ordered_json::object();
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        auto item = SLRecordItem::FromJson(*it);
        nlohmann::ordered_json content;
        // Bad text gives a discarded value instead of an exception; that is not an object, so the
        // test below skips it like an unreadable record.
        if (item) content = nlohmann::ordered_json::parse(item->content, nullptr, false);
        if (!item || !content.is_object()) {
            KPLog::Log("sumpline-这一条有问题:" + (item ? item->content : *it));
            continue;
        }
        // A record stored without an id gets a new one here, so combining it twice gives two
        // different ids.
        content["event_id"] = item->event_id.empty() ? KPUtils::NewGuid() : item->event_id;
        content["log_time"] = item->logtime;
        events.push_back(std::move(content));
    }
    batch[batchKey] = std::move(events);
    return Dump(batch);
}

std::string SLUtils::GetEncryptContent(std::string_view content, std::string_view key) {
    return KPCryptoManager::ToBase64(KPCryptoManager(key).Encrypt(content));
}

std::string SLUtils::UtcNowText() {
    return KPValueUtils::DateTimeToString(KPFTimeUtils::GetUtcNowDateTime(), "yyyy-MM-dd'T'HH:mm:ss'Z'");
}

std::string SLUtils::Dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace sol
