/*
 * Lets the player cut the win animation short, by a button or by a tap on a full panel. Init()
 * wires both controls and reads the configured style once; OnOpening() then activates the control
 * that fits the style and clears the skip flag. Both click handlers lead to _skipAnimation(),
 * which acts once per opening and only while the finish animation is the play state. The end of
 * the game is reported to the table later, by a timer.
 */
#include "ui/views/ui_fly_anim_skip_view.h"

#include <algorithm>

#include "core/game/game_session_data.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "engine/core/utf8.h"
#include "engine/routines/timers.h"
#include "engine/scene/node.h"
#include "ui/game_end_services.h"
#include "ui/localization/localization_base.h"
#include "ui/localization/localization_manager.h"
#include "ui/widgets/ui_event_trigger_helper.h"

namespace sol {

void FlyAnimSkipHandModeMgr::Awake() { skipBtn_ = node()->Find("skipBtn"); }

// Changes only the horizontal values, so the button keeps its height on the screen. Right-handed
// gives x -100 from the right edge, left-handed 100 from the left. The button is looked up in
// Awake(); before that, this does nothing.
void FlyAnimSkipHandModeMgr::RefreshHandMode() {
    engine::Node* b = skipBtn_.get();
    if (!b) return;
    const int i = GamePrefsStore::IsLeftHandStatus() ? 1 : 0;
    engine::RectTransform& r = b->rect();
    r.pivot.x = static_cast<float>(PivotX[i]);
    r.anchorMin.x = static_cast<float>(AnchorMinX[i]);
    r.anchorMax.x = static_cast<float>(AnchorMaxX[i]);
    r.anchoredPosition.x = static_cast<float>(AnchoredPositionX[i]);
}

TriggerKind UIFlyAnimSkipView::StyleFromText(std::string_view text) {
    if (text == "button") return TriggerKind::button;
    if (text == "screen") return TriggerKind::screen;
    return _defaultStyle;
}

// Width grows by 44 per character between 4 and 8, and the height follows in a fixed ratio. Four
// or fewer characters give 228 by about 82, six give 316 wide, eight or more 404.
engine::Vec2 UIFlyAnimSkipView::SkipButtonSize(int chars) {
    const int n = std::clamp(chars, 4, 8);
    const float w = static_cast<float>((n - 4) * 44 + 228);
    return {w, w * 0.35964912f};
}

bool UIFlyAnimSkipView::Init() {
    if (!UIBaseView::Init()) return false;
    engine::Ref<UIFlyAnimSkipView> self(this);
    SkipBtn_ = node()->Find("skipBtn");
    if (auto* b = SkipBtn_ ? SkipBtn_->GetComponent<engine::Button>() : nullptr)
        b->AddListener([self] {
            if (auto* v = self.get()) v->_skipBtnOnClick();
        });
    if (engine::Node* t = node()->Find("skipBtn/Text")) SkipText = t->GetComponent<LocalizationText>();
    GroundPanel_ = node()->Find("GroundPanel");
    UIEventTriggerHelper::Instance().AddTrigger(GroundPanel_.get(), engine::EventTriggerType::PointerClick,
                                                [self](engine::PointerEventData&) {
                                                    if (auto* v = self.get()) v->_groundPanelOnClick();
                                                });
    _style = StyleFromText(CoreServices::Config().GetString("flycard_skip_type", "screen"));
    _isSkip = false;
    if (auto* hand = node()->GetComponent<FlyAnimSkipHandModeMgr>()) hand->RefreshHandMode();
    return true;
}

void UIFlyAnimSkipView::OnOpening() {
    UIBaseView::OnOpening();
    _refreshSkipBg();
    if (auto* b = SkipBtn_.get()) b->SetActive(_style == TriggerKind::button);
    if (auto* p = GroundPanel_.get()) p->SetActive(_style == TriggerKind::screen);
    _isSkip = false;
}

void UIFlyAnimSkipView::_refreshSkipBg() {
    engine::Node* b = SkipBtn_.get();
    LocalizationText* label = SkipText.get();
    if (!b || !label) return;
    // A label without a translation counts as empty text, which SkipButtonSize() raises to its
    // minimum of four characters.
    const std::string text = LocalizationManager::Instance().GetText(label->I18N).value_or("");
    const engine::Vec2 size = SkipButtonSize(static_cast<int>(engine::utf8::Count(text)));
    b->rect().sizeDelta = size;
}

void UIFlyAnimSkipView::_skipBtnOnClick() {
    if (_style == TriggerKind::button) _skipAnimation();
}

void UIFlyAnimSkipView::_groundPanelOnClick() {
    if (_style == TriggerKind::screen) _skipAnimation();
}

void UIFlyAnimSkipView::_skipAnimation() {
    if (GameSessionData::Instance().PlayState() != GamePlayState::FINISH_ANIMATION || _isSkip) return;
    // Set before the table is called, so a second tap during the delay cannot stop the animation
    // or schedule the end again.
    _isSkip = true;
    if (auto* t = GameEndServices::Table()) t->SkipWinAnim();
    // The callback captures nothing from the view and asks for the table again, since it may be
    // gone by then. The skip flag is set before OnFlyCardAnimationEnd(), so it is already in place
    // when the end is handled.
    engine::Timers::After(ownerId(), SkipFinishSeconds, [] {
        SolitaireGameTableInfo::Instance().SetIsSkipFlycardAnimation(true);
        if (auto* t = GameEndServices::Table()) t->OnFlyCardAnimationEnd();
    });
}

}  // namespace sol
