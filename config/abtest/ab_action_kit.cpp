#include "config/abtest/ab_action_kit.h"

#include <filesystem>
#include <fstream>

#include "config/abtest/ab_request_params.h"
#include "config/abtest/ab_test_utils.h"
#include "config/quillon/quillon_types.h"
#include "engine/platform/paths.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/time/kpf_time_utils.h"
#include "foundation/utils/kp_utils.h"
#include "foundation/utils/kp_value_utils.h"

namespace sol {
namespace {

// Holds the one pipeline of the process. Being local to the function, it is built on first use, so
// callers do not depend on the order in which statics are set up.
std::shared_ptr<IAbRecordPipeline>& Slot() {
    static std::shared_ptr<IAbRecordPipeline> pipeline;
    return pipeline;
}

// Writes on a single line, which the JSON-lines file relies on. Bytes that are not valid UTF-8 are
// replaced; the default handler would throw on them.
std::string Dump(const OrderedJson& json) {
    return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace

std::string AbRecordLogTime() {
    return KPValueUtils::DateTimeToString(KPFTimeUtils::GetUtcNowDateTime(), "yyyy-MM-dd'T'HH:mm:ss'Z'");
}

void AbActionKit::Init() {
    // Inner lists that are pairs starting with a string are read as members of an object, not as
    // arrays.
    _abTestCommonHeader = OrderedJson{{"AbtestProperty", AbRequestParams::GetAbtestProperty()},
                                      {"DeviceProperty", AbRequestParams::GetDeviceProperty()},
                                      {"AppProperty", AbRequestParams::GetAppProperty()},
                                      {"UserProperty", AbRequestParams::GetActionUserProperty()},
                                      {"AbeventMeta", OrderedJson::object()}};
}

std::string AbActionKit::CombineBatch(const std::vector<std::string>& records) const {
    OrderedJson batch = _abTestCommonHeader;
    OrderedJson actions = OrderedJson::array();
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        auto stored = OrderedJson::parse(*it, nullptr, false);
        // Points into `stored`, so the content must be copied before `stored` goes out of scope at
        // the end of the pass. Text that fails to parse is not an object and leaves this null.
        const OrderedJson* content = nullptr;
        if (stored.is_object())
            if (auto c = stored.find("content"); c != stored.end() && c->is_object()) content = &*c;
        if (!content) {
            KPLog::Log("sumpline-这一条有问题:" + *it);
            continue;
        }
        OrderedJson action = *content;
        // The id given when the record was stored, so a batch cut again after a kill is known.
        action["event_id"] = stored.value("event_id", KPUtils::NewGuid());
        action["log_time"] = stored.value("logtime", "");
        actions.push_back(std::move(action));
    }
    batch["Actions"] = std::move(actions);
    return Dump(batch);
}

std::string AbActionKit::Url() const { return KPAppCnfManager::GetInstance().AB_Report_Url().value_or(""); }
std::string AbActionKit::Key() const { return KPAppCnfManager::GetInstance().AB_Secret().value_or(""); }
int AbActionKit::BatchCount() const { return KPAppCnfManager::GetInstance().Runtime_Debug() ? 10 : 20; }

void AbActionKit::LogAction(const OrderedJson& record) {
    // Measures the serialized bytes, not characters. A record of exactly kRecordBytes still
    // passes.
    const std::size_t size = Dump(record).size();
    if (size > RemoteLimits::kRecordBytes) {
        AbTestUtils::LogFatal("A/B action record of " + std::to_string(size) + " bytes refused (at most " +
                              std::to_string(RemoteLimits::kRecordBytes) + ")");
        return;
    }
    AbRecordPipeline::Get().AddRecordMsg(ModuleName, record);
}

void AbRecordStandIn::AddKit(std::shared_ptr<AbActionKit> kit) {
    if (!kit) return;
    // std::move is just a cast here; the pointer is moved by the assignment itself, after Id() has
    // been read. A second kit with the same id replaces the first.
    _kits[kit->Id()] = std::move(kit);
}

void AbRecordStandIn::AddRecordMsg(const std::string& moduleName, const OrderedJson& record) {
    auto it = _kits.find(moduleName);
    if (it == _kits.end() || !it->second->ShouldRecord() || it->second->Url().empty()) return;
    const std::filesystem::path file = engine::platform::DataDir() / FileName;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // For a file that does not exist yet this sets ec, so the limit is skipped and the first
    // record creates the file. The size is checked before writing, so the last record accepted may
    // take the file past 33554432 bytes.
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size >= kMaxFileBytes) {
        if (!_fullReported)
            KPLog::LogWarning(std::string(FileName) + " is full; A/B action records are dropped");
        _fullReported = true;
        return;
    }
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << Dump(OrderedJson{{"logtime", AbRecordLogTime()}, {"content", record}}) << '\n';
    // Flushed so that a failed write shows in the stream's state on the next line.
    out.flush();
    if (!out) KPLog::LogWarning(std::string("cannot write ") + FileName);
}

IAbRecordPipeline& AbRecordPipeline::Get() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<AbRecordStandIn>();
    return *slot;
}

void AbRecordPipeline::Set(std::shared_ptr<IAbRecordPipeline> pipeline) { Slot() = std::move(pipeline); }

void AbRecordPipeline::ResetForTests() { Slot().reset(); }

}  // namespace sol
