#pragma once
// The challenge mode's chapters, sections and rounds, the two stored positions (current: what the
// next challenge game plays; newest: the furthest reached), their advance after a won round, and
// the section boards. Positions live only in the preferences: every read goes to the store.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/rows/config_rows.h"
#include "core/game_define.h"
#include "core/player/stage_progress_id.h"
#include "foundation/singleton.h"
#include "ui/ui_message.h"

namespace sol {

struct SectionData {
    int index = 0;  // position of the id in its chapter's Sections text (gaps kept)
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

// What the last challenge win unlocked, handed to the stage map.
class UnlockEventData : public UIMessageBase {
public:
    UnlockEventData(UnlockKind kind, LoadResult result) : kind_(kind), result_(result) {}
    UnlockKind GetUnlockKind() const { return kind_; }
    LoadResult GetLoadResult() const { return result_; }
    bool IsUnlockChapter() const { return kind_ == UnlockKind::UnlockChapter; }

private:
    UnlockKind kind_;
    LoadResult result_;
};

// The configuration rows the stage model reads; the configuration database unless replaced.
struct StageTables {
    std::function<std::vector<ChapterModel>()> chapters;
    std::function<std::vector<SectionModel>()> sections;
    std::function<std::vector<ItemModel>()> items;
    std::function<std::vector<LevelModel>()> levels;
    static StageTables& Get();
    static void ResetForTests();
};

// The level points a player level needs, from the level table.
class LevelConfigLookup {
public:
    // -1 (logged) when the table has no row for the level.
    static int GetLevelExp(int level);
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

    // Builds the list and moves a finished player into chapters a later configuration added.
    void Init();
    // Tells the player data the position of the game being played (free-play slot outside the
    // challenge mode).
    static void InstallPositionSource();
    // The chapter-mode board of the themes, told once the list is built.
    static void SetStageBackgroundSink(std::function<void(int resId)> sink);

    const std::vector<ChapterData>& GetChapterList();
    // Replaces the list (tests); section boards are taken from the item table.
    void SetChapterList(std::vector<ChapterData> chapters);
    void BuildChapterList();
    const ChapterData* GetChapterByIndex(int index);
    const ChapterData* GetChapter(int chapterId);
    int GetChapterIndex(int chapterId);
    const SectionData* GetSection(int chapterId, int sectionId);
    const SectionData* GetSectionByIndex(int chapterId, int index);
    int GetSectionIndex(int chapterId, int sectionId);
    static std::optional<SectionData> LoadSectionData(int sectionId);
    // The board resource of a section; a negative id means the newest section. -1 when unknown.
    int GetSectionBackgroundResId(int sectionId);

    int CurrentChapterId();
    int CurrentSectionId();
    int CurrentRoundIndex();
    int NewestChapterId();
    int NewestSectionId();
    int NewestRoundIndex();
    StageProgressId GetCurrentPosition();
    StageProgressId CurrentPosition() { return GetCurrentPosition(); }
    StageProgressId GetNewestPosition();
    // Ids not above 0 are ignored; round indices are stored as given.
    void SetCurrentChapterId(int id);
    void SetCurrentSectionId(int id);
    void SetNewestChapterId(int id);
    void SetNewestSectionId(int id);
    void SetCurrentRoundIndex(int index);
    void SetNewestRoundIndex(int index);
    void SetCurrentPosition(const StageProgressId& p);
    void SetNewestPosition(const StageProgressId& p);
    void SelectNewestPosition() { SetCurrentPosition(GetNewestPosition()); }
    void SelectSection(int chapterId, int sectionId);
    bool IsPlayingNewest() { return GetCurrentPosition() == GetNewestPosition(); }
    bool IsAllFinished();
    void SetAllFinished(bool value);
    bool IsNewestAtLastSection();
    bool IsLastRoundOfSection();
    bool IsFirstRoundOfSection() { return CurrentRoundIndex() == 0; }
    int GetNewestSectionOrdinal();
    int GetRoundOrdinalInChapter();
    // Moves the positions past a won round; once per won challenge game.
    UnlockKind AdvanceAfterWin();

private:
    void ContinueAfterNewChapters();
    void RegisterSectionBackground(const SectionData& section, const std::map<int, std::string>& effects);
    int FirstChapterId();
    int FirstSectionId();
    std::optional<std::vector<ChapterData>> chapters_;
    std::map<int, int> sectionBackgrounds_;
};

}  // namespace sol
