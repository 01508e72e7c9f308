#include "rewards/startup_popup_sequencer.h"

#include <memory>

#include "engine/core/process_state.h"
#include "rewards/login_reward_manager.h"
#include "rewards/sign_in_reward_manager.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"
#include "ui/update_notice_entries.h"

namespace sol {
namespace {

void Next() { StartupPopupSequencer::Instance().ShowNextPopup(); }

StartupPopupSources DefaultSources() {
    StartupPopupSources s;
    s.loginReward = [] {
        // A view that closes (or fails) before the call returns goes on through the loop, not by a
        // second, nested pass.
        auto inCall = std::make_shared<bool>(true);
        auto closedInCall = std::make_shared<bool>(false);
        const bool shown = LoginRewardManager::GetInstance().ShowLoginRewardPopup([inCall, closedInCall] {
            if (*inCall) *closedInCall = true;
            else Next();
        });
        *inCall = false;
        return shown && !*closedInCall;
    };
    s.isLoginRewardOpened = [] { return LoginRewardManager::GetInstance().IsLoginRewardOpened(); };
    s.setLoginRewardOpened = [](bool opened) {
        LoginRewardManager::GetInstance().SetLoginRewardOpened(opened);
    };
    return s;
}

struct SourcesHolder {
    StartupPopupSources sources = DefaultSources();
};

}  // namespace

StartupPopupSources& StartupPopupSequencer::Sources() {
    return engine::ProcessState::Get<SourcesHolder>().sources;
}

void StartupPopupSequencer::ResetSourcesForTests() { engine::ProcessState::Reset<SourcesHolder>(); }

void StartupPopupSequencer::Init() {
    queue_ = {StartupPopupType::UpdateVersion, StartupPopupType::LoginReward,
              StartupPopupType::UpdateWhatsNew, StartupPopupType::SignInReward,
              StartupPopupType::LoginRewardNotOpenToast};
}

void StartupPopupSequencer::ShowNextPopup() {
    while (!queue_.empty()) {
        const StartupPopupType type = queue_.front();
        queue_.pop_front();
        if (Show(type)) return;
    }
}

bool StartupPopupSequencer::Show(StartupPopupType type) {
    switch (type) {
        case StartupPopupType::UpdateVersion:
            if (!UpdateNoticeEntries::IsUpdateVersionDue()) return false;
            UpdateNoticeEntries::OpenUpdateVersion(Next);
            return true;
        case StartupPopupType::LoginReward:
            return Sources().loginReward && Sources().loginReward();
        case StartupPopupType::UpdateWhatsNew:
            if (!UpdateNoticeEntries::IsWhatsNewDue()) return false;
            UpdateNoticeEntries::OpenWhatsNew(Next);
            return true;
        case StartupPopupType::SignInReward:
            return SignInRewardManager::Instance().CheckSignIn(false);
        case StartupPopupType::LoginRewardNotOpenToast: {
            if (!Sources().isLoginRewardOpened || Sources().isLoginRewardOpened()) return false;
            if (Sources().setLoginRewardOpened) Sources().setLoginRewardOpened(true);
            auto msg = std::make_shared<MessageBoxMsg>(kBoxNotOpenedText, engine::SpritePtr{}, -1,
                                                       MessageBoxMsg::Action{}, kBoxNotOpenedSeconds, Next);
            UIViewManager::Instance().Open("UIMessageBoxView", msg, [](const std::string&) { Next(); });
            return true;
        }
    }
    return false;
}

}  // namespace sol
