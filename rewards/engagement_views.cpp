/*
 * Registers the gift, login-reward and spin-reel component classes with the engine's component
 * registry, each under a string equal to its class name.
 */
#include "rewards/engagement_views.h"

#include "engine/scene/component_registry.h"
#include "rewards/ui_giving_present_view.h"
#include "rewards/ui_login_reward_views.h"

namespace sol {
namespace {

template <class T>
void Bind(const char* name) {
    // A name that is already bound keeps its class, which lets RegisterEngagementViews run more
    // than once.
    if (!engine::ComponentRegistry::IsRegistered(name)) engine::ComponentRegistry::Register<T>(name);
}

}  // namespace

void RegisterEngagementViews() {
    Bind<UIGivingPresentView>("UIGivingPresentView");
    Bind<UILoginRewardView>("UILoginRewardView");
    Bind<UILoginRewardBoxView>("UILoginRewardBoxView");
    Bind<UILoginRewardSpinView>("UILoginRewardSpinView");
    Bind<SpinRewardController>("SpinRewardController");
    Bind<SpinRewardItem>("SpinRewardItem");
}

}  // namespace sol
