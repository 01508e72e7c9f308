#include "rewards/spin_reel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sol {

std::vector<int> SpinReel::BuildOrder(int rewardId, const std::vector<int>& spares,
                                      const std::function<float()>& random01) {
    std::vector<int> pool = {rewardId};
    auto taken = [&](int id) { return std::find(pool.begin(), pool.end(), id) != pool.end(); };
    for (int f : kFillers)
        if (!taken(f)) pool.push_back(f);
    for (int s : spares)
        if (pool.size() < 4 && s > 0 && !taken(s)) pool.push_back(s);
    std::vector<int> order;
    while (!pool.empty()) {
        const float r = std::clamp(random01 ? random01() : 0.f, 0.f, 0.999999f);
        const size_t i = std::min(pool.size() - 1, static_cast<size_t>(std::floor(r * pool.size())));
        order.push_back(pool[i]);
        pool.erase(pool.begin() + static_cast<long>(i));
    }
    return order;
}

void SpinReel::Reset(std::vector<int> animIds, int rewardId) {
    animIds_ = std::move(animIds);
    animId_ = rewardId;
    ys_.clear();
    for (size_t i = 0; i < animIds_.size(); ++i)
        ys_.push_back(-ITEM_SPACE + ITEM_SPACE * static_cast<float>(i));
    speed_ = 0;
    curRound_ = 0;
    slowRoundTimes_ = 0;
    lastY_ = RewardY();
    isRotating_ = false;
    isRotateBeforeSpin_ = true;
    needReback_ = false;
    onFinish_ = nullptr;
}

float SpinReel::RewardY() const {
    for (size_t i = 0; i < animIds_.size(); ++i)
        if (animIds_[i] == animId_) return ys_[i];
    return 0;
}

void SpinReel::PlaceAboveSuccessor(int wrapped) {
    const size_t n = ys_.size();
    ys_[wrapped] = ys_[(wrapped + 1) % n] + static_cast<float>(n - 1) * ITEM_SPACE;
}

void SpinReel::IdleStep() {
    if (!isRotateBeforeSpin_) return;
    int wrapped = -1;
    for (size_t i = 0; i < ys_.size(); ++i) {
        ys_[i] -= BEFORE_SPIN_SPEED;
        if (ys_[i] < BOTTOM_Y) {
            ys_[i] = TopY();
            wrapped = static_cast<int>(i);
        }
    }
    if (wrapped >= 0) PlaceAboveSuccessor(wrapped);
}

void SpinReel::StartSpin(std::function<void()> onFinish) {
    if (isRotating_) return;
    onFinish_ = std::move(onFinish);
    isRotateBeforeSpin_ = false;
    isRotating_ = true;
}

void SpinReel::Step() {
    if (!isRotating_) return;
    int wrapped = -1;
    bool startReback = false;
    bool finished = false;
    for (size_t i = 0; i < ys_.size(); ++i) {
        const bool reward = animIds_[i] == animId_;
        float y = ys_[i] - speed_;
        if (y < BOTTOM_Y) {
            y = TopY();
            wrapped = static_cast<int>(i);
            if (reward) ++curRound_;
        }
        if (curRound_ <= MAX_ROUND - 1) {
            speed_ = std::min(MAX_SPEED, speed_ + FAST_UP_SPPED);
        } else if (needReback_) {
            y = ys_[i] + REBACK_SPEED;
            if (reward && isRotating_ && lastY_ <= 0 && y >= 0) {
                isRotating_ = false;
                finished = true;
            }
        } else {
            speed_ = std::max(MIN_SPEED, speed_ - SLOW_DOWN_SPEED);
            if (reward && lastY_ >= -REBACK_DISTANCE && y <= -REBACK_DISTANCE) {
                ++slowRoundTimes_;
                if (slowRoundTimes_ > MAX_SLOW_ROUND - 1) startReback = true;
            }
        }
        if (reward) lastY_ = y;
        ys_[i] = y;
    }
    if (startReback) needReback_ = true;
    if (wrapped >= 0) PlaceAboveSuccessor(wrapped);
    if (finished)
        if (auto done = std::exchange(onFinish_, nullptr)) done();
}

}  // namespace sol
