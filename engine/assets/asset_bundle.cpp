/*
 * Turns a zip archive into a bundle whose assets decode on demand. Opening copies each listed file
 * into memory and checks the content hash before the bundle is handed out, so later loads no
 * longer touch the zip. Loads then go from the manifest entry to the stored bytes to a decoded
 * asset, with one cache for finished assets and another for textures that several assets share.
 * The async variants run the same synchronous loads inside an operation's first poll. Unloading is
 * final: it empties the caches, and later loads return nothing.
 */
#include "engine/assets/asset_bundle.h"

#include <zip.h>

#include <atomic>

#include "engine/assets/content_digest.h"
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"

namespace engine::assets {
namespace {

// A downloaded bundle is outside input: refuse entries that would inflate without bound.
constexpr zip_uint64_t kMaxEntryBytes = 128u << 20;
// Counts manifest.json as well as the listed files, so three files of 128 MiB fit but a fourth
// goes over.
constexpr zip_uint64_t kMaxBundleBytes = 512u << 20;

// Raised by the constructor and lowered once per bundle, by Unload or by the destructor, whichever
// comes first.
std::atomic<int> gLive{0};

// Reads one whole entry into out. The caller passes the same total to each call, so the bundle
// limit covers the sum of the declared sizes. On false, error is set and the caller gives up on
// the bundle.
bool ReadEntry(zip_t* z, const char* entryName, std::vector<uint8_t>& out, zip_uint64_t& total,
               std::string& error) {
    zip_stat_t st;
    zip_stat_init(&st);
    // Both the limits and the buffer depend on the declared size, so an entry without one is
    // refused as if it were missing.
    if (zip_stat(z, entryName, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = std::string("missing file ") + entryName;
        return false;
    }
    total += st.size;
    // Checked before the buffer is resized, so a refused entry costs no memory. The per-entry test
    // also catches a size so large that adding it made total wrap around.
    if (st.size > kMaxEntryBytes || total > kMaxBundleBytes) {
        error = std::string("file too large ") + entryName;
        return false;
    }
    zip_file_t* f = zip_fopen(z, entryName, 0);
    if (!f) {
        error = std::string("cannot open ") + entryName;
        return false;
    }
    out.resize(st.size);
    // An empty file is valid: the read is skipped and n = 0 matches the size. Otherwise a short
    // read fails below, so out does not pass on a zero-filled tail.
    zip_int64_t n = st.size ? zip_fread(f, out.data(), st.size) : 0;
    zip_fclose(f);
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
        error = std::string("cannot read ") + entryName;
        return false;
    }
    return true;
}

// Fills m from the JSON and stops at the first problem. On false, m may be partly filled, which is
// harmless because OpenMemory then drops the whole bundle.
bool ParseManifest(const std::vector<uint8_t>& bytes, BundleManifest& m, std::string& error) {
    auto doc = ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (doc.is_discarded() || !doc.is_object()) {
        error = "manifest.json does not parse";
        return false;
    }
    auto str = [&](const char* key, std::string& into) {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_string()) return false;
        into = it->get<std::string>();
        return true;
    };
    if (!str("name", m.name) || !str("hash", m.hash)) {
        error = "manifest.json lacks name or hash";
        return false;
    }
    // Dependencies are optional, and items that are not strings are skipped. The assets list below
    // is strict: one bad entry refuses the bundle.
    if (auto it = doc.find("dependencies"); it != doc.end() && it->is_array())
        for (const auto& d : *it)
            if (d.is_string()) m.dependencies.push_back(d.get<std::string>());
    auto assets = doc.find("assets");
    if (assets == doc.end() || !assets->is_array()) {
        error = "manifest.json lacks assets";
        return false;
    }
    for (const auto& a : *assets) {
        BundleManifest::Entry e;
        // The order matters: a is const, and operator[] on a const object is undefined for a
        // missing key, so contains has to be asked first.
        if (!a.is_object() || !a.contains("name") || !a["name"].is_string() || !a.contains("type") ||
            !a["type"].is_string() || !a.contains("file") || !a["file"].is_string()) {
            error = "manifest.json has a malformed asset entry";
            return false;
        }
        auto type = ParseAssetType(a["type"].get<std::string>());
        // Object is a wildcard for requests, so an entry has to name a concrete type.
        if (!type || *type == AssetType::Object) {
            error = "manifest.json names an unknown asset type " + a["type"].get<std::string>();
            return false;
        }
        e.name = a["name"].get<std::string>();
        e.type = *type;
        e.file = a["file"].get<std::string>();
        // The hash is stored in manifest.json and covers the listed files, so listing the manifest
        // itself would make the hash depend on its own value.
        if (e.file.empty() || e.file == "manifest.json") {
            error = "manifest.json has a bad file name";
            return false;
        }
        m.assets.push_back(std::move(e));
    }
    return true;
}

}  // namespace

