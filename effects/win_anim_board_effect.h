#pragma once
// Win animation type 5: the table gives way to a board of card faces (the current front theme)
// that flies in, plays a clip for a while and leaves again.
#include <functional>
#include <vector>

#include "effects/win_anim_base.h"
#include "effects/win_anim_params.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace sol {

// On the board: plays it (in, clip, out) on its own routines.
class WinAnim05Mono : public engine::Component {
public:
    static constexpr float GatherSeconds = 1;
    static constexpr float PartActionDelay = 1.2f;
    static constexpr float ClipDelay = 0.1f;
    static constexpr float OutDelay = 0.2f;
    static constexpr float OutSeconds = 1;

    void SetFrontTexture(engine::TexturePtr texture) { front_ = std::move(texture); }
    void SetEndCallback(std::function<void()> end) { end_ = std::move(end); }
    void StartPlay(engine::Node* board, const Effect05Params& params);
    void Stop();
    bool Stopped() const { return stopped_; }
    const std::vector<engine::RawImage*>& Pictures() const { return pictures_; }

    // The point at `progress` of a full turn clockwise from straight up, at `radius`.
    static engine::Vec2 _getProgressHeadParticlePos(float progress, float radius);

private:
    void _initBoard();
    void _comeIn();
    engine::Routine _waitPlayTime();
    void _gatherCards();
    engine::Routine _doPartAction();
    void _playAnim();
    engine::Routine _playAnimRoutine();
    void _comeOut();
    engine::Routine _outWithDismissAndRemove();
    engine::Routine _outWithFadeOutAndRemove();
    void _destroy();

    engine::Node* board_ = nullptr;
    Effect05Params params_;
    engine::TexturePtr front_;
    std::function<void()> end_;
    std::vector<int> cardOrder_;
    std::vector<engine::RawImage*> pictures_;
    std::vector<engine::Vec2> scatter_;
    engine::RoutineHandle clipRoutine_ = 0;
    bool stopped_ = false;
};

class WinAnimBoardEffect : public WinAnimBase {
public:
    void OnBoardEnd();
    WinAnim05Mono* Board() const { return mono_; }

protected:
    engine::Routine PlayRoutine(engine::Node* hostTransform, int resId, engine::Component* host) override;
    void OnFadedOut() override;

private:
    void ShowPanels(bool shown);

    Effect05Params params_;
    bool loaded_ = false;
    engine::TexturePtr front_;
    engine::Node* cardPanel_ = nullptr;
    engine::Node* topInfo_ = nullptr;
    WinAnim05Mono* mono_ = nullptr;
    bool stopped_ = false;
};

}  // namespace sol
