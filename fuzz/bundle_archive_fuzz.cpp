// Bundle archives as downloaded: the zip, its manifest, the content hash and every asset the
// manifest lists, decoded as each type that may ask for it.
#include "engine/assets/asset_bundle.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    std::string why;
    auto bundle = engine::assets::AssetBundle::OpenMemory(std::vector<uint8_t>(data, data + size), "", &why);
    if (!bundle) {
        fuzz::Check(!why.empty());
        return 0;
    }
    for (const auto& e : bundle->manifest().assets) {
        (void)bundle->LoadAsset(e.name);
        (void)bundle->LoadAsset(e.name, e.type);
    }
    (void)bundle->LoadAllAssets(engine::assets::AssetType::Sprite);
    bundle->Unload();
    fuzz::Check(
        !bundle->LoadAsset(bundle->manifest().assets.empty() ? "" : bundle->manifest().assets[0].name));
    return 0;
}
