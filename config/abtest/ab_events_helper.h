#pragma once
// Turns A/B actions into records that carry the player's applied variants. Until the
// configuration service has finished starting, actions are held back in memory (an app action
// of the same name keeps the later value); the confirmation of the assignment
// (UpdateAppliedFeatures) sends them, with the variants known then.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/abtest/ab_action_kit.h"
#include "config/abtest/ab_models.h"
#include "config/quillon/quillon_types.h"
#include "foundation/singleton.h"

namespace sol {

struct FeatureActionInfo {
    std::string FeatureId;
    std::string FeatureType;
    std::string CombId;
    std::string FeatureActionName;
    AbActionValue ActionValue;
};

class AbEventsHelper : public Singleton<AbEventsHelper> {
public:
    void UpdateSessionId(std::optional<std::string> sessionId) { _sessionId = std::move(sessionId); }
    void SetKit(std::shared_ptr<AbActionKit> kit) { _kit = std::move(kit); }

    void AddAppAction(const std::string& name, const AbActionValue& value);
    void AddFeatureAction(const std::string& featureId, const std::string& name, const AbActionValue& value);
    // Stores the applied combinations and assignment, then sends everything held back.
    void UpdateAppliedFeatures(std::vector<std::string> combIdList, FeatureList appliedFeatures);

    std::string GetEventId() const;
    // Local ms plus the stored server offset ("ServerLocalTimeStamp").
    std::int64_t GetFixedTimestamp() const;
    // The stored running count plus one, stored back.
    int GetActionCount() const;

    std::size_t HeldBackCount() const { return _tempAppActions.size() + _tempFeatureActions.size(); }
    const std::vector<std::string>& CombIdList() const { return _combIdList; }

private:
    void RecordAppAction(const std::string& name, const AbActionValue& value);
    void RecordFeatureAction(const std::string& featureId, const std::string& name,
                             const AbActionValue& value);
    OrderedJson CommonMembers(const std::string& name, const AbActionValue& value) const;

    std::optional<std::string> _sessionId;
    std::vector<std::string> _combIdList;
    FeatureList _appliedFeaturesDict;
    std::vector<std::pair<std::string, AbActionValue>> _tempAppActions;
    std::vector<FeatureActionInfo> _tempFeatureActions;
    std::shared_ptr<AbActionKit> _kit;
};

}  // namespace sol
