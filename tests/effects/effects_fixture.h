/*
 * Replaces the two inputs of the effect code, the impact rows and the asset loader, with members a
 * test can fill. SetUp connects them and then initialises ImpactManager, through which the tests
 * reach the particle, audio and animation players. Each load is noted in requests, and an id
 * absent from assets answers null, which stands for a failed load. Rows are cached after their
 * first read, so a test that changes them later must call ForgetRows. UseShippedEffects and
 * UseShippedRows swap the handmade data for the real content.
 */
#pragma once
// The table fixture with the effect players made as start-up makes them, impact rows of the
// test's choosing, and a loader that answers from the test's assets (at once, or when told).
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "../table/table_fixture.h"
#include "effects/anim_manager.h"
#include "effects/audio_manager.h"
#include "effects/card_effects.h"
#include "effects/effect_assets.h"
#include "effects/impact_manager.h"
#include "effects/impact_table_effects.h"
#include "effects/particle_manager.h"
#include "engine/assets/asset.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/fx/particle_system.h"
#include "engine/prefab/ui_prefab_types.h"
#include "foundation/singleton_obj.h"

namespace sol::testing {

// The life time is in milliseconds, and for sounds cacheNum caps the pooled sources. The defaults
// suit tests that depend on neither.
inline ImpactModel Row(int id, int type, int stype, int resid, int cacheNum = 4, int lifeTime = 10000) {
    ImpactModel r;
    r.id = id;
    r.type = type;
    r.stype = stype;
    r.resid = resid;
    r.cache_num = cacheNum;
    r.life_time = lifeTime;
    return r;
}

// A mono 16-bit WAV of silence.
inline std::vector<uint8_t> Wav(double seconds) {
    // One second gives 22050 samples and 44100 data bytes, so the whole buffer is 44144 bytes with
    // its 44-byte header. The zero fill is the silence.
    const uint32_t rate = 22050, samples = static_cast<uint32_t>(seconds * rate), data = samples * 2;
    std::vector<uint8_t> b(44 + data, 0);
    // Copies the number in the host's byte order, so the header is valid on little-endian
    // machines. The offsets passed in are positions in the file.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); };
    std::memcpy(&b[0], "RIFF", 4);
    // The size excludes the first 8 bytes: 44 + data - 8.
    put32(4, 36 + data);
    std::memcpy(&b[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    // Bytes per second: 22050 samples of 2 bytes make 44100.
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&b[36], "data", 4);
    put32(40, data);
    return b;
}

// Malformed JSON throws here, so a typing error in a test shows up at once and not as an effect
// that fails to load.
inline engine::assets::AssetPtr PrefabAsset(const std::string& name, const std::string& json) {
    return std::make_shared<engine::assets::JsonAsset>(engine::assets::AssetType::Prefab, name,
                                                       nlohmann::json::parse(json));
}

// The name matters: tests find a clip's pooled sources by it, so it has to be the resource id as
// text.
inline engine::assets::AssetPtr SoundAsset(const std::string& name, double seconds = 1.0) {
    return std::make_shared<engine::assets::BytesAsset>(engine::assets::AssetType::AudioClip, name,
                                                        Wav(seconds));
}

// A looping one-emitter effect.
inline engine::assets::AssetPtr EmitterAsset(int resId) {
    return PrefabAsset(std::to_string(resId), R"({"name": "fx", "components": [{"type": "ParticleSystem",
        "duration": 1, "loop": true, "rate": 20, "lifetime": [0.5, 0.5], "seed": 3}]})");
}