AssetBundle::AssetBundle() { ++gLive; }
// After Unload the bundle has already been counted out, so loaded_ keeps the count from dropping
// twice.
AssetBundle::~AssetBundle() {
    if (loaded_) --gLive;
}
int AssetBundle::LiveCount() { return gLive.load(); }

std::shared_ptr<AssetBundle> AssetBundle::Open(const std::filesystem::path& file,
                                               std::string_view expectedHash, std::string* error) {
    auto text = platform::ReadFile(file);
    if (!text) {
        if (error) *error = "cannot read " + file.string();
        return nullptr;
    }
    return OpenMemory(std::vector<uint8_t>(text->begin(), text->end()), expectedHash, error);
}

// Reads the manifest, then the files it lists, then compares hashes. The zip bytes are needed only
// during the call, because the bundle keeps its own copies.
std::shared_ptr<AssetBundle> AssetBundle::OpenMemory(const std::vector<uint8_t>& zipBytes,
                                                     std::string_view expectedHash, std::string* error) {
    std::string why;
    auto fail = [&](std::string w) -> std::shared_ptr<AssetBundle> {
        if (error) *error = std::move(w);
        return nullptr;
    };
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 leaves the buffer owned by the caller; the source only borrows it.
    zip_source_t* src = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &zerr);
    if (!src) return fail("not a zip file");
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    zip_error_fini(&zerr);
    if (!z) {
        // A failed open does not take over the source, so it has to be freed here. After a
        // successful open it belongs to z.
        zip_source_free(src);
        return fail("not a zip file");
    }
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    zip_uint64_t total = 0;
    std::vector<uint8_t> manifestBytes;
    bool ok = ReadEntry(z, "manifest.json", manifestBytes, total, why) &&
              ParseManifest(manifestBytes, bundle->manifest_, why);
    for (size_t i = 0; ok && i < bundle->manifest_.assets.size(); ++i) {
        const std::string& f = bundle->manifest_.assets[i].file;
        // Several assets may name the same file; it is read, and counted towards the limit, once.
        if (bundle->files_.count(f)) continue;
        std::vector<uint8_t> bytes;
        ok = ReadEntry(z, f.c_str(), bytes, total, why);
        if (ok) bundle->files_.emplace(f, std::move(bytes));
    }
    zip_discard(z);  // read-only: nothing to write back; frees the source too
    if (!ok) return fail(why);

    std::vector<DigestEntry> entries;
    for (const auto& [name, bytes] : bundle->files_)
        entries.push_back(
            {name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
    std::string actual = BundleContentHash(entries);
    // The first test shows that the files match their own manifest. The second shows that this is
    // the bundle the caller wanted: an intact bundle with another hash passes the first and fails
    // here.
    if (actual != bundle->manifest_.hash)
        return fail("content hash " + actual + " differs from the manifest's " + bundle->manifest_.hash);
    if (!expectedHash.empty() && actual != expectedHash)
        return fail("content hash " + actual + " differs from the expected " + std::string(expectedHash));
    return bundle;
}

bool AssetBundle::Contains(std::string_view assetName) const {
    for (const auto& e : manifest_.assets)
        if (e.name == assetName) return true;
    return false;
}

// Only files listed in the manifest are in files_, so an atlas can use a texture only if the
// manifest lists its file too. A failed decode is not cached and is tried again on the next
// request.
TexturePtr AssetBundle::TextureOfFile(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) return it->second;
    auto data = files_.find(file);
    if (data == files_.end()) return nullptr;
    TexturePtr tex = Texture::FromEncoded(data->second, file);
    if (tex) textures_[file] = tex;
    return tex;
}

