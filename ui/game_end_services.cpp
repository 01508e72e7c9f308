#include "ui/game_end_services.h"

namespace sol {
namespace {

class NoQuestionnaire : public IQuestionnaire {
 public:
  bool CheckInvestigationState() override { return false; }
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
    if (auto* t = GameEndServices::Table()) t->StartNewGame(kind);
  }
  void PushNewResourceLoadedMessageBox() override {}
  void AddWinningDraw() override {}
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
  void OnAllCardCollected(int, engine::Node*, std::function<void()> done) override {
    if (done) done();
  }
};

class NoProps : public IGameEndProps {
 public:
  bool IsMagicBondEnabled() override { return false; }
  bool IsShuffleEnabled() override { return false; }
  bool OpenMagicBondDialog() override { return false; }
  bool OpenShuffleDialog() override { return false; }
};

struct Slots {
  std::shared_ptr<IGameEndTable> table;
  std::shared_ptr<IQuestionnaire> questionnaire = std::make_shared<NoQuestionnaire>();
  std::shared_ptr<IBackgroundGifts> gifts = std::make_shared<NoGifts>();
  std::shared_ptr<IActivities> activities = std::make_shared<NoActivities>();
  std::shared_ptr<IGameEndImpacts> impacts = std::make_shared<NoImpacts>();
  std::shared_ptr<IGameEndProps> props = std::make_shared<NoProps>();
};

Slots& S() {
  static Slots s;
  return s;
}

template <class T, class Fallback>
void Put(std::shared_ptr<T>& slot, std::shared_ptr<T> value) {
  slot = value ? std::move(value) : std::make_shared<Fallback>();
}

}  // namespace

IGameEndTable* GameEndServices::Table() { return S().table.get(); }
IQuestionnaire& GameEndServices::Questionnaire() { return *S().questionnaire; }
IBackgroundGifts& GameEndServices::Gifts() { return *S().gifts; }
IActivities& GameEndServices::Activities() { return *S().activities; }
IGameEndImpacts& GameEndServices::Impacts() { return *S().impacts; }
IGameEndProps& GameEndServices::Props() { return *S().props; }

void GameEndServices::SetTable(std::shared_ptr<IGameEndTable> t) { S().table = std::move(t); }
void GameEndServices::SetQuestionnaire(std::shared_ptr<IQuestionnaire> q) {
  Put<IQuestionnaire, NoQuestionnaire>(S().questionnaire, std::move(q));
}
void GameEndServices::SetGifts(std::shared_ptr<IBackgroundGifts> g) { Put<IBackgroundGifts, NoGifts>(S().gifts, std::move(g)); }
void GameEndServices::SetActivities(std::shared_ptr<IActivities> a) {
  Put<IActivities, NoActivities>(S().activities, std::move(a));
}
void GameEndServices::SetImpacts(std::shared_ptr<IGameEndImpacts> i) {
  Put<IGameEndImpacts, NoImpacts>(S().impacts, std::move(i));
}
void GameEndServices::SetProps(std::shared_ptr<IGameEndProps> p) { Put<IGameEndProps, NoProps>(S().props, std::move(p)); }
void GameEndServices::ResetForTests() { S() = Slots{}; }

}  // namespace sol
