// The start-up popups one after another: each due popup stops the pass until its close asks for
// the next; nothing due empties the queue at once.
#include "rewards/startup_popup_sequencer.h"
#include "sign_in_fixture.h"

namespace rewardstest {
namespace {

using sol::StartupPopupSequencer;

class StartupPopupsTest : public SignInTest {
protected:
    void SetUp() override {
        SignInTest::SetUp();
        auto& s = StartupPopupSequencer::Sources();
        s.loginReward = [this] {
            shown_.push_back("login");
            return loginDue_;
        };
        s.isLoginRewardOpened = [this] { return boxOpened_; };
        s.setLoginRewardOpened = [this](bool v) { boxOpened_ = v; };
        sol::SignInRewardManager::Sources().openBoard = [this](int day) {
            shown_.push_back("sign-in " + std::to_string(day));
        };
    }
    StartupPopupSequencer& Q() { return StartupPopupSequencer::Instance(); }
    std::vector<std::string> shown_;
    bool loginDue_ = false;
    bool boxOpened_ = true;
};

TEST_F(StartupPopupsTest, NothingDueEmptiesAtOnce) {
    newUser_ = false;
    M().Init();
    Q().Init();
    EXPECT_FALSE(Q().IsQueueEmpty());
    Q().ShowNextPopup();
    EXPECT_TRUE(Q().IsQueueEmpty());
    EXPECT_EQ(shown_, std::vector<std::string>{"login"}) << "asked, not due";
    Q().ShowNextPopup();
    EXPECT_EQ(shown_.size(), 1u) << "an empty queue stays empty";
}

TEST_F(StartupPopupsTest, EachPopupWaitsForTheCloseOfTheOneBefore) {
    loginDue_ = true;
    boxOpened_ = false;  // a box left unopened at an earlier start
    M().Init();
    Q().Init();
    Q().ShowNextPopup();
    EXPECT_EQ(shown_, std::vector<std::string>{"login"});
    EXPECT_FALSE(Q().IsQueueEmpty()) << "the page waits";
    Q().ShowNextPopup();  // the login view closed
    EXPECT_EQ(shown_, (std::vector<std::string>{"login", "sign-in 1"}));
    EXPECT_FALSE(Q().IsQueueEmpty());
    // The board closed: the reminder cannot show without a view layer, and the queue still ends.
    Q().ShowNextPopup();
    EXPECT_TRUE(boxOpened_) << "the reminder is not repeated";
    EXPECT_TRUE(Q().IsQueueEmpty());
}

}  // namespace
}  // namespace rewardstest
