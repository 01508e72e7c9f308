#pragma once
// The challenge mode's map: a scrolling list of chapter items (title and section cards), then a
// coming-soon item and one that switches to free play. After a win that opened a chapter, the
// finished chapter stamps itself complete and the new one flips its cards open and starts its
// first game. Loaded once from "ui/StageView" by the mode switch; no view id opens it.
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "engine/prefab/prefab.h"
#include "engine/routines/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "table/modes/stage_data_manager.h"

namespace sol {

enum class StageItemState : int { Played = 1, Locked = 2, Playing = 3 };
enum class StageListItemKind : int { NormalItem = 0, ComingSoonItem = 1, ClassicModeItem = 2 };

using SectionClickAction = std::function<void(const ChapterData&, const SectionData&)>;

class StageHelper {
public:
    static StageItemState GetLocalChapterState(int chapterId);
    static StageItemState GetLocalSectionState(StageItemState chapterState, int chapterId, int sectionId);
    static int GetJustFinishedChapterId(int chapterId);
    static bool ShouldPlayUnlockChapterAnim();
};

class SectionMgr : public engine::Component {
public:
    static constexpr float kSpinDegreesPerFrame = 10;

    void InitUI(const SectionData& section, StageItemState chapterState, StageItemState sectionState);
    void SetBgImage();
    void InitRest(const ChapterData& chapter, SectionClickAction action);
    void InitEmpty();
    void HideBack();
    void ShowLock();
    void RotationPrepared();
    void SetBgRotationToOri();
    void PlaySectionFirstUnlockAnim();
    // The card's turn about its vertical axis, drawn as a horizontal squeeze.
    void SetFlip(float degrees);
    void Update() override;

    bool spinning() const { return spinning_; }
    bool tappable() const { return tapBound_; }
    engine::Image* bg() const { return bg_.get(); }
    engine::Image* lock() const { return lock_.get(); }
    engine::Image* back() const { return back_.get(); }
    const SectionData& section() const { return section_; }

private:
    void Find();
    SectionData section_;
    StageItemState chapterState_ = StageItemState::Locked;
    StageItemState sectionState_ = StageItemState::Locked;
    engine::Ref<engine::Image> lock_, bg_, shadow_, back_, spinner_;
    engine::Ref<engine::Button> button_;
    SectionClickAction action_;
    bool spinning_ = false;
    bool tapBound_ = false;
};

class ChapterUIMgr : public engine::Component {
public:
    static constexpr int maxSectionNum = 5;
    static constexpr int smallSectionPerChapter = 3;

    void SetSectionTemplate(std::shared_ptr<const engine::prefab::Prefab> p) {
        sectionTemplate_ = std::move(p);
    }
    void Init(const ChapterData* chapter, SectionClickAction onClick, bool playUnlock,
              std::function<void(bool)> cover);
    void Init(StageListItemKind kind);
    bool CheckResDownloaded() const;
    // The anchored x of card k in a chapter of `count` sections shown in `state`; none for a
    // count or state the map does not lay out.
    static std::optional<float> SectionX(StageItemState state, int count, int k);

    StageItemState state() const { return state_; }
    SectionMgr* Card(int key) const;
    bool animating() const { return animating_; }

private:
    engine::Routine CompleteRoutine();
    engine::Routine UnlockRoutine();
    void Cover(bool on) {
        if (cover_) cover_(on);
    }
    void RestAll();

    std::shared_ptr<const engine::prefab::Prefab> sectionTemplate_;
    ChapterData chapter_;
    std::map<int, engine::Ref<SectionMgr>> cards_;
    StageItemState state_ = StageItemState::Locked;
    SectionClickAction onClick_;
    std::function<void(bool)> cover_;
    bool animating_ = false;
};

class UIStageView : public engine::Component {
public:
    static constexpr float kTitleOffset = 0.194746f;
    static constexpr double kScrollWaitSeconds = 4.0;

    engine::Routine Refresh(UIMessagePtr message);
    void FillListItem(int index, engine::Node* item);
    void OnSectionClick(const ChapterData& chapter, const SectionData& section);
    void OnBackClick();
    void SetCoverVisible(bool on);
    void LateUpdate() override;

    bool scrollReady() const { return scrollReady_; }
    const std::shared_ptr<UnlockEventData>& unlockEvent() const { return unlockEvent_; }

private:
    std::shared_ptr<UnlockEventData> unlockEvent_;
    bool scrollReady_ = false;
    bool backBound_ = false;
};

// The map's and the section cards' classes, for their templates.
void RegisterStageComponents();
// Builds the map from its built-in template under the UI area; null (logged) when it cannot.
engine::Node* LoadStageView(engine::Node* uiArea);

}  // namespace sol
