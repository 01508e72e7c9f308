#pragma once
// Which hand the table is laid out for. The choice is stored as "IsLeftHandStatus"; every change
// is announced, and the parts of the screen that mirror listen and re-arrange themselves.
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace sol {

class HandModeManager {
public:
    using Listener = std::function<void()>;

    // Reads the stored choice and announces it.
    static void Init();
    // Stores the flag and announces it, also when it did not change. The preference is written
    // only once Init has read it, so a caller that only lays out (a tool, a layout test) never
    // overwrites the player's choice.
    static void SetLeftHandMode(bool left);
    static void ToggleHandMode();
    static bool IsLeftHandMode() { return leftHand_; }
    static int AddHandModeChangedListener(Listener listener);
    static void RemoveHandModeChangedListener(int id);
    static void ResetForTests();

private:
    static inline bool leftHand_ = false;
    static inline bool initialised_ = false;
    static inline int nextId_ = 1;
    static std::vector<std::pair<int, Listener>>& Listeners();
};

// A part of the screen that follows the hand mode: it listens while it lives.
class HandModeBase : public engine::Component {
public:
    virtual void RefreshHandMode() = 0;
    void Awake() override { RegisterHandModeListener(); }
    void OnDestroy() override { UnregisterHandModeListener(); }
    void RegisterHandModeListener();
    void UnregisterHandModeListener();

private:
    int listener_ = 0;
};

class GameAreaController;
class TableCardView;

// The table: recycle button, foundation bases and every card go to their mirrored places at once.
class GameAreaHandModeMgr : public HandModeBase {
public:
    void RefreshHandMode() override;
    engine::Node* resetHintBtn = nullptr;
};

// The bottom bar: the buttons are laid out from the bar's start in the order of the hand.
class BottomViewHandModeMgr : public HandModeBase {
public:
    void RefreshHandMode() override;
    engine::Ref<engine::Node> settingBtn, newGameBtn, hintBtn, undoBtn, shuffleBtn, levelViewBtn;
};

}  // namespace sol
