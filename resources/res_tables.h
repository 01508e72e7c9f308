#pragma once
// The configuration rows the resource code reads, behind one seam so tests can feed rows
// directly. The default source reads the configuration service.
#include <memory>
#include <optional>
#include <vector>

#include "config/rows/config_rows.h"
#include "config/rows/user_rows.h"

namespace sol {

class IResTables {
public:
    virtual ~IResTables() = default;
    // Whole tables in their stored order; empty before the configuration service is ready.
    virtual std::vector<ResModel> ResRows() = 0;
    virtual std::vector<BundleModel> BundleRows() = 0;
    virtual std::vector<ResCacheModel> ResCacheRows() = 0;
    // The downloader's record of a remote bundle, when it has one.
    virtual std::optional<RemoteResModel> FindRemoteRes(int bundleId) = 0;
    // The "remote_res_switch" configuration value (default 0).
    virtual int RemoteResSwitch() = 0;
    // The configuration service has finished its start-up (the tables above are filled).
    virtual bool IsConfigReady() { return true; }

    // The downloader's records in the user database. Each throws on a database error; the writes
    // return the number of rows changed.
    virtual std::vector<RemoteResModel> AllRemoteRes() { return {}; }
    virtual int InsertRemoteRes(const RemoteResModel&) { return 0; }
    virtual int UpdateRemoteRes(const RemoteResModel&) { return 0; }
    virtual int DeleteRemoteRes(int /*bundleId*/) { return 0; }
};

class ResTables {
public:
    static IResTables& Get();
    // Null restores the configuration-service source.
    static void Set(std::shared_ptr<IResTables> tables);
};

}  // namespace sol
