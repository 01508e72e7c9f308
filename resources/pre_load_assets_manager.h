#pragma once
// Fills the assets cache ahead of use: a start-up group that the mode switch waits for (at
// most startUpTimeoutSeconds), then a second group loaded without waiting.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/routines/routine.h"
#include "engine/scene/component.h"

namespace sol {

using PreloadEntry = std::pair<int, engine::assets::AssetType>;

class PreLoadAssetsManager : public engine::Component {
public:
    // Extra start-up entries from other modules (the audio manager's effect, the login rewards'
    // list). Until those modules register theirs, the audio manager's resource 82102 stands in.
    using ExtraListSource = std::function<std::vector<PreloadEntry>()>;
    static void SetExtraPreloadSource(ExtraListSource source);

    ~PreLoadAssetsManager() override;

    // The caller co_awaits it.
    engine::Routine CacheResOnStartUp();
    void CacheResOnPlayingBegin();

    std::vector<PreloadEntry> BuildStartUpList();
    std::vector<PreloadEntry> GetExtraPreloadList();
    std::string DescribeMissingResIds(const std::vector<PreloadEntry>& list) const;

    bool startUpStarted = false;
    int startUpTotalCount = 0;
    int startUpAnsweredCount = 0;
    bool startUpTimedOut = false;
    int startUpTimeoutSeconds = 15;
    bool playingBeginStarted = false;

private:
    void OnStartUpAssetAnswered(engine::assets::AssetPtr asset);
    engine::Routine StartUpLoad(std::vector<PreloadEntry> list);
    engine::Routine StartUpTimeout();
    engine::Routine PlayingBeginLoad(std::vector<int> ids);
};

}  // namespace sol
