#pragma once
// A win animation: created by the win-animation manager for one game, played once, dropped. Its
// routines and tweens run on the manager (the host), so the manager can stop them all at once.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/asset.h"

#include "engine/routines/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "table/table_services.h"

namespace sol {

class IWinAnim {
public:
    virtual ~IWinAnim() = default;
    virtual engine::RoutineHandle Play(const WinPiles& piles, int animId, std::function<void()> onEnd,
                                       int resId, engine::Component* host) = 0;
    virtual engine::RoutineHandle Finish(engine::Component* host) = 0;
    // An animation without an end of its own ends when its fade-out is over.
    virtual bool EndsOnFadeOut() const { return false; }
};

class WinAnimBase : public IWinAnim {
public:
    static constexpr float FadeSeconds = 0.4f;

    // Where the animations' assets come from: the resource manager unless a test or a tool set
    // another. The callback gets none for a resource that does not load.
    using AssetCallback = std::function<void(engine::assets::AssetPtr)>;
    using AssetSource = std::function<void(int resId, engine::assets::AssetType type, AssetCallback done)>;
    static void SetAssetSource(AssetSource source);
    static void RequestAsset(int resId, engine::assets::AssetType type, AssetCallback done);
    // A JSON document from a text asset; none (logged) when it is missing or does not parse.
    static std::optional<nlohmann::json> ParseParams(const engine::assets::AssetPtr& asset, int resId);
    // Clears the table's card-result particles before an animation covers the table.
    static void RemoveCardResultParticles(engine::Node* tableRoot);

    engine::RoutineHandle Play(const WinPiles& piles, int animId, std::function<void()> onEnd, int resId,
                               engine::Component* host) override;
    engine::RoutineHandle Finish(engine::Component* host) override;

    // Runs the end action when one is set.
    void InvokeEnd();

    WinPiles piles;
    std::function<void()> onEnd;
    int animId = 0;

protected:
    // Load callbacks hold this: an animation dropped before its asset arrives is left alone.
    std::weak_ptr<int> Life() const { return life_; }
    // Waits frame by frame for the parameter document of `resId` (none when it failed to load).
    engine::Routine LoadParams(int resId, std::shared_ptr<std::optional<nlohmann::json>> out);

    virtual engine::Routine PlayRoutine(engine::Node* hostTransform, int resId, engine::Component* host) = 0;
    virtual engine::Routine FadeOut(engine::Node* hostTransform, engine::Component* host);
    virtual void OnFadedOut() {}

private:
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace sol
