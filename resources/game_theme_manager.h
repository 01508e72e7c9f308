#pragma once
// The look of the card table: which card front, card back and board the player uses, their loaded
// pictures, the backgrounds of free play and of the challenge mode, the lists of owned themes and a
// small pool of board sprites for the theme views. Choices are theme ids in the preferences;
// assets are resource ids (theme id + 11000). A change loads the new asset first and only then
// touches fields, preferences, statistics and the event, so a failed load changes nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/rows/config_rows.h"
#include "engine/assets/asset.h"
#include "engine/ui/image.h"
#include "engine/routines/routine.h"
#include "engine/scene/component.h"

namespace sol {

struct BackgroundThemeInfo {
    int id = 0;
    int picIndex = 0;
    std::string resName;
    int resType = 0;
    std::string resPath;
    int impactId = -1;
    int activityNum = 0;
    bool isNew = false;
    int bottomAtlasResId = 0;
    int smallAtlasResId = 0;
    std::string defaultWaitColor;
    int bgSite = 0;

    // Every field but resType.
    bool operator==(const BackgroundThemeInfo& o) const;
    bool IsVideo() const { return resType == 1; }
};
using BackgroundPtr = std::shared_ptr<BackgroundThemeInfo>;

struct ThemeResPair {
    int id = 0;
    int previewResId = 0;
    std::string ToString() const;
};
using FrontPtr = std::shared_ptr<ThemeResPair>;

// What the manager needs of later modules; the defaults stand in until they exist.
struct GameThemeServices {
    // GameModeState.PlayMode: 0 main page, 1 challenge table, 2 free-play table.
    std::function<int()> playMode;
    // StageDataManager: the background resource id of a section (-1: the newest) and the current one.
    std::function<int(int sectionId)> sectionBackgroundResId;
    std::function<int()> currentSectionId;
    // ActivityMgr.GetActivityNum1 of a resource id (0: no activity awards it).
    std::function<int(int resId)> activityNum;
    // The change events (CardFrontChange, CardBackChange, BackgroundChange). Default: a log line.
    std::function<void(const std::string& name, const std::string& value)> logEvent;
};

class GameThemeManager : public engine::Component {
public:
    enum ThemeKind : int { PokeFront = 0, PokeBack = 1, PokeBackground = 2 };
    enum BackgroundKind : int { StaticBackground = 0, VideoBackground = 1 };

    static constexpr int kThemeOffset = 11000;
    static constexpr int kDefaultFront = 11001;
    static constexpr int kDefaultFrontPreview = 11501;
    static constexpr int kDefaultBack = 12001;
    static constexpr int kDefaultBoard = 13001;
    static constexpr int kDefaultBottomAtlas = 14001;
    static constexpr int kDefaultSmallAtlas = 91000;
    static constexpr int kDefaultBackgroundSprite = 18000;
    static constexpr int defaultBgSite = 68;
    static constexpr int newResourceMargeBottom = 359;
    static constexpr const char* defaultColor = "217|217|217";
    static constexpr const char* bottomBgName = "bottom_bg";
    static constexpr const char* circleBgName = "circle_bg";
    static constexpr double kPreloadLimitSeconds = 5.0;
    static constexpr double kLevelBoardLimitSeconds = 3.0;
    // A board change whose assets have not answered by then fails and restores the old board.
    static constexpr double kBoardRefreshLimitSeconds = 6.0;
    static constexpr int kPoolCapacity = 8;
    static const std::vector<int> cardIds;

    static GameThemeServices& Services();
    static void ResetServicesForTests();
    // The registered component, or null.
    static GameThemeManager* Instance();

    static int ThemeIdToResId(int themeId) { return themeId + kThemeOffset; }
    static int ResIdToThemeId(int resId) { return resId - kThemeOffset; }
    static bool ThemeUnlockSwitch();
    static bool GetBackgroundStatus(int resId);
    static void SetBackgroundStatus(int resId, int status);
    static BackgroundPtr GetDefaultBackground();
    static void RequestTheme(int resId, engine::assets::AssetType type,
                             std::function<void(engine::assets::AssetPtr)> cb);
    static void RequestTheme(int resId, std::function<void(engine::assets::AssetPtr)> cb);
    // The picture of an answer: a texture, a sprite's texture or an atlas' texture.
    static engine::TexturePtr TextureOf(const engine::assets::AssetPtr& asset);
    static engine::SpritePtr SpriteOf(const engine::assets::AssetPtr& asset);

