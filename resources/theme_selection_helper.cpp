/*
 * Keeps the theme choices and the thumbnails that the theme views read. SyncCurrentThemes copies
 * the state of GameThemeManager in, and ResetSelection drops picks that were not applied.
 * Thumbnails arrive later through RequestTheme callbacks, and both loading methods pass their
 * atlases to TakeAtlas, which files the sprites by picture index.
 */
#include "resources/theme_selection_helper.h"

#include <algorithm>
#include <charconv>

#include "config/quillon/kp_quillon.h"
#include "engine/assets/asset.h"
#include "foundation/log/kp_log.h"
#include "resources/game_theme_manager.h"

namespace sol {
namespace {
constexpr int kRes = KPErrorDomain::KPErrorDomain_Res;
}

bool ThemeSelectionHelper::IsNewThemeView() { return KPQuillon::GameConfigIntValue("theme_type", 0) == 1; }

std::string ThemeSelectionHelper::GetThemeViewName() {
    return IsNewThemeView() ? "UINewThemeView" : "UIThemeView";
}

// Overwrites the selected ids too, so pending picks are lost. A missing board or front becomes 0,
// while a missing manager leaves all six ids as they were.
void ThemeSelectionHelper::SyncCurrentThemes() {
    GameThemeManager* m = GameThemeManager::Instance();
    if (!m) return;
    auto board = m->GetCurrentBackground();
    currentBoardId = selectedBoardId = board ? board->id : 0;
    currentFrontId = selectedFrontId = m->pokerFront ? m->pokerFront->id : 0;
    currentBackId = selectedBackId = m->backThemeResId;
}

void ThemeSelectionHelper::ResetSelection() {
    selectedBoardId = currentBoardId;
    selectedFrontId = currentFrontId;
    selectedBackId = currentBackId;
}

engine::SpritePtr ThemeSelectionHelper::GetSmallBackground(int picIndex) const {
    auto it = smallBackgrounds.find(picIndex);
    return it == smallBackgrounds.end() ? nullptr : it->second;
}

// For "small_bg_3(Clone)" the suffix is cut, the last underscore is at 8, and the text from 9 on
// gives 3. A name without an underscore is parsed whole. "small_bg_" and "bg_3x" are refused, and
// *index is then left untouched.
bool ThemeSelectionHelper::ParseSpriteIndex(std::string name, int* index, const char* who) {
    if (auto p = name.find("(Clone)"); p != std::string::npos) name.erase(p, 7);
    const size_t underscore = name.rfind('_');
    const size_t start = underscore == std::string::npos ? 0 : underscore + 1;
    if (start >= name.size()) {
        KPLog::LogFatal(kRes, "_initSmallBackgrounds() tempIndex  >= spriteName.Length, spriteName: " + name +
                                  ", tempIndex: " + std::to_string(start));
        return false;
    }
    int v = 0;
    auto [end, ec] = std::from_chars(name.data() + start, name.data() + name.size(), v);
    if (ec != std::errc() || end != name.data() + name.size()) {
        KPLog::LogFatal(kRes, std::string(who) + " bug spriteName 没有合法res, sprite name: " + name);
        return false;
    }
    *index = v;
    return true;
}

void ThemeSelectionHelper::TakeAtlas(const engine::assets::SpriteAtlasAsset& atlas, const char* who) {
    for (const auto& sprite : atlas.sprites) {
        if (!sprite) continue;
        int index = 0;
        // emplace keeps the first sprite stored for an index, so loading an atlas again does not
        // replace pictures already in use. A bad name skips only that sprite.
        if (ParseSpriteIndex(sprite->name, &index, who)) smallBackgrounds.emplace(index, sprite);
    }
}

void ThemeSelectionHelper::LoadSmallThemePics(int picIndex, std::function<void()> callback) {
    GameThemeManager* m = GameThemeManager::Instance();
    const int atlasId = m ? m->GetSmallAtlasResIdByPicIndex(picIndex) : -1;
    if (atlasId == -1) return;
    GameThemeManager::RequestTheme(atlasId, [this, callback](engine::assets::AssetPtr a) {
        auto atlas = engine::assets::As<engine::assets::SpriteAtlasAsset>(a);
        if (!atlas) {
            KPLog::LogFatal(kRes, "_initSmallBackgrounds() spriteAtlas is null");
            return;
        }
        TakeAtlas(*atlas, "LoadSmallThemePics()");
        // Once per atlas: a tile that waited binds one tap, not one per sprite.
        if (callback) callback();
    });
}

void ThemeSelectionHelper::InitSmallBackgrounds() {
    if (!smallBackgrounds.empty()) return;
    GameThemeManager* m = GameThemeManager::Instance();
    if (!m) return;
    for (const auto& b : m->GetValidBoardInfoList()) {
        if (std::find(requestedSmallAtlases.begin(), requestedSmallAtlases.end(), b.smallAtlasResId) !=
            requestedSmallAtlases.end())
            continue;
        // Boards can share an atlas, so each id is noted before its request; a repeated call
        // during the load does not ask again.
        requestedSmallAtlases.push_back(b.smallAtlasResId);
        const int picIndex = b.picIndex;
        GameThemeManager::RequestTheme(b.smallAtlasResId, [this, picIndex](engine::assets::AssetPtr a) {
            // The picture may have come in meanwhile through LoadSmallThemePics.
            if (HasSmallBackground(picIndex)) return;
            auto atlas = engine::assets::As<engine::assets::SpriteAtlasAsset>(a);
            if (!atlas) {
                KPLog::LogFatal(kRes, "_initSmallBackgrounds() spriteAtlas is null");
                return;
            }
            TakeAtlas(*atlas, "_initSmallBackgrounds()");
        });
    }
}

}  // namespace sol
