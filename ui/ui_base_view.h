#pragma once
// The base of every view: a component on the root of a template, opened and closed through the
// view manager. Overrides of the protocol steps (Init, OnOpening, OnOpened, OnClosing, OnClosed,
// OnPause, OnResume) call the base step, which carries the protocol.
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "ui/ui_define.h"
#include "ui/ui_fade_in_out_animation.h"
#include "ui/ui_message.h"

namespace sol {

class GameAreaController;

class UIBaseView : public engine::Component {
public:
    // The per-frame and fixed steps are the engine's Update and FixedUpdate.
    virtual void OnBackPressed();
    void FixedUpdate() override;
    void LateUpdate() override;
    // False when the template cannot serve this view (reported by the manager).
    virtual bool Init();
    virtual void OnLoading() {}
    virtual void OnOpening();
    virtual void OnOpened();
    virtual void OnClosing();
    virtual void OnClosed();
    virtual void OnDestroyed();
    virtual void OnPause();
    virtual void OnResume();
    virtual bool HasOpenAnimation() const { return openAnimationType != UIOpenEffect::Not; }
    virtual bool HasCloseAnimation() const { return closeAnimationType != UICloseEffect::Not; }
    virtual void PlayOpenAnimation();
    virtual void PlayCloseAnimation();

    void Close();
    void SetUIMessageBaseClass(UIMessagePtr msg) { msg_ = std::move(msg); }
    const UIMessagePtr& GetMsg() const { return msg_; }
    void SetGameArea(GameAreaController* area) { gameArea_ = area; }
    GameAreaController* GetGameArea() const { return gameArea_; }
    void SetName(std::string name) { viewName_ = std::move(name); }
    const std::string& GetName() const { return viewName_; }
    engine::Animator* GetAnimator() const { return animator_.get(); }
    engine::CanvasGroup* GetCanvasGroup() const { return canvasGroup_.get(); }
    bool IsActive() const { return active_; }

    UIOpenEffect openAnimationType = UIOpenEffect::Not;
    UICloseEffect closeAnimationType = UICloseEffect::Not;
    bool isBackKeyEnabled = false;

protected:
    // Views register the animation events of their clips here (the base registers OnOpened and
    // OnClosed); names left without a handler are reported when the template loads.
    virtual void RegisterAnimationEvents(engine::Animator& animator);
    template <class T>
    T* MsgAs() const {
        return dynamic_cast<T*>(msg_.get());
    }

private:
    void SyncFadeAlpha();

    GameAreaController* gameArea_ = nullptr;
    std::string viewName_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<UIFadeInOutAnimation> fade_;
    UIMessagePtr msg_;
    bool active_ = false;
};

}  // namespace sol
