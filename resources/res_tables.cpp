#include "resources/res_tables.h"

#include "config/quillon/kp_quillon.h"

namespace sol {
namespace {

class QuillonResTables final : public IResTables {
 public:
  std::vector<ResModel> ResRows() override { return KPQuillon::GetTableEnumerable<ResModel>(); }
  std::vector<BundleModel> BundleRows() override { return KPQuillon::GetTableEnumerable<BundleModel>(); }
  std::vector<ResCacheModel> ResCacheRows() override { return KPQuillon::GetTableEnumerable<ResCacheModel>(); }
  // No remote bundle has been downloaded until the remote-resource updater keeps its rows.
  std::optional<RemoteResModel> FindRemoteRes(int) override { return std::nullopt; }
  int RemoteResSwitch() override { return KPQuillon::GameConfigIntValue("remote_res_switch", 0); }
};

std::shared_ptr<IResTables>& Current() {
  static std::shared_ptr<IResTables> current;
  return current;
}

}  // namespace

IResTables& ResTables::Get() {
  if (!Current()) Current() = std::make_shared<QuillonResTables>();
  return *Current();
}

void ResTables::Set(std::shared_ptr<IResTables> tables) { Current() = std::move(tables); }

}  // namespace sol
