/*
 * Serves configuration rows and the downloader's records through one replaceable source kept in
 * the process state. The default source takes configuration tables from KPQuillon and remote
 * bundle records from the user database, whose connection it looks up again on each call. With
 * that database closed, the single lookup reports no record, while listing and writing throw.
 */
#include "resources/res_tables.h"

#include <stdexcept>

#include "config/db/table_mapping.h"
#include "config/quillon/kp_quillon.h"
#include "core/player/user_data_db.h"
#include "engine/core/process_state.h"

namespace sol {
namespace {

class QuillonResTables final : public IResTables {
public:
    std::vector<ResModel> ResRows() override { return KPQuillon::GetTableEnumerable<ResModel>(); }
    std::vector<BundleModel> BundleRows() override { return KPQuillon::GetTableEnumerable<BundleModel>(); }
    std::vector<ResCacheModel> ResCacheRows() override {
        return KPQuillon::GetTableEnumerable<ResCacheModel>();
    }
    // The downloader's rows live in the user database; before it is open nothing is downloaded.
    std::optional<RemoteResModel> FindRemoteRes(int bundleId) override {
        auto& db = UserDataDB::Instance();
        auto connection = db.IsInitialised() ? db.Connection() : nullptr;
        if (!connection) return std::nullopt;
        return TableMapping<RemoteResModel>::Find(*connection, SqlValue(static_cast<std::int64_t>(bundleId)));
    }
    int RemoteResSwitch() override { return KPQuillon::GameConfigIntValue("remote_res_switch", 0); }
    bool IsConfigReady() override { return KPQuillon::IsInitializeFinished(); }

    std::vector<RemoteResModel> AllRemoteRes() override { return TableMapping<RemoteResModel>::List(Db()); }
    int InsertRemoteRes(const RemoteResModel& row) override {
        // Insert gets a local copy, so whatever it does to the row stays out of the caller's
        // object.
        RemoteResModel copy = row;
        return TableMapping<RemoteResModel>::Insert(Db(), copy);
    }
    int UpdateRemoteRes(const RemoteResModel& row) override {
        const std::string& t = TableMapping<RemoteResModel>::TableName();
        // Values bind by position: the four SET columns in order, then bundleId for the WHERE, so
        // a new column must be added at the same place in both lists. An unknown bundleId changes
        // no row and gives 0.
        return Db().Execute("UPDATE " + QuoteIdent(t) +
                                " SET \"priority\" = ?, \"path\" = ?, \"hash\" = ?, \"count\" = ? "
                                "WHERE \"bundleId\" = ?",
                            {SqlValue(static_cast<std::int64_t>(row.priority)), TextValue(row.path),
                             TextValue(row.hash), SqlValue(static_cast<std::int64_t>(row.count)),
                             SqlValue(static_cast<std::int64_t>(row.bundleId))});
    }
    int DeleteRemoteRes(int bundleId) override {
        return TableMapping<RemoteResModel>::Delete(Db(), SqlValue(static_cast<std::int64_t>(bundleId)));
    }

private:
    // Callers use the reference within one call and do not keep it, so a later reopening is picked
    // up.
    static SQLiteConnection& Db() {
        auto& db = UserDataDB::Instance();
        auto connection = db.IsInitialised() ? db.Connection() : nullptr;
        if (!connection) throw std::runtime_error("the user database is not open");
        return *connection;
    }
};

struct ResTablesSlot {
    std::shared_ptr<IResTables> current;
};
std::shared_ptr<IResTables>& Current() { return engine::ProcessState::Get<ResTablesSlot>().current; }

}  // namespace

// Built on first use, so a source set earlier is kept. The slot shares ownership of the source,
// and Set drops that share: do not hold the returned reference across a Set.
IResTables& ResTables::Get() {
    if (!Current()) Current() = std::make_shared<QuillonResTables>();
    return *Current();
}

void ResTables::Set(std::shared_ptr<IResTables> tables) { Current() = std::move(tables); }

}  // namespace sol
