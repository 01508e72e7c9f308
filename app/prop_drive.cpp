/*
 * Splits a step text into its name and an optional delay, then carries the step out on the
 * free-play table through the shuffle manager, the magic-bond manager or the table itself. IsStep
 * and Run share Split, so a text that passed the check is read the same way when it runs. Run
 * reports nothing for a name it does not know, so callers check with IsStep first, as the command
 * line does.
 */
#include "app/prop_drive.h"

#include <cstdlib>
#include <utility>

#include "engine/routines/timers.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "foundation/log/kp_log.h"
#include "rewards/magic_bond_prop_manager.h"
#include "rewards/shuffle_prop_manager.h"
#include "table/game_area_controller.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

const char* const kSteps[] = {"shuffle-use", "shuffle-get", "magic-use", "magic-get",
                              "shuffle",     "magic",       "stuck"};

GameAreaController* Table() {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
    engine::Node* area = canvas ? canvas->Find("GameArea") : nullptr;
    return area ? area->GetComponent<GameAreaController>() : nullptr;
}

// The step and the seconds after it (negative when none are given); an empty step when the
// seconds do not parse.
std::pair<std::string, double> Split(const std::string& text) {
    // "magic:2.5" becomes {"magic", 2.5}, while plain "magic" becomes {"magic", -1}, which Run
    // reads as no timed quit.
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return {text, -1};
    char* end = nullptr;
    const std::string number = text.substr(colon + 1);
    const double seconds = std::strtod(number.c_str(), &end);
    // The range test is negated so that NaN, which strtod accepts, is refused as well. "magic:"
    // fails on the empty number and "magic:2s" on the leftover character; the empty step matches
    // no entry of kSteps.
    if (number.empty() || *end != '\0' || !(seconds >= 0 && seconds <= 600)) return {"", -1};
    return {text.substr(0, colon), seconds};
}

}  // namespace

bool PropDrive::IsStep(const std::string& text) {
    const std::string what = Split(text).first;
    for (const char* s : kSteps)
        if (what == s) return true;
    return false;
}

void PropDrive::Run(const std::string& text, std::function<void()> quit) {
    const auto [what, seconds] = Split(text);
    // The timer is set before the step is done, and zero seconds counts as a given delay. Without
    // a table there is no owner for the timer, so no quit is scheduled.
    if (GameAreaController* t = Table(); t && seconds >= 0 && quit)
        engine::Timers::After(t->ownerId(), seconds, quit);
    // The new player's tip is closed first, so that it does not lie over what the step is about to
    // show.
    if (UIViewManager::Instance().GetView("UIGuidanceTipView"))
        UIViewManager::Instance().Close("UIGuidanceTipView");
    ShufflePropManager& shuffle = ShufflePropManager::Instance();
    MagicBondPropManager& magic = MagicBondPropManager::Instance();
    KPLog::Log("prop drive: " + what);
    if (what == "shuffle-use") {
        shuffle.OpenUseDialog(ShufflePropDialogOrigin::Main);
    } else if (what == "shuffle-get") {
        shuffle.OpenGetDialog(ShufflePropDialogOrigin::NoMoreMove);
    } else if (what == "magic-use") {
        magic.OpenUseDialog(MagicBondViewSource::Main);
    } else if (what == "magic-get") {
        magic.OpenGetDialog(MagicBondViewSource::NoMoreMove);
    } else if (what == "shuffle") {
        // A refused shuffle is only logged: the frames still run on and a timed quit still comes.
        if (!shuffle.Use()) KPLog::LogWarning("prop drive: no shuffle possible");
    } else if (what == "magic") {
        if (magic.CanUse()) {
            magic.OpenMagicBondView();
        } else {
            KPLog::LogWarning("prop drive: no magic move possible");
        }
    } else if (what == "stuck") {
        // Calls the table's handler for a dead end directly, whether or not moves are left in the
        // deal.
        if (GameAreaController* t = Table()) t->OnGameNoMoreMove();
    }
}

}  // namespace sol
