#pragma once
// What the views call in later modules (event log, start-up popup sequence, table controller,
// click sound), registered as a service (foundation/services.h). Each later module sets its hook
// at start-up; unset hooks do nothing.
#include <functional>
#include <string>

#include "foundation/services.h"

namespace sol {

struct UIHooks {
  using Default = UIHooks;  // every hook unset
  // An event of the game's event catalogue by its operation name, e.g. "NewGuidanceOkClicked".
  std::function<void(const std::string& event)> logEvent;
  // StartupPopupSequencer.ShowNextPopup.
  std::function<void()> showNextStartupPopup;
  // GameAreaController.OnRecordBreakEnd of the table.
  std::function<void()> recordBreakEnd;
  // ImpactManager.NormalBtnClicked.
  std::function<void()> normalButtonClicked;

  static UIHooks& Get() { return Services::Get<UIHooks>(); }
  static void Reset() { engine::ProcessState::Reset<UIHooks>(); }
  void Log(const std::string& event) const {
    if (logEvent) logEvent(event);
  }
  void ShowNextStartupPopup() const {
    if (showNextStartupPopup) showNextStartupPopup();
  }
};

}  // namespace sol
