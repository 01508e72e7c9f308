#pragma once
// The free-play win page: the result of the game, the best values of its draw and scoring, the
// date and, when the level shows inside the page, the level ring filling with the experience just
// earned. Its two buttons deal the same hand again or a new one once the page has closed.
#include <string>

#include "core/game_define.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/ui_base_view.h"

namespace sol {

class LocalizationText;
class UpgradeProgress;

// What the result labels show, read from the last round row, the statistics and the live data.
struct WinningViewData {
    bool drawOne = true;
    bool vegas = false;
    int titleId = 102023;
    std::string bestScore, bestTime, bestMoves, date;
    std::string curScore, curTime, curMoves;
    static WinningViewData Read();
};

// The panel of the page; it lives on the page's "WinningView" child and is never opened itself.
class UIWinningView : public engine::Component {
public:
    static constexpr float RingSpeed = 1.f;
    static constexpr double LevelEndSeconds = 3.0;
    static constexpr double NoLevelEndSeconds = 1.0;

    void Init();
    void InitDisplay();
    void SetViewData();
    void PlayAnimation();
    void StartUpgradeProgress();
    void OnUpgradeOneLevelCallback(int level);
    void OnUpGradeProgressFinishCallback(int endLevel);
    void OnUpgradeProgressLoadingCallback(int level, float position);
    void BgButtonClick();
    void DeleteAllAnim();
    void OnWinPageViewed();
    void OnWinResultViewed();
    void OnDestroy() override;

    // The light's end scale for a gain at a level that needs `need`.
    static float LightScale(bool levelChanged, int gain, int need);

    // The page sets the animator its clips run on.
    void SetAnimator(engine::Animator* a) { animator_ = a; }
    bool IsLevelChanged() const { return levelChanged_; }
    bool IsSkipped() const { return skipped_; }
    int TapCount() const { return tapCount_; }
    UpgradeProgress* Progress() const { return progress_.get(); }
    engine::Node* SkipMask() const { return skipMask_.get(); }
    engine::Node* LightCircle() const { return lightCircle_.get(); }
    engine::Node* LightBack() const { return lightBack_.get(); }
    engine::Node* LightRound() const { return lightRound_.get(); }
    engine::Node* ParticleProgress() const { return particleProgress_.get(); }
    engine::Image* Ring() const { return upgradeProgress_.get(); }
    engine::Text* Label(const std::string& path) const;
    // Tween sequences of the ring light and the round light (for tests).
    bool HasRingLight() const { return ringLight_.IsActive(); }
    bool HasRoundLight() const { return roundLight_.IsActive(); }

private:
    void SetText(engine::Text* t, const std::string& s) {
        if (t) t->SetText(s);
    }
    void Show(engine::Node* n, bool on) {
        if (n) n->SetActive(on);
    }
    void PlayParticle(engine::Node* n);
    void SetTrigger(const std::string& name);
    void EndRoundStep();

    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Node> skipMask_;
    engine::Ref<engine::Button> skipMaskButton_;
    engine::Ref<LocalizationText> title_;
    engine::Ref<engine::Text> curScore_, curTime_, curMoves_, bestScore_, bestTime_, bestMoves_, date_,
        level_, exp_;
    engine::Ref<engine::Image> upgradeProgress_;
    engine::Ref<engine::Node> lightCircle_, lightBack_, lightRound_;
    engine::Ref<engine::Node> particleProgress_, particleUpgrade1_, particleUpgrade2_, particleUpgrade3_;
    engine::Ref<UpgradeProgress> progress_;
    engine::Sequence ringLight_;
    engine::Sequence roundLight_;
    bool levelChanged_ = false;
    bool skipped_ = false;
    int tapCount_ = 0;
    bool initDone_ = false;
};

class UIWinningPage : public UIBaseView {
public:
    bool Init() override;
    void OnOpening() override;
    void OnOpened() override;
    void OnClosed() override;
    void OnNewDealClick();
    void OnReplayClick();
    UIWinningView* Panel() const { return panel_.get(); }
    // The kind the last button chose; it outlives the page (None before any button in this run).
    static NewGameMode NextGameKind() { return nextKind_; }
    static void ResetForTests() { nextKind_ = NewGameMode::None; }

protected:
    void RegisterAnimationEvents(engine::Animator& animator) override;

private:
    engine::Ref<UIWinningView> panel_;
    engine::Ref<engine::Button> btnReplay_, btnNewDeal_;
    static inline NewGameMode nextKind_ = NewGameMode::None;
};

// The step every win page takes once it has closed: the questionnaire when due, else a gift
// when due, else the next game of `kind` (a close without a choice deals a new hand).
void StartNextGameAfterWin(NewGameMode kind);

}  // namespace sol
