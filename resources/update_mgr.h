#pragma once
// Availability of resources: what ships with the app and which remote bundles have a current
// downloaded copy. The downloads themselves come with the remote-resource updater.
namespace sol {

class UpdateMgr {
 public:
  // The asset of resId can be used now: a packaged asset, or one whose bundle is present.
  static bool IsRemoteResDownloaded(int resId);
  static bool IsRemoteBundleDownloaded(int bundleId);
  static bool IsLocalRes(int resId);
  static bool IsLocalBundle(int bundleId);
};

}  // namespace sol
