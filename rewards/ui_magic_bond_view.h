#pragma once
// The magic bond's animation over the table: the prop's button flies in with particles, the move
// happens at the clip's StartUseMagicBond, the table's own button fades back in at
// MagicBondBtnFadeIn, and MagicBondAnimEnd ends the view.
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "ui/ui_base_view.h"

namespace sol {

class UIMagicBondView : public UIBaseView {
public:
    bool Init() override;
    void OnOpening() override;
    void StartUseMagicBond();
    void MagicBondBtnFadeIn();
    void MagicBondAnimEnd();
    void RefreshText();

    engine::Ref<engine::Node> btnMagicBond, Particle1, Particle2;

protected:
    void RegisterAnimationEvents(engine::Animator& animator) override;
};

}  // namespace sol
