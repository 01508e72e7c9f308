#pragma once
// The challenge mode's chapters, sections and rounds, and the two stored positions (current and
// newest). This is the small part the mode switch and the main page need; winning rounds and the
// stage map come with the stage screens.
#include <optional>
#include <string>
#include <vector>

#include "core/player/stage_progress_id.h"
#include "foundation/singleton.h"

namespace sol {

struct SectionData {
    int index = 0;
    int id = 0;
    int bgItemId = 0;
    int gameNum = 0;
};

struct ChapterData {
    int index = 0;
    int id = 0;
    int nameI18N = 0;
    std::string titleBgColor;
    std::string titleColor;
    std::vector<SectionData> sections;
};

class StageDataManager : public Singleton<StageDataManager> {
public:
    static constexpr const char* kCurrentChapter = "stage_mode_current_chapterId";
    static constexpr const char* kCurrentSection = "stage_mode_current_sectionId";
    static constexpr const char* kCurrentRound = "stage_mode_current_roundIndex";
    static constexpr const char* kNewestChapter = "stage_mode_newest_chapterId";
    static constexpr const char* kNewestSection = "stage_mode_newest_sectionId";
    static constexpr const char* kNewestRound = "stage_mode_newest_roundIndex";
    static constexpr const char* kAllFinish = "stage_mode_all_finish";

    void Init();
    // Tells the player data the position of the game being played (free-play slot outside the
    // challenge mode).
    static void InstallPositionSource();
    const std::vector<ChapterData>& GetChapterList();
    // Replaces the list (tests, and the build from the configuration tables).
    void SetChapterList(std::vector<ChapterData> chapters) { chapters_ = std::move(chapters); }
    const ChapterData* GetChapter(int chapterId);
    const SectionData* GetSection(int chapterId, int sectionId);

    int CurrentChapterId();
    int CurrentSectionId();
    int CurrentRoundIndex();
    int NewestChapterId();
    int NewestSectionId();
    int NewestRoundIndex();
    StageProgressId GetCurrentPosition();
    StageProgressId GetNewestPosition();
    void SetCurrentPosition(const StageProgressId& p);
    void SetNewestPosition(const StageProgressId& p);
    void SelectNewestPosition() { SetCurrentPosition(GetNewestPosition()); }
    bool IsPlayingNewest() { return GetCurrentPosition() == GetNewestPosition(); }
    bool IsAllFinished();
    bool IsLastRoundOfSection();
    bool IsFirstRoundOfSection() { return CurrentRoundIndex() == 0; }
    int GetRoundOrdinalInChapter();

private:
    void BuildChapterList();
    int FirstChapterId();
    int FirstSectionId();
    std::optional<std::vector<ChapterData>> chapters_;
};

}  // namespace sol