// The first entry with the name decides: if its type does not fit, the search ends with none.
AssetPtr AssetBundle::LoadAsset(std::string_view assetName, AssetType type) {
    if (!loaded_) return nullptr;
    for (const auto& e : manifest_.assets) {
        if (e.name != assetName) continue;
        if (!TypeServes(e.type, type)) return nullptr;
        // Object becomes the stored type before the key is built. For a texture "hero", requests
        // for Object and Texture share the key (hero, Texture), while Sprite gets its own entry
        // around the same TexturePtr.
        AssetType as = type == AssetType::Object ? e.type : type;
        auto key = std::make_pair(e.name, as);
        if (auto it = decoded_.find(key); it != decoded_.end()) return it->second;
        auto data = files_.find(e.file);
        if (data == files_.end()) return nullptr;
        AssetPtr asset;
        std::string why;
        if (e.type == AssetType::Texture && (as == AssetType::Texture || as == AssetType::Sprite)) {
            // Textures are shared with the atlases and sprites cut from the same file.
            TexturePtr tex = TextureOfFile(e.file);
            if (tex && as == AssetType::Texture) asset = std::make_shared<TextureAsset>(e.name, tex);
            if (tex && as == AssetType::Sprite)
                asset = std::make_shared<SpriteAsset>(e.name, Sprite::Whole(tex, e.name));
            if (!tex) why = e.name + ": image does not decode";
        } else {
            asset = DecodeAsset(
                e.type, as, e.name, data->second, [this](const std::string& f) { return TextureOfFile(f); },
                &why);
        }
        if (!asset) {
            LogWarning("bundle " + manifest_.name + ": " + why);
            return nullptr;
        }
        decoded_[key] = asset;
        return asset;
    }
    return nullptr;
}

// Each asset goes through LoadAsset, so results are cached and shared with single loads. Assets
// that fail to decode are left out, so the list can be shorter than the manifest.
std::vector<AssetPtr> AssetBundle::LoadAllAssets(AssetType type) {
    std::vector<AssetPtr> out;
    if (!loaded_) return out;
    for (const auto& e : manifest_.assets)
        if (TypeServes(e.type, type))
            if (auto a = LoadAsset(e.name, type)) out.push_back(std::move(a));
    return out;
}

std::shared_ptr<AssetLoadOperation> AssetBundle::LoadAssetAsync(std::string assetName, AssetType type) {
    // The operation holds the bundle alive until its work has run. If Unload is called before the
    // first poll, the load finds loaded_ false and delivers none.
    auto self = shared_from_this();
    return std::make_shared<AssetLoadOperation>(
        [self, assetName = std::move(assetName), type](AssetLoadOperation& op) {
            op.asset = self->LoadAsset(assetName, type);
            if (op.asset) op.allAssets.push_back(op.asset);
        });
}

std::shared_ptr<AssetLoadOperation> AssetBundle::LoadAllAssetsAsync(AssetType type) {
    auto self = shared_from_this();
    return std::make_shared<AssetLoadOperation>([self, type](AssetLoadOperation& op) {
        op.allAssets = self->LoadAllAssets(type);
        // For callers that look only at asset, it is the first one loaded, or null when nothing
        // was.
        if (!op.allAssets.empty()) op.asset = op.allAssets.front();
    });
}

// The manifest is kept, so name() and hash() still answer afterwards. Calling it again does
// nothing.
void AssetBundle::Unload() {
    if (!loaded_) return;
    loaded_ = false;
    --gLive;
    files_.clear();
    decoded_.clear();
    textures_.clear();
}

void BundleLoadOperation::Run() {
    std::string path = location_;
    constexpr std::string_view kFile = "file://";
    if (path.rfind(kFile, 0) == 0) {
        path = path.substr(kFile.size());
    } else if (path.find("://") != std::string::npos || path.empty() || path.front() != '/') {
        requestError_ = "unsupported location";
        return;
    }
    auto bytes = platform::ReadFile(path);
    if (!bytes) {
        requestError_ = "cannot read " + path;
        return;
    }
    std::string why;
    bundle = AssetBundle::OpenMemory(std::vector<uint8_t>(bytes->begin(), bytes->end()), expectedHash_, &why);
    if (!bundle) {
        contentError_ = why;
        LogWarning("bundle " + location_ + ": " + why);
    }
}

}  // namespace engine::assets
