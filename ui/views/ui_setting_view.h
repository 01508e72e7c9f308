#pragma once
// The settings screen (81010): the switches of the rules, sound and hand, and the entries to the
// screens behind it. Which rows show depends on where it was opened (main page, free-play or
// challenge table). Draw three and Vegas change the rules of the running game, so they wait for
// the push window's confirmation and then deal anew; the others act at the tap.
#include <string>

#include "engine/scene/object.h"
#include "ui/ui_base_view.h"

namespace sol {

class SwitchButton;

class UISettingView : public UIBaseView {
public:
    static constexpr const char* kContent = "ScrollView/Viewport/Content/";
    // Confirmation dialog: title, confirm (left) and cancel (right).
    static constexpr int kConfirmTitle = 102020;
    static constexpr int kConfirmText = 101016;
    static constexpr int kCancelText = 101008;
    // The four sample cards of the theme preview: the ace, jack, queen and king of hearts.
    static constexpr int kPreviewCards[4] = {1, 41, 45, 49};

    bool Init() override;
    void OnOpening() override;
    void OnOpened() override;
    void OnResume() override;
    void OnBackPressed() override;

    // The entries' taps.
    void OnDrawHandClick();
    void OnVegasClick();
    void OnSoundClick();
    void OnAnimationClick();
    void OnRandomBackgroundClick();
    void OnLeftHandClick();
    void OnThemeClick();
    void OnHowToPlayClick();
    void OnStatisticsClick();
    void OnFeedbackClick();
    void OnInvestigationClick();
    void OnAboutClick();
    void OnQuitClick();
    void OnWinningDealClick();

    // The values shown (kept since creation).
    bool drawOne() const { return drawOne_; }
    bool vegas() const { return vegas_; }
    bool soundOn() const { return sound_; }
    bool leftHand() const { return leftHand_; }

private:
    enum class Rule { DrawThree, Vegas };
    void AskRuleChange(Rule rule);
    void ConfirmRuleChange(Rule rule);
    void CancelRuleChange(Rule rule);
    void ShowSwitch(const char* entry, bool on);
    void RefreshThemePreview();
    void SetShown(const char* entry, bool shown);

    bool drawOne_ = true, vegas_ = false, sound_ = true, animation_ = true, randomBackground_ = false,
         leftHand_ = false;
    // A rule change is asked at most once at a time.
    bool asking_ = false;
};

}  // namespace sol
