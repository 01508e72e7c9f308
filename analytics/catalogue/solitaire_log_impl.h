#pragma once
// The event catalogue: the one place the game reports what the player sees and does. Each
// operation decides the channels, names and parameters and whether it is sent every time, once
// per installation, once a day or for new users only. It keeps no state: everything is read at
// the call. Main thread. An operation never throws: a failing data source is logged fatally once
// and its events are dropped.
#include <cstdint>
#include <string>

#include "analytics/es/solitaire_es.h"
#include "core/game_define.h"
#include "foundation/singleton.h"
#include "ui/ui_define.h"

namespace sol {

class SolitaireLogImpl : public Singleton<SolitaireLogImpl> {
public:
    // App, launch and sessions.
    void SessionStart(bool isCold);
    void SessionEnd(int64_t submitLocalMs, int64_t durationMs);
    void RecordGameCount_FirstDay();
    void SetNewGameStrategy(int level);
    void PageShow(LogPageName page);
    void OnClickMainPageButton(int entry);
    void AppOpened();
    void AppClosed();
    void PicLoadStarted();
    void PicLoadEnded();
    void InitSuccess();
    void SplashViewed();
    void SplashDisappeared();
    void MainPageViewed();

    // Settings, menus and table dialogs.
    void SettingViewed();
    void SettingDraw3On();
    void SettingDraw3Off();
    void VegaSwitchOn();
    void VegaSwitchOff();
    void SettingThemeClicked();
    void SettingHowToPlayClicked();
    void SettingStatisticsClicked();
    void SettingAboutClicked();
    void SettingFeedbackClicked();
    void SettingQuitClicked();
    void QuitButtonClicked();
    void LeftHandModeSwitched(bool isLeftHandModeOn);
    void OnWinnigDealDone();
    void MenuGameClicked();
    void MenuSettingClicked();
    void MenuHintClicked();
    void MenuUndoClicked();
    void MenuGameViewed();
    void MenuGameNewGameClicked();
    void MenuGameNewReplayGameClicked();
    void OnCheckDeckView();
    void OnCheckDeckNewDealClick();
    void OnCheckDeckReplayClick();
    void NoMoveViewed();
    void NoMoveNewGameClicked();
    void NoMoveBackClicked();
    void AutoCompViewed(ClickAreaKind style);
    void AutoCompClicked(ClickAreaKind style);

    // Themes and table backgrounds.
    void ThemeViewed();
    void ThemeShowViewClicked();
    void ThemeFrontsCuted();
    void ThemeBacksCuted();
    void ThemeBoardsCuted();
    void ThemeBacksClicked();
    void ThemeBoardsClicked();
    void BackgroundChange(int isAuto);
    void CardFrontChange();
    void CardBackChange();
    void GameTableReady();

    // Game flow on the table.
    void NewGameStartSendCard();
    void NewGameStartTimer();
    void GameStartTimer();
    void GameStartedFinished();
    void Move(bool moveSuccess, const std::string& moveType, const std::string& moveArea);
    void OpenCard();
    void GameWon();
    void GameNoMove();
    void GameReplay();
    void GameFinished(const std::string& finishType);
    void ScoreRecordBreaked(int totalTimes);

    // Win animation and win screens.
    void CardFlyViewed(int animId);
    void CardFlySkipped(int animId);
    void CardFlyEnded();
    void WinAniViewed();
    void WinAniEnded();
    void WinPageViewed();
    void WinResultViewed();
    void WinNewGameClicked();
    void WinReplayClicked();

    // Ads.
    void AdBannerViewed();
    void AdBannerClicked();
    void AdInterstitialChance();
    void AdInterstitialRequest();
    void AdInterstitialViewed();
    void AdInterstitialClicked();
    void MagicCardAdInterstitialChance();
    void MagicCardAdInterstitialRequest();
    void MagicCardAdInterstitialViewed();
    void MagicCardAdInterstitialClicked();
    void MagicCardAdInterstitialEnded() {}
    void ShufflePropAdInterstitialChance() {}
    void ShufflePropAdInterstitialRequest() {}
    void ShufflePropAdInterstitialViewed() {}
    void ShufflePropAdInterstitialClicked() {}
    void ShufflePropAdInterstitialClosed() {}

    // Props (source: 0 main page, 1 no-more-move page, 2 rewarded).
    void MagicCardAlertViewed(int source);
    void MagicCardVideoClicked(int source);
    void MagicCardUseClicked(int source);
    void MagicCardGetSuccess(int source);
    void ShufflePropAlertViewed(int source);
    void ShufflePropVideoClicked(int source);
    void ShufflePropUseClicked(int source);
    void ShufflePropGetSuccess(int source);

    // Rate prompt, feedback, questionnaire, guidance and notices.
    void RateAlertViewed(const std::string& time);
    void RateAlertRateClicked(const std::string& time);
    void RateAlertStarClicked(const std::string& time, int count);
    void RateAlertCloseClicked(const std::string& time);
    void FeedbackViewed(bool fromSetting);
    // answers: an object, or null when the screen has none.
    void FeedbackSubmitClicked(bool fromSetting, const EsMap& answers);
    void FeedbackCloseClicked();
    void GoIntoInvestigationFromSetting(bool fromSetting);
    void InvestigationSubmitClick(const EsMap& answers, bool clickBack);
    void NewGuidanceAlertViewed();
    void NewGuidanceSkipClicked();
    void NewGuidanceOkClicked();
    void NewGuidanceViewed(int seconds);
    void OnWhatsNewViewed();
    void OnWhatsNewClicked();
    void OnUpdateVersionTipViewed();
    void OnUpdateVersionTipConfirmClicked();

    // Rewards and gifts.
    void LoginRewardViewed(NoticeKind kind);
    // receivedCount: LoginRewardManager.GetReceivedCount, read by the caller that owns it.
    void LoginRewardViewCollectClick(NoticeKind kind, int receivedCount);
    void LoginRewardGetClicked(NoticeKind kind);
    void OnSignInViewed();
    void OnSignInClaimClicked();
    void OnSignInRewardViewed();
    void OnSignInRewardClickOK();
    void OnSignInRewardClickUseNow();
    void SendBackgroundToastAppear();
    void SendBackgroundToastClick();

    // Challenge (stage) mode.
    void OnChapterUnLocked();
    void OnEnterStageView();
    void OnClickStageViewSection(int sectionId);
    void OnSectionUnlockViewed();

    // Helpers the operations share; public for the tests of their rules.
    static std::string WinRateBucket(double percent);
    static std::string PropSourceText(int source);
    // "N2": two decimals with digit grouping, e.g. "1,234.50".
    static std::string FormatN2(double value);
    static bool IsTodayReported(const std::string& name);
    static void MarkReportedToday(const std::string& name);
    static int GamesTotal();
    static int WinsTotal();
};

}  // namespace sol
