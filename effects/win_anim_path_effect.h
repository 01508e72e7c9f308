#pragma once
// Win animation type 4: the foundation cards leave one after another, fly to where an invisible
// head is on a Bezier path and then travel along it while the head races ahead.
#include <array>
#include <optional>
#include <vector>

#include "effects/win_anim_base.h"
#include "effects/win_anim_params.h"
#include "engine/anim/bezier_path.h"

namespace sol {

class WinAnimPathEffect;

// On the head object: advances the head and the cards on the path every frame.
class WinAnim04Update : public engine::Component {
public:
    void SetWinAnim04Update(WinAnimPathEffect* anim) { anim_ = anim; }
    void Update() override;
    // The frame's work for `seconds` (Update passes the frame time).
    void Step(float seconds);

private:
    WinAnimPathEffect* anim_ = nullptr;
};

class WinAnimPathEffect : public WinAnimBase {
public:
    static constexpr int Slots = 52;

    engine::Vec2 GetPathPoint(float distance) const;
    void EndOnce();
    void DestroyPathObjects();

    // What WinAnim04Update reads and moves.
    const std::vector<int>& LaunchList() const { return launch_; }
    bool OnPath(int slot) const { return onPath_[static_cast<size_t>(slot)]; }
    float& Distance(int slot) { return distance_[static_cast<size_t>(slot)]; }
    engine::Node* Card(int slot) const { return cards_[static_cast<size_t>(slot)]; }
    bool HeadStarted() const { return headStarted_; }
    float& HeadDistance() { return headDistance_; }
    engine::Node* Head() const { return head_; }
    const Effect04Params& Params() const { return params_; }
    bool Loaded() const { return loaded_; }

protected:
    engine::Routine PlayRoutine(engine::Node* hostTransform, int resId, engine::Component* host) override;
    void OnFadedOut() override;

private:
    Effect04Params params_;
    bool loaded_ = false;
    std::optional<engine::BezierPath> path_;
    engine::Node* pathObj_ = nullptr;
    engine::Node* head_ = nullptr;
    float headDistance_ = 0;
    bool headStarted_ = false;
    bool ended_ = false;
    std::vector<int> launch_;
    std::array<engine::Node*, Slots> cards_{};
    std::array<bool, Slots> onPath_{};
    std::array<float, Slots> distance_{};
};

}  // namespace sol