    // Queries (none loads anything).
    std::vector<int> GetValidFrontIds() const;
    std::vector<int> GetValidBackIds() const;
    std::vector<BackgroundThemeInfo> GetValidBoardInfoList() const;
    BackgroundPtr GetBackgroundByResId(int resId) const;
    FrontPtr GetPokerFrontByResId(int resId) const;
    int GetPicIndex(int resId) const;
    int GetSmallAtlasResIdByPicIndex(int picIndex) const;
    engine::Color GetBackgroundDefaultColor(int resId) const;
    BackgroundPtr GetCurrentBackground() const;
    BackgroundPtr GetPreBackground() const;
    BackgroundPtr GetNewBackground() const;
    engine::SpritePtr GetBoardTheme() const;
    engine::TexturePtr GetFrontTheme() const { return frontTexture; }
    engine::TexturePtr GetBackTheme() const { return backTexture; }
    engine::SpritePtr GetBottomBgTheme() const { return bottomBgSprite; }
    engine::SpritePtr GetButtonBgTheme() const { return buttonBgSprite; }
    engine::SpritePtr GetDefaultBackgroundTheme() const { return defaultBackgroundSprite; }
    engine::SpritePtr GetLevelModeBoardTheme() const { return levelModeBoardSprite; }
    bool IsSameFrontThemeByResId(int resId) const { return pokerFront && resId == pokerFront->id; }
    bool IsSameBackThemeByResId(int resId) const { return resId == backThemeResId; }
    bool IsSameBoardThemeByResId(int resId) const;
    engine::SpritePtr GetBackgroundSpriteFromPool(int resId) const;

    // Loading and changing.
    engine::Routine Init();
    engine::Routine InitThemeRes();
    engine::Routine RefreshData();
    engine::Routine CheckNewValidTheme();
    engine::Routine LoadLevelModeBoardTheme();
    void RefreshFront(FrontPtr pair, std::function<void()> callback);
    void RefreshBack(int resId, std::function<void()> callback);
    void RefreshBoard(bool isRandom, BackgroundPtr background, std::function<void(bool)> callback);
    void SetRandomThemeIfNeeded(std::function<void(bool)> callback);
    // Whether the random change is due after `counted` games: the count's place in the cycle of
    // the last step is one of the steps, and not the count of the last change.
    static bool RandomChangeDue(const std::vector<int>& steps, int counted, int lastCounted);
    // Another owned board that can load, at random; false (and a log line) when there is none.
    bool ChangeBoardAtRandom(std::function<void(bool)> callback);
    void InitStageBackground(int resId) { chapterBackground = GetBackgroundByResId(resId); }
    void AddSpritePool(int resId, engine::SpritePtr sprite);
    void ClearBackgroundCache() { spritePool.clear(); }
    // A view of the rows, for tests that fill the manager without a database.
    void SetConfigRowsForTests(std::vector<BackgroundConfigModel> rows) { configRows = std::move(rows); }
    // Grows whenever a picture the table draws changed (front, back, board, bars).
    int version() const { return version_; }

    int frontThemeId = 0;
    int backThemeId = 0;
    int boardThemeId = 0;
    FrontPtr pokerFront;
    FrontPtr prePokerFront;
    int backThemeResId = 0;
    int preCardBackThemeResId = 0;
    BackgroundPtr currentBackground;
    BackgroundPtr preBackground;
    BackgroundPtr chapterBackground;
    BackgroundPtr preChapterBackground;
    engine::TexturePtr frontTexture;
    engine::TexturePtr backTexture;
    engine::SpritePtr boardSprite;
    engine::SpritePtr chapterBoardSprite;
    engine::SpritePtr bottomBgSprite;
    engine::SpritePtr buttonBgSprite;
    engine::SpritePtr defaultBackgroundSprite;
    engine::SpritePtr levelModeBoardSprite;
    std::vector<BackgroundConfigModel> configRows;
    struct BackgroundSpriteEntry {
        int id = 0;
        engine::SpritePtr sprite;
    };
    std::vector<BackgroundSpriteEntry> spritePool;
    bool shouldResetBg = false;
    std::vector<int> frontIdList;
    std::vector<int> backIdList;
    std::vector<BackgroundThemeInfo> boardList;
    bool isThemeDataLoaded = false;
    bool initDone = false;

private:
    // One board change: its own flags, so two changes never share them.
    struct BoardRefresh {
        bool spriteArrived = false;
        bool atlasArrived = false;
        bool ok = true;
        engine::SpritePtr sprite;
        engine::assets::AssetPtr atlas;
    };
    const BackgroundConfigModel* Row(int resId) const;
    BackgroundPtr Build(const BackgroundConfigModel& row) const;
    bool IsChapter() const;
    bool IsOwned(int resId) const;
    static void SortBoards(std::vector<BackgroundThemeInfo>& list);
    void FilterFronts(std::vector<int>& ids) const;
    void Event(const std::string& name, const std::string& value) const;
    engine::Routine WaitBoardRefresh(std::shared_ptr<BoardRefresh> state, bool chapter, bool isRandom,
                                     BackgroundPtr background, std::function<void(bool)> callback);
    void Changed() { ++version_; }
    int version_ = 0;
    uint64_t boardGeneration_ = 0;
    uint64_t committedBoardGeneration_ = 0;
};

}  // namespace sol
