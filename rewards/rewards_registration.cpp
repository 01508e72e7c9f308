/*
 * Registers the prop views by name and then the prop services.
 */
#include "rewards/rewards_registration.h"

#include "engine/scene/component_registry.h"
#include "rewards/game_front_prop_ui_controller.h"
#include "rewards/prop_dialogs.h"
#include "rewards/ui_magic_bond_view.h"

namespace sol {
namespace {

// A name that is already registered keeps its first type, so calling RegisterRewards again does
// not register a view twice.
template <class T>
void View(const char* name) {
    if (!engine::ComponentRegistry::IsRegistered(name)) engine::ComponentRegistry::Register<T>(name);
}

}  // namespace

void RegisterRewards() {
    View<UIShufflePropGetDialog>("UIShufflePropGetDialog");
    View<UIShufflePropUseDialog>("UIShufflePropUseDialog");
    View<UIMagicBondGetDialog>("UIMagicBondGetDialog");
    View<UIMagicBondUseDialog>("UIMagicBondUseDialog");
    View<UIMagicBondView>("UIMagicBondView");
    RegisterPropServices();
}

}  // namespace sol
