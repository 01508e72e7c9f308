/*
 * Ties the use of the prop to named events in the view's animation. Init finds the nodes and
 * writes the count, opening hides the table's own button, and the animation drives the rest: one
 * event makes the move and takes the prop, one shows the table's button again and one ends the
 * view.
 */
#include "rewards/ui_magic_bond_view.h"

#include <string>

#include "engine/fx/particle_system.h"
#include "engine/ui/text.h"
#include "rewards/game_front_prop_ui_controller.h"
#include "rewards/magic_bond_prop_manager.h"

namespace sol {
namespace {

// A missing node is skipped, and a node without a particle system is still switched on.
void PlayParticles(engine::Node* n) {
    if (!n) return;
    n->SetActive(true);
    if (auto* p = n->GetComponent<engine::fx::ParticleSystem>()) p->Play();
}

}  // namespace

bool UIMagicBondView::Init() {
    if (!UIBaseView::Init()) return false;
    btnMagicBond = node()->Find("btnMagicBond");
    Particle1 = node()->Find("Particle1");
    Particle2 = node()->Find("Particle2");
    // Reads btnMagicBond, so the lookups come first.
    RefreshText();
    return true;
}

void UIMagicBondView::RegisterAnimationEvents(engine::Animator& animator) {
    UIBaseView::RegisterAnimationEvents(animator);
    // The handlers look the view up when the event fires, so an event that comes after the view is
    // gone does nothing.
    engine::Ref<UIMagicBondView> self(this);
    animator.SetEventHandler("StartUseMagicBond", [self] {
        if (auto* v = self.get()) v->StartUseMagicBond();
    });
    animator.SetEventHandler("MagicBondBtnFadeIn", [self] {
        if (auto* v = self.get()) v->MagicBondBtnFadeIn();
    });
    animator.SetEventHandler("MagicBondAnimEnd", [self] {
        if (auto* v = self.get()) v->MagicBondAnimEnd();
    });
}

void UIMagicBondView::OnOpening() {
    UIBaseView::OnOpening();
    GameFrontPropUIController::Instance().SetMagicBondVisible(false);
    PlayParticles(Particle1.get());
    PlayParticles(Particle2.get());
}

void UIMagicBondView::StartUseMagicBond() {
    MagicBondPropManager& magic = MagicBondPropManager::Instance();
    // The table may have changed since the dialog: only a move made takes a prop.
    if (!magic.CanUse() || !magic.Use()) return;
    magic.Consume();
    RefreshText();
}

void UIMagicBondView::MagicBondBtnFadeIn() {
    GameFrontPropUIController::Instance().SetMagicBondVisible(true);
}

void UIMagicBondView::MagicBondAnimEnd() { OnClosed(); }

// A missing button or text skips the label alone; the manager's own count display is refreshed
// either way.
void UIMagicBondView::RefreshText() {
    MagicBondPropManager& magic = MagicBondPropManager::Instance();
    if (engine::Node* b = btnMagicBond.get())
        if (engine::Node* t = b->Find("Text"))
            if (auto* text = t->GetComponent<engine::Text>()) text->SetText(std::to_string(magic.GetCount()));
    magic.RefreshCountDisplay();
}

}  // namespace sol
