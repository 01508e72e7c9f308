#pragma once
// The reel of the spin reward as numbers: four icons 325 apart that drift, speed up, turn, slow
// down and come back so that the reward's icon stops in the middle. One Step is one 1/60 s tick;
// the view's controller moves its item objects to these positions.
#include <functional>
#include <vector>

namespace sol {

class SpinReel {
public:
    static constexpr float ITEM_SPACE = 325;
    static constexpr int MAX_ROUND = 5;
    static constexpr float MAX_SPEED = 60;
    static constexpr float MIN_SPEED = 5;
    static constexpr float FAST_UP_SPPED = 0.2f;
    static constexpr float SLOW_DOWN_SPEED = 0.11f;
    static constexpr int MAX_SLOW_ROUND = 3;
    static constexpr float BEFORE_SPIN_SPEED = 1;
    static constexpr float REBACK_DISTANCE = 50;
    static constexpr float REBACK_SPEED = 7;
    static constexpr float BOTTOM_Y = -428;
    static constexpr double kStepSeconds = 1.0 / 60.0;
    static constexpr int kFillers[3] = {1004, 2002, 2004};

    // Reel order of the reward and the fillers: four distinct ids. A filler equal to the reward is
    // replaced by the first spare id not on the reel yet. random01 is uniform in [0, 1).
    static std::vector<int> BuildOrder(int rewardId, const std::vector<int>& spares,
                                       const std::function<float()>& random01);

    void Reset(std::vector<int> animIds, int rewardId);
    // One tick of the idle drift (before the spin) and of the spin.
    void IdleStep();
    void Step();
    void StartSpin(std::function<void()> onFinish);

    const std::vector<int>& AnimIds() const { return animIds_; }
    const std::vector<float>& Ys() const { return ys_; }
    float TopY() const { return static_cast<float>(animIds_.size()) * ITEM_SPACE + BOTTOM_Y; }
    bool IsRotating() const { return isRotating_; }
    bool IsIdle() const { return isRotateBeforeSpin_; }
    int CurRound() const { return curRound_; }
    int SlowRoundTimes() const { return slowRoundTimes_; }
    float Speed() const { return speed_; }
    // Y of the reward's item (the first item carrying it).
    float RewardY() const;

private:
    void PlaceAboveSuccessor(int wrapped);

    std::vector<int> animIds_;
    std::vector<float> ys_;
    int animId_ = 0;
    float speed_ = 0;
    int curRound_ = 0;
    int slowRoundTimes_ = 0;
    float lastY_ = 0;
    bool isRotating_ = false;
    bool isRotateBeforeSpin_ = false;
    bool needReback_ = false;
    std::function<void()> onFinish_;
};

}  // namespace sol
