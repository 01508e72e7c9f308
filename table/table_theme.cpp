/*
 * Keeps the front, back and board textures of the running table and fills them from one of two
 * sources. Current takes over the theme manager's pictures on each call once that manager is
 * initialised; without it, the first call starts Load, which walks kSlots and asks the assets
 * cache, or goes straight to the fallbacks when there is no resources manager. Apply finishes each
 * slot of Load: the given texture, else a packaged one, else a plain colour, and then a higher
 * version. The state sits in ProcessState, so a reset drops the theme along with its life token.
 */
#include "table/table_theme.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/asset_bundle.h"
#include "engine/core/process_state.h"
#include "engine/platform/paths.h"
#include "foundation/log/kp_log.h"
#include "resources/assets_cache.h"
#include "resources/game_theme_manager.h"
#include "resources/resources_manager.h"

namespace sol {
namespace {

namespace fs = std::filesystem;

// The theme of the running table.
struct CurrentTheme {
    TableTheme theme;
    // Set once the manager's pictures were taken or Load was started, so Current starts Load at
    // most once per theme. It does not tell whether the answers have arrived.
    bool loaded = false;
};

// A sprite yields the whole texture it is cut from, not its own region; other asset types give
// null.
engine::TexturePtr TextureOf(const engine::assets::AssetPtr& asset) {
    if (auto t = engine::assets::As<engine::assets::TextureAsset>(asset)) return t->texture;
    if (auto s = engine::assets::As<engine::assets::SpriteAsset>(asset))
        return s->sprite ? s->sprite->texture : nullptr;
    return nullptr;
}

// The first texture of the packaged bundle whose file name starts with `stem` under `folder`.
engine::TexturePtr FromPackagedBundle(const fs::path& folder, const std::string& stem) {
    // With an error code passed in, a missing folder ends the walk at once instead of throwing.
    std::error_code ec;
    const fs::path dir = engine::platform::PackageDir() / "bundles" / folder;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // The underscore closes the number in the stem: "front_1" accepts "front_1_x" but not
        // "front_10_x".
        if (name.rfind(stem + "_", 0) != 0) continue;
        std::string error;
        auto bundle = engine::assets::AssetBundle::Open(entry.path(), "", &error);
        if (!bundle) {
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "table theme: bundle {0} does not open: {1}",
                            name, error);
            continue;
        }
        for (const auto& a : bundle->manifest().assets) {
            if (a.type != engine::assets::AssetType::Texture) continue;
            if (auto t = TextureOf(bundle->LoadAsset(a.name, engine::assets::AssetType::Texture))) return t;
        }
    }
    return nullptr;
}

engine::TexturePtr Plain(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return engine::Texture::FromRGBA(w, h, px.data(), "plain");
}

// The asset's picture, decoding ahead on the worker: the table draws it soon.
engine::TexturePtr Prepared(engine::TexturePtr t) {
    if (t) t->Prefetch();
    return t;
}

engine::TexturePtr Fallback(int resId, const char* folder, const char* stem) {
    if (auto t = FromPackagedBundle(folder, stem)) return Prepared(t);
    KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res,
                    "table theme: picture {0} is missing; a plain one stands in", resId);
    // Null hands the choice back to Apply, which knows whether the slot has a plain size.
    return nullptr;
}

struct Slot {
    int resId;
    engine::assets::AssetType type;
    const char* folder;
    const char* stem;
    // A pointer to member, so that one Apply can write whichever picture the row names.
    engine::TexturePtr TableTheme::*field;
    int plainSize;  // side of the plain stand-in; 0: none (the table keeps its own colour)
    uint8_t plain[3];
};

const Slot kSlots[] = {
    {TableTheme::FrontResId,
     engine::assets::AssetType::Object,
     "theme/front",
     "front_1",
     &TableTheme::front,
     64,
     {250, 250, 250}},
    {TableTheme::BackResId,
     engine::assets::AssetType::Object,
     "theme/back",
     "back_1",
     &TableTheme::back,
     16,
     {40, 70, 160}},
    {TableTheme::BoardResId,
     engine::assets::AssetType::Sprite,
     "theme/board",
     "board_1",
     &TableTheme::board,
     0,
     {0, 0, 0}},
};

void Apply(TableTheme& theme, const Slot& slot, engine::TexturePtr t) {
    if (!t) t = Fallback(slot.resId, slot.folder, slot.stem);
    if (!t && slot.plainSize > 0)
        t = Plain(slot.plainSize, slot.plainSize, slot.plain[0], slot.plain[1], slot.plain[2]);
    theme.*slot.field = std::move(t);
    // Raised for an empty result too, as with a board that has plain size 0 and no packaged
    // picture.
    ++theme.version;
}

}  // namespace

TableTheme& TableTheme::Current() {
    CurrentTheme& current = engine::ProcessState::Get<CurrentTheme>();
    TableTheme& theme = current.theme;
    // The player's choices, as the theme manager loaded them through the assets cache; the
    // packaged defaults only for a table without it (tests, a start-up that failed).
    if (GameThemeManager* m = GameThemeManager::Instance(); m && m->initDone) {
        auto take = [&theme](engine::TexturePtr& field, engine::TexturePtr t) {
            // A null keeps the picture already held, and an unchanged texture leaves the version
            // alone, so frequent calls to Current do not make the table apply its pictures again.
            if (!t || t == field) return;
            field = std::move(t);
            ++theme.version;
        };
        take(theme.front, m->GetFrontTheme());
        take(theme.back, m->GetBackTheme());
        if (auto board = m->GetBoardTheme()) take(theme.board, board->texture);
        current.loaded = true;
    }
    if (!current.loaded) {
        current.loaded = true;
        theme.Load();
    }
    return theme;
}

void TableTheme::Load() {
    for (const Slot& slot : kSlots) {
        if (!ResourcesManager::Instance()) {
            Apply(*this, slot, nullptr);
            continue;
        }
        // One load for the table and the preload: both ask the cache, which keeps the asset.
        TableTheme* self = this;
        // The callback holds a raw `self`, which may be used only while this token lives. It must
        // be weak: a shared copy would keep the token alive and the check could not fail. The slot
        // can be captured by reference because kSlots is static.
        std::weak_ptr<bool> alive = life_;
        AssetsCache::Instance().GetAssetsOfType(
            slot.resId, slot.type,
            [self, alive, &slot](engine::assets::AssetPtr asset) {
                if (!alive.expired()) Apply(*self, slot, Prepared(TextureOf(asset)));
            },
            true);
    }
}

void TableTheme::ResetForTests() { engine::ProcessState::Reset<CurrentTheme>(); }

}  // namespace sol
