#pragma once
// Plays the win animation over the foundation piles after the last card of a won game landed
// and before the win screen: picks the animation, reads its row, creates it, lends it this
// component's routines and tweens, bounds its play time and reports its start, skip and end.
#include <functional>
#include <memory>
#include <optional>

#include "config/rows/config_rows.h"
#include "effects/win_anim_base.h"
#include "engine/scene/component.h"
#include "table/table_services.h"

namespace engine {
class Node;
}

namespace sol {

class WinAnimMgr : public engine::Component, public IWinAnimPlayer {
public:
    static constexpr int FallbackAnimId = 1001;
    // Play time of the built-in animation when no row bounds it.
    static constexpr int BuiltInTimeMs = 5000;

    using RowSource = std::function<std::optional<WinAnimModel>(int id)>;
    using Picker = std::function<int()>;

    static WinAnimMgr* Instance() { return instance_; }
    // Adds the manager to the table object (the mode switch does this when the table is first
    // entered).
    static WinAnimMgr* AttachTo(engine::Node* gameArea);

    void Awake() override;
    void OnDestroy() override;

    void PlayWinAnim(const WinPiles& piles, std::function<void()> done) override;
    void StopWinAnim();
    void SkipAnim() override;
    bool IsPlaying() const override { return isPlaying; }

    // Rows of the configuration table and the choice of this game's animation; both default to
    // the read-only configuration database and the win-animation picker.
    RowSource rowSource;
    Picker picker;
    // What every manager made from now on starts with (tests of whole games).
    static inline RowSource defaultRowSource;
    static inline Picker defaultPicker;

    // The impact effects' start of a win animation (set by the effects that listen for it).
    static inline std::function<void()> flyCardBegin;

    std::unique_ptr<IWinAnim> curAnim;
    int animId = 0;
    bool isPlaying = false;

private:
    void OnWinAnimBegin(int id);
    void OnWinAnimEnd();
    engine::Routine PlayTimeLimit(float seconds);
    std::optional<WinAnimModel> Row(int id) const;
    // Switches to the fallback row; false (done already run) when there is none.
    bool UseFallback(std::optional<WinAnimModel>& row);
    void RunDoneNow();

    std::function<void()> done_;
    WinPiles piles_;
    // The last animation, kept until the next play: its closing routine may still be running.
    std::unique_ptr<IWinAnim> retired_;
    static inline WinAnimMgr* instance_ = nullptr;
};

}  // namespace sol
