/*
 * Turns an experience gain into a moving bar. StartProgress checks the ratios and fills the state
 * that Step then advances once per frame, while SkipAnim only edits that state and leaves drawing
 * and reporting to the next Step. Callbacks must be set before StartProgress, because a start that
 * can't run reports its finish from inside the call.
 */
#include "ui/views/upgrade_progress.h"

#include <algorithm>
#include <cmath>

#include "core/player/player_level_manager.h"
#include "core/player/user_data_db.h"
#include "engine/scene/node.h"
#include "engine/ui/slider.h"

namespace sol {
namespace {

// A level without a positive need has no ratio: the caller treats it as broken, not as a division.
float Ratio(int exp, int need) {
    if (need <= 0) return std::nanf("");
    return UpgradeProgress::_getMax1(static_cast<float>(exp) / static_cast<float>(need));
}

// NaN fails every ordering test, so it needs its own check beside the one for negative experience.
bool Broken(float ratio) { return std::isnan(ratio) || ratio < 0.f; }

}  // namespace

UpgradeProgress* UpgradeProgress::On(engine::Node* node) {
    if (!node) return nullptr;
    auto* p = node->GetComponent<UpgradeProgress>();
    return p ? p : node->AddComponent<UpgradeProgress>();
}

// The start comes from the manager and the end from the database, so there is a distance to run
// only while the manager still holds the values from before the win.
UpgradeProgress::Levels UpgradeProgress::Levels::FromPlayer() {
    const PlayerLevelManager& m = PlayerLevelManager::Instance();
    UserDataDB& db = UserDataDB::Instance();
    Levels l;
    l.startLevel = m.Level();
    l.startExp = m.Exp();
    l.startNeed = m.GetLevelExp(l.startLevel);
    l.endLevel = db.GetPlayerLevel();
    l.endExp = db.GetPlayerExp();
    l.endNeed = m.GetLevelExp(l.endLevel);
    l.levelsGained = m.lastLevelGain;
    return l;
}

float UpgradeProgress::StartProgress(engine::Image* image, float speed, ProgressType type) {
    return StartProgress(image, speed, type, Levels::FromPlayer());
}

float UpgradeProgress::StartProgress(engine::Image* image, float speed, ProgressType type,
                                     const Levels& levels) {
    type_ = type;
    image_ = image;
    // Speed is in percent of a bar per frame: speed 1 gives steps of 0.01, and at 50 frames a
    // second a full bar is estimated at 100 / (1 * 50) = 2 seconds.
    speed_ = speed / 100.f;
    fullBarSeconds_ = speed > 0 ? 100.f / (speed * EstimateFps) : 0.f;
    const float start = Ratio(levels.startExp, levels.startNeed);
    const float end = Ratio(levels.endExp, levels.endNeed);
    if (Broken(start) || Broken(end) || speed <= 0) {
        running_ = false;
        if (finish_) finish_(endLevel_);
        return -1.f;
    }
    endPosition_ = end;
    position_ = start;
    _setValue(position_);
    currentLevel_ = levels.startLevel;
    endLevel_ = levels.startLevel + levels.levelsGained;
    const float T = fullBarSeconds_;
    float duration = -1.f;
    if (levels.levelsGained > 0) {
        duration = T * static_cast<float>(levels.levelsGained - 1) + (1.f - start) * T + end * T;
    } else if (start < end) {
        // With a 2 second bar, going from 0.25 to 0.75 on one level gives 1 second. When the ratio
        // does not grow, -1 is returned although the bar is running, and the next Step finishes
        // it.
        duration = (end - start) * T;
    }
    running_ = true;
    return duration;
}

void UpgradeProgress::SkipAnim() { position_ = currentLevel_ == endLevel_ ? endPosition_ : 1.f; }

void UpgradeProgress::Step() {
    if (!running_) return;
    if (currentLevel_ < endLevel_) {
        position_ = _getMax1(position_ + speed_);
        _setValue(position_);
        if (position_ >= 1.f) {
            ++currentLevel_;
            if (oneLevel_) oneLevel_(currentLevel_);
        }
    } else {
        position_ = std::min(endPosition_, position_ + speed_);
        _setValue(position_);
        if (position_ >= endPosition_) {
            // Cleared before the report, so a StartProgress made from inside the finish callback
            // stays running.
            running_ = false;
            if (finish_) finish_(endLevel_);
        }
    }
    // Comes last, so on the final frame the view gets the finish report before this one.
    if (loading_) loading_(currentLevel_, position_);
}

void UpgradeProgress::_setValue(float position) {
    engine::Image* image = image_.get();
    // Without an image the levels still advance and the callbacks still fire.
    if (!image) return;
    if (type_ == ProgressType::Circle) {
        image->fillAmount = position;
    } else if (type_ == ProgressType::Slice) {
        if (auto* s = image->node()->GetComponent<engine::Slider>()) s->SetValue(position, false);
    }
}

}  // namespace sol
