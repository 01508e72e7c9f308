#include "ui/game_end_services.h"

#include "foundation/services.h"

namespace sol {

class NoQuestionnaire : public IQuestionnaire {
public:
    bool CheckInvestigationState() override { return false; }
    // `done` runs inside this call, before it returns, so a caller should have its own state
    // settled first.
    void OpenInvestigationView(OpenFromPage, NewGameMode, std::function<void()> done) override {
        if (done) done();
    }
    void NoteWinningAmount() override {}
};

class NoGifts : public IBackgroundGifts {
public:
    int GetWinningAmount() override { return 0; }
    bool CheckWinningAmount(int, bool) override { return false; }
    void SendGift(NewGameMode kind, bool) override {
        // There is no gift to give, but the game still has to start here or the flow would stop.
        // The table may be absent, hence the check.
        if (auto* t = GameEndServices::Table()) t->StartNewGame(kind);
    }
    void PushNewResourceLoadedMessageBox() override {}
    void AddWinningDraw() override {}
    std::optional<UnlockModel> GetLastUnlockModel() const override { return std::nullopt; }
};

class NoActivities : public IActivities {
public:
    void UpdateTotalWinActivity() override {}
};

// Shows nothing; the win goes on at once.
class NoImpacts : public IGameEndImpacts {
public:
    void OnWinning() override {}
    void OnFail() override {}
};

class NoProps : public IGameEndProps {
public:
    bool IsMagicBondEnabled() override { return false; }
    bool IsShuffleEnabled() override { return false; }
    bool OpenMagicBondDialog() override { return false; }
    bool OpenShuffleDialog() override { return false; }
};

// Find gives a pointer that can be null. The getters below return references, and their interfaces
// each name a Default, which IGameEndTable does not.
IGameEndTable* GameEndServices::Table() { return Services::Find<IGameEndTable>(); }
IQuestionnaire& GameEndServices::Questionnaire() { return Services::Get<IQuestionnaire>(); }
IBackgroundGifts& GameEndServices::Gifts() { return Services::Get<IBackgroundGifts>(); }
IActivities& GameEndServices::Activities() { return Services::Get<IActivities>(); }
IGameEndImpacts& GameEndServices::Impacts() { return Services::Get<IGameEndImpacts>(); }
IGameEndProps& GameEndServices::Props() { return Services::Get<IGameEndProps>(); }

// The parameter type makes the registration go under the interface, the same type the getter asks
// for, whatever the concrete class is.
void GameEndServices::SetTable(std::shared_ptr<IGameEndTable> t) { Services::Register(std::move(t)); }
void GameEndServices::SetQuestionnaire(std::shared_ptr<IQuestionnaire> q) {
    Services::Register(std::move(q));
}
void GameEndServices::SetGifts(std::shared_ptr<IBackgroundGifts> g) { Services::Register(std::move(g)); }
void GameEndServices::SetActivities(std::shared_ptr<IActivities> a) { Services::Register(std::move(a)); }
void GameEndServices::SetImpacts(std::shared_ptr<IGameEndImpacts> i) { Services::Register(std::move(i)); }
void GameEndServices::SetProps(std::shared_ptr<IGameEndProps> p) { Services::Register(std::move(p)); }

// A service added to this class needs its line here too, or its registration would outlive the
// reset.
void GameEndServices::ResetForTests() {
    SetTable(nullptr);
    SetQuestionnaire(nullptr);
    SetGifts(nullptr);
    SetActivities(nullptr);
    SetImpacts(nullptr);
    SetProps(nullptr);
}

}  // namespace sol
