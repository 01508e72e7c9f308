#pragma once
// One-time data migrations between app versions. A set (KPUpgradeHelper) is an ordered list of
// steps with an optional step before and after. The framework preferences remember how far each
// set came, so a step that succeeded never runs again, a step that threw runs again at the next
// start, the pre and post steps run once per game version, and a player who installed this
// version fresh runs no step at all. Progress reaches the disk before the next step starts.
//
// Steps are only ever appended to a set: their index is their identity in the stored progress.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/singleton.h"

namespace sol {

class KPUpgradeHelper {
public:
    using Action = std::function<void()>;
    static constexpr const char* UPGRADE_CONST = "UpgradeVersion";

    virtual ~KPUpgradeHelper() = default;
    // The set's name, part of its preference keys.
    virtual std::string GetIdentify() const = 0;
    virtual std::vector<Action> GetUpgradeActions() const = 0;
    virtual Action GetPreUpgrade() const { return {}; }
    virtual Action GetPostUpgrade() const { return {}; }

    // Runs what is due; a step that throws is logged fatal and ends the run (nothing after it).
    void Upgrade();

    // The preference keys of a set named `name`.
    static std::string PreKey(const std::string& name) { return name + "Pre"; }
    static std::string ProgressKey(const std::string& name) { return UPGRADE_CONST + name; }
    static std::string PostKey(const std::string& name) { return name + "Post"; }
};

class KPUpgradeMgr : public Singleton<KPUpgradeMgr> {
public:
    using UpgradeList = std::vector<std::shared_ptr<KPUpgradeHelper>>;

    // Runs each set in order; one that throws is logged fatal and the next runs. Then
    // onUpgradeFinished.
    void StartUpgrade(const UpgradeList& upgradeList);

    std::function<void()> onUpgradeFinished;
};

// The game's own sets (one, with no step yet). The first change to stored data appends a step to
// it.
KPUpgradeMgr::UpgradeList SolitaireUpgradeSets();

}  // namespace sol
