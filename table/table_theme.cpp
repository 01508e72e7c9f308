#include "table/table_theme.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/asset_bundle.h"
#include "engine/core/process_state.h"
#include "engine/platform/paths.h"
#include "foundation/log/kp_log.h"
#include "resources/resources_manager.h"

namespace sol {
namespace {

namespace fs = std::filesystem;

// The theme of the running table, loaded when first asked for.
struct CurrentTheme {
    CurrentTheme() { theme.Load(); }
    TableTheme theme;
};

engine::TexturePtr TextureOf(const engine::assets::AssetPtr& asset) {
    if (auto t = engine::assets::As<engine::assets::TextureAsset>(asset)) return t->texture;
    if (auto s = engine::assets::As<engine::assets::SpriteAsset>(asset))
        return s->sprite ? s->sprite->texture : nullptr;
    return nullptr;
}

// The first texture of the packaged bundle whose file name starts with `stem` under `folder`.
engine::TexturePtr FromPackagedBundle(const fs::path& folder, const std::string& stem) {
    std::error_code ec;
    const fs::path dir = engine::platform::PackageDir() / "bundles" / folder;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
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

engine::TexturePtr LoadOne(int resId, const char* folder, const char* stem) {
    if (ResourcesManager* m = ResourcesManager::Instance()) {
        if (auto t = TextureOf(m->LoadAssetSync(resId, engine::assets::AssetType::Texture))) return t;
    }
    if (auto t = FromPackagedBundle(folder, stem)) return t;
    KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res,
                    "table theme: picture {0} is missing; a plain one stands in", resId);
    return nullptr;
}

}  // namespace

TableTheme& TableTheme::Current() { return engine::ProcessState::Get<CurrentTheme>().theme; }

void TableTheme::Load() {
    front = LoadOne(FrontResId, "theme/front", "front_1");
    back = LoadOne(BackResId, "theme/back", "back_1");
    board = LoadOne(BoardResId, "theme/board", "board_1");
    if (!front) front = Plain(64, 64, 250, 250, 250);
    if (!back) back = Plain(16, 16, 40, 70, 160);
}

void TableTheme::ResetForTests() {
    engine::ProcessState::Reset<CurrentTheme>();
}

}  // namespace sol