// A file that cannot be opened yields an empty string. Binary mode keeps PNG bytes unchanged.
inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class EffectsTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        engine::RegisterUIPrefabTypes();
        engine::audio::AudioSystem::Instance().ResetForTests();
        ImpactManager::ResetForTests();
        EffectAssets::ResetForTests();
        CardLandEffectConfig::ResetForTests();
        // Unless loads are held, the callback runs inside the request itself, so an effect can
        // appear in the same call that asked for it.
        EffectAssets::SetLoaderForTests([this](int resId, AssetCallback cb) {
            requests.push_back(resId);
            if (holdLoads) {
                held.emplace_back(resId, std::move(cb));
                return;
            }
            cb(Find(resId));
        });
        // Returns a copy of rows as they are at the time of the read.
        ImpactManager::Instance().SetRowSource([this] { return rows; });
        host = engine::Node::Create("GameObj");
        engine::Scene::Instance().DontDestroyOnLoad(host);
        // Has to follow the loader and the row source, because it already requests the effects
        // atlas through that loader.
        ImpactManager::Instance().InitAllImpactManager(host);
        requests.clear();  // the effects atlas
    }
    void TearDown() override {
        // Everything using the loader and row source goes before the base fixture. Both lambdas
        // hold this fixture's address and must not outlive it.
        SingletonObj::ReleaseAll();
        ImpactManager::ResetForTests();
        EffectAssets::ResetForTests();
        CardLandEffectConfig::ResetForTests();
        engine::audio::AudioSystem::Instance().ResetForTests();
        TableTest::TearDown();
    }

    engine::assets::AssetPtr Find(int resId) const {
        auto it = assets.find(resId);
        return it == assets.end() ? nullptr : it->second;
    }
    // Answers the loads held so far.
    void ReleaseLoads() {
        // The list is moved out first because a callback may start another load. That one is added
        // to the emptied list and waits for the next release, without disturbing this loop.
        auto loads = std::move(held);
        held.clear();
        for (auto& [id, cb] : loads) cb(Find(id));
    }
    int Requests(int resId) const {
        return static_cast<int>(std::count(requests.begin(), requests.end(), resId));
    }
    // Frames for this much game time.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    ImpactManager& Impacts() { return ImpactManager::Instance(); }
    ParticleManager& Particles() { return *Impacts().Particles(); }
    AudioManager& Audio() { return *Impacts().Audio(); }
    AnimManager& Anims() { return *Impacts().Anims(); }

    // The shipped effect templates, read from content/effects/.
    void UseShippedEffects() {
        const std::filesystem::path dir = std::filesystem::path(SOL_SOURCE_DIR) / "content" / "effects";
        const std::map<int, std::string> files = {
            {84203, "fx_fireworks.prefab"},   {84204, "fx_ribbons.prefab"},
            {81000, "fx_land.prefab"},        {81050, "fx_land_gold.prefab"},
            {81051, "fx_land_club.prefab"},   {81052, "fx_land_diamond.prefab"},
            {81053, "fx_land_heart.prefab"},  {81054, "fx_land_spade.prefab"},
            {84301, "fx_board_motes.prefab"}, {84302, "fx_board_overlay.prefab"}};
        for (const auto& [id, file] : files)
            assets[id] = PrefabAsset(std::to_string(id), ReadText(dir / file));
        assets[ImpactTableEffects::ShakeAnimatorResId] = std::make_shared<engine::assets::JsonAsset>(
            engine::assets::AssetType::Animator, "card_shake",
            nlohmann::json::parse(ReadText(dir / "card_shake.animator")));
        // The generated effects atlas, so the pictures show the real sprites.
        const std::filesystem::path art = std::filesystem::path(SOL_BINARY_DIR) / "art";
        std::string atlasText = ReadText(art / "fx.spriteatlas");
        std::string why;
        // The atlas names its picture by file name, and the callback decodes that file from the
        // same folder. A picture that cannot be decoded comes back as null.
        auto atlas = engine::assets::DecodeAsset(
            engine::assets::AssetType::Atlas, engine::assets::AssetType::Atlas, "fx",
            std::vector<uint8_t>(atlasText.begin(), atlasText.end()),
            [&art](const std::string& file) -> engine::TexturePtr {
                std::string png = ReadText(art / file);
                auto t = engine::assets::DecodeAsset(
                    engine::assets::AssetType::Texture, engine::assets::AssetType::Texture, file,
                    std::vector<uint8_t>(png.begin(), png.end()), {}, nullptr);
                auto tex = engine::assets::As<engine::assets::TextureAsset>(t);
                return tex ? tex->texture : nullptr;
            },
            &why);
        EXPECT_TRUE(atlas) << why;
        assets[EffectAssets::FxAtlasResId] = atlas;
        // The atlas request made in SetUp found no asset, so the state is reset and the atlas
        // loaded again. The loader set here ignores holdLoads, so loads are answered at once from
        // now on.
        EffectAssets::ResetForTests();
        EffectAssets::SetLoaderForTests([this](int resId, AssetCallback cb) {
            requests.push_back(resId);
            cb(Find(resId));
        });
        EffectAssets::LoadAtlas();
    }
    // The shipped impact rows, read from content/tables/impact.csv.
    void UseShippedRows() {
        std::istringstream in(
            ReadText(std::filesystem::path(SOL_SOURCE_DIR) / "content" / "tables" / "impact.csv"));
        std::string line;
        rows.clear();
        for (int n = 0; std::getline(in, line); ++n) {
            // The first three lines are headings.
            if (n < 3 || line.empty()) continue;
            std::vector<int> v;
            std::stringstream ss(line);
            std::string cell;
            while (v.size() < 7 && std::getline(ss, cell, ',')) v.push_back(std::stoi(cell));
            // Only the first seven cells are converted, and the fifth is left out. A line starting
            // 7,1,2,90,0,4,500 becomes Row(7, 1, 2, 90, 4, 500).
            rows.push_back(Row(v[0], v[1], v[2], v[3], v[5], v[6]));
        }
        Impacts().ForgetRows();
    }

    std::vector<ImpactModel> rows;
    std::map<int, engine::assets::AssetPtr> assets;
    std::vector<int> requests;
    bool holdLoads = false;
    // Callbacks in the order of their requests, filled while holdLoads is set.
    std::vector<std::pair<int, AssetCallback>> held;
    engine::Node* host = nullptr;
};

}  // namespace sol::testing
