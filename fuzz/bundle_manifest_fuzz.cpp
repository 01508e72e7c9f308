// Bundle manifests: the input is manifest.json (up to the first NUL; "$HASH" stands for the
// bundle's true content hash), the rest is the body of every file it lists. The harness packs
// them into a sound zip, so the manifest and the asset decoders are reached past the hash.
#include <zip.h>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/content_digest.h"
#include "fuzz_support.h"

namespace {

// Builds a bundle archive in memory from one input and loads what its manifest lists. The entry
// point takes file names from the manifest, gives each the same body, hashes them and writes the
// hash into the manifest text. Zip then packs everything into the bytes that OpenMemory reads. The
// manifest joins the list last, because it carries the hash of the others.
std::vector<uint8_t> Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    // zip_close gives up the archive's reference to the source; this extra one keeps the buffer
    // readable afterwards, until the zip_source_free at the end.
    zip_source_keep(out);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        // After a successful add the archive owns src, so it is freed here only on failure. The
        // overwrite flag makes a repeated name replace the earlier entry.
        if (zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE) < 0) zip_source_free(src);
    }
    zip_close(z);
    std::vector<uint8_t> bytes;
    zip_stat_t st;
    if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
        bytes.resize(st.size);
        zip_int64_t n = zip_source_read(out, bytes.data(), st.size);
        bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
        zip_source_close(out);
    }
    zip_source_free(out);
    zip_error_fini(&err);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    auto pieces = fuzz::Pieces(fuzz::Text(data, size), 1);
    std::string manifest(pieces[0]);
    const std::string body(pieces.size() > 1 ? pieces[1] : std::string_view());

    std::vector<std::pair<std::string, std::string>> files;
    auto doc = nlohmann::json::parse(manifest, nullptr, false);
    if (doc.is_object() && doc.contains("assets") && doc["assets"].is_array())
        for (const auto& a : doc["assets"])
            if (a.is_object() && a.contains("file") && a["file"].is_string() && files.size() < 16) {
                std::string f = a["file"].get<std::string>();
                if (!f.empty() && f != "manifest.json" && f.find('\0') == std::string::npos)
                    files.emplace_back(f, body);
            }
    std::vector<engine::assets::DigestEntry> digest;
    std::vector<std::string> seen;
    for (const auto& [name, bytes] : files)
        if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
            // A name listed twice ends up as one zip entry, so it is hashed once too: files a, b,
            // a give digest entries a and b.
            seen.push_back(name);
            digest.push_back({name, bytes});
        }
    const std::string hash = engine::assets::BundleContentHash(digest);
    // Each search resumes behind the inserted hash, so replaced text is not scanned again.
    for (size_t at = manifest.find("$HASH"); at != std::string::npos;
         at = manifest.find("$HASH", at + hash.size()))
        manifest.replace(at, 5, hash);
    files.emplace_back("manifest.json", manifest);

    std::string why;
    auto bundle = engine::assets::AssetBundle::OpenMemory(Zip(files), "", &why);
    if (!bundle) return 0;
    for (const auto& e : bundle->manifest().assets) (void)bundle->LoadAsset(e.name);
    (void)bundle->LoadAllAssets(engine::assets::AssetType::Object);
    return 0;
}
