#include "resources/update_mgr.h"

#include <exception>

#include "foundation/log/kp_log.h"
#include "resources/res_tables.h"

namespace sol {
namespace {

constexpr int kGameDomain = KPErrorDomain::HandledExeption;

std::optional<ResModel> FindRes(int id) {
  for (auto& r : ResTables::Get().ResRows())
    if (r.id == id) return r;
  return std::nullopt;
}

std::optional<BundleModel> FindBundle(int id) {
  for (auto& b : ResTables::Get().BundleRows())
    if (b.id == id) return b;
  return std::nullopt;
}

bool InApp(int locate) { return locate == 0 || locate == 1; }

}  // namespace

bool UpdateMgr::IsRemoteResDownloaded(int resId) {
  try {
    auto row = FindRes(resId);
    if (!row) return false;
    if (row->bundle < 0) return true;
    return IsRemoteBundleDownloaded(row->bundle);
  } catch (const std::exception& e) {
    KPLog::LogFatal(kGameDomain, e.what());
    return false;
  }
}

bool UpdateMgr::IsRemoteBundleDownloaded(int bundleId) {
  try {
    auto row = FindBundle(bundleId);
    if (!row) return false;
    if (InApp(row->locate)) return true;
    if (ResTables::Get().RemoteResSwitch() != 1) return false;
    auto remote = ResTables::Get().FindRemoteRes(bundleId);
    return remote && remote->hash == row->hash && remote->count < 0;
  } catch (const std::exception& e) {
    KPLog::LogFatal(kGameDomain, e.what());
    return true;
  }
}

bool UpdateMgr::IsLocalRes(int resId) {
  try {
    auto row = FindRes(resId);
    if (row && row->bundle >= 0) return IsLocalBundle(row->bundle);
    return true;
  } catch (const std::exception& e) {
    KPLog::LogFatal(kGameDomain, e.what());
    return true;
  }
}

bool UpdateMgr::IsLocalBundle(int bundleId) {
  try {
    auto row = FindBundle(bundleId);
    if (!row) return true;
    return InApp(row->locate);
  } catch (const std::exception& e) {
    KPLog::LogFatal(kGameDomain, e.what());
    return true;
  }
}

}  // namespace sol
