#pragma once
// What the theme views share: the front, back and board in use and the ones picked but not yet
// applied, the small board pictures (thumbnails) cut out of the small-background atlases by the
// "_<picIndex>" ending of their names, and which of the two theme screens opens.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "foundation/singleton.h"

namespace engine::assets {
class SpriteAtlasAsset;
}

namespace sol {

class ThemeSelectionHelper : public Singleton<ThemeSelectionHelper> {
public:
    static bool IsNewThemeView();
    static std::string GetThemeViewName();

    void SyncCurrentThemes();
    void ResetSelection();
    bool HasSmallBackground(int picIndex) const { return smallBackgrounds.count(picIndex) > 0; }
    engine::SpritePtr GetSmallBackground(int picIndex) const;
    // Loads the atlas holding that picture and calls back once when it is in; never for an index
    // without an atlas.
    void LoadSmallThemePics(int picIndex, std::function<void()> callback);
    void InitSmallBackgrounds();
    // The picture index a sprite name ends in ("small_bg_3", "small_bg_3(Clone)"), or none.
    static bool ParseSpriteIndex(std::string name, int* index, const char* who);

    int currentBoardId = 0, currentFrontId = 0, currentBackId = 0;
    int selectedBoardId = 0, selectedFrontId = 0, selectedBackId = 0;
    std::map<int, engine::SpritePtr> smallBackgrounds;
    std::vector<int> requestedSmallAtlases;

private:
    void TakeAtlas(const engine::assets::SpriteAtlasAsset& atlas, const char* who);
};

}  // namespace sol
