#pragma once
// The popups due at start-up, one after another: the update prompt, the login reward, what's new,
// the sign-in board and the unopened-box reminder. Each popup asks for the next when it closes;
// the main page's buttons wait until the queue is empty.
#include <deque>
#include <functional>

#include "foundation/singleton.h"

namespace sol {

enum class StartupPopupType {
    LoginReward = 0,
    SignInReward = 1,
    UpdateWhatsNew = 2,
    UpdateVersion = 3,
    LoginRewardNotOpenToast = 4
};

// The login rewards' part of the sequence (the login-reward manager's by default); unset slots
// answer "not due".
struct StartupPopupSources {
    // LoginRewardManager.CheckReward(false): true when it opened a login-reward view.
    std::function<bool()> loginReward;
    // LoginRewardManager.IsLoginRewardOpened / SetLoginRewardOpened.
    std::function<bool()> isLoginRewardOpened;
    std::function<void(bool)> setLoginRewardOpened;
};

class StartupPopupSequencer : public Singleton<StartupPopupSequencer> {
public:
    static constexpr int kBoxNotOpenedText = 102092;
    static constexpr int kBoxNotOpenedSeconds = 2;

    static StartupPopupSources& Sources();
    static void ResetSourcesForTests();

    void Init();
    void ShowNextPopup();
    bool IsQueueEmpty() const { return queue_.empty(); }

private:
    // True when the entry opened a popup, whose close asks for the next one.
    bool Show(StartupPopupType type);
    std::deque<StartupPopupType> queue_;
};

}  // namespace sol
