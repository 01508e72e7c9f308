#pragma once
// The level bar shared by the win page's ring and the level-up view: runs the bar from the old
// level's ratio to the new one, a fixed step a frame, level by level, and reports each level
// reached, every frame and the end.
#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"

namespace sol {

class UpgradeProgress : public engine::Component {
public:
    enum class ProgressType : int { Circle = 0, Slice = 1 };
    // The frame rate the duration estimate counts with; the bar itself moves per frame.
    static constexpr float EstimateFps = 50.f;

    // The level and experience before and after the win.
    struct Levels {
        int startLevel = 1;
        int startExp = 0;
        int startNeed = 0;
        int endLevel = 1;
        int endExp = 0;
        int endNeed = 0;
        int levelsGained = 0;
        // From the player level manager (kept values) and the user database (stored values).
        static Levels FromPlayer();
    };

    // The bar on this node, added when missing.
    static UpgradeProgress* On(engine::Node* node);
    // Sends the three reports to a view's OnUpgradeOneLevelCallback, OnUpGradeProgressFinishCallback
    // and OnUpgradeProgressLoadingCallback while the view lives.
    template <class View>
    void BindCallbacks(View* view) {
        engine::Ref<View> self(view);
        SetUpgradeOneLevelCallback([self](int level) {
            if (auto* v = self.get()) v->OnUpgradeOneLevelCallback(level);
        });
        SetUpgradeFinishCallback([self](int level) {
            if (auto* v = self.get()) v->OnUpGradeProgressFinishCallback(level);
        });
        SetUpgradeLoadingCallback([self](int level, float p) {
            if (auto* v = self.get()) v->OnUpgradeProgressLoadingCallback(level, p);
        });
    }
    void SetUpgradeOneLevelCallback(std::function<void(int)> cb) { oneLevel_ = std::move(cb); }
    void SetUpgradeFinishCallback(std::function<void(int)> cb) { finish_ = std::move(cb); }
    void SetUpgradeLoadingCallback(std::function<void(int, float)> cb) { loading_ = std::move(cb); }

    // Starts the bar and returns its expected duration in seconds, or -1.
    float StartProgress(engine::Image* image, float speed, ProgressType type);
    float StartProgress(engine::Image* image, float speed, ProgressType type, const Levels& levels);
    // The position jumps to the end ratio when already on the end level, else to 1.
    void SkipAnim();
    // One frame of the bar (the engine's per-frame step calls it).
    void Step();
    void Update() override { Step(); }

    bool IsRunning() const { return running_; }
    float Position() const { return position_; }
    float EndPosition() const { return endPosition_; }
    int CurrentLevel() const { return currentLevel_; }
    int EndLevel() const { return endLevel_; }
    float FullBarSeconds() const { return fullBarSeconds_; }

    static float _getMax1(float x) { return x < 1.f ? x : 1.f; }

private:
    void _setValue(float position);

    bool running_ = false;
    engine::Ref<engine::Image> image_;
    float speed_ = 0;
    float position_ = 0;
    float endPosition_ = 0;
    int currentLevel_ = 0;
    int endLevel_ = 0;
    std::function<void(int)> oneLevel_;
    std::function<void(int)> finish_;
    std::function<void(int, float)> loading_;
    float fullBarSeconds_ = 0;
    ProgressType type_ = ProgressType::Circle;
};

}  // namespace sol
