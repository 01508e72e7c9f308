#pragma once
// Shows the animated overlay some backgrounds carry: a prepared object with its own canvas, drawn
// on the background effect layer (or the preview's top layer), until the background changes.
#include <map>
#include <string>

#include "config/rows/config_rows.h"
#include "effects/impact_globals.h"
#include "engine/assets/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class Node;
}

namespace sol {

// The overlay's own canvas: which sorting layer the whole object draws on. On a layer with a live
// host the object is moved under the host, so it draws where that layer does.
class EffectCanvas : public engine::Component {
public:
    std::string sortingLayer = "Default";
    void SetSortingLayer(const std::string& layer);
    static void RegisterPrefabType();
};

class AnimManager : public engine::Component {
public:
    void Init() {}
    void AnimPlay(const ImpactModel& row, engine::Node* parent, ImpactShowPlace place);
    void ShowBackgroundAnim(int resId, engine::Node* parent, ImpactShowPlace place);
    void StopBackgroundAnim();

    engine::Node* Instance() const { return instance_.get(); }

private:
    engine::Ref<engine::Node> instance_;
    engine::assets::AssetPtr template_;
    int templateId_ = 0;
    int loadingId_ = 0;
    // The latest show asked for; a stop counts as one too, so a load that arrives after it shows
    // nothing.
    struct Ask {
        int ticket = 0;
        int resId = 0;
        engine::Ref<engine::Node> parent;
        bool hadParent = false;
        ImpactShowPlace place = ImpactShowPlace::ParticleBgLayer;
    };
    Ask latest_;
    int asks_ = 0;
    std::map<int, ImpactModel> rows_;
};

}  // namespace sol
