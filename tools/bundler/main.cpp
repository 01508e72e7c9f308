// Packs generated art into zip bundles and writes the resource table rows for them.
// Usage: sol_bundler <plan.json> <art-dir> <bundle-dir> <tables-dir> [<server-plan.json> <server-res-dir>
//        [<content-dir>]]
//   bundle-dir/<path>/<name>_<hash>  one zip per bundle (manifest.json + asset files)
//   bundle-dir/../<path>/<file>       the plan's "streaming" files, read by path (videos)
//   tables-dir/{res,bundle,config_image,res_cache,language}.csv
// An asset with "from": "content" is read from content-dir/<bundle path>/ (authored templates),
// every other from art-dir (generated art).
// A theme row's "name" becomes the language row 100000 + its resource id.
// The server plan's bundles (published only by our content server) go to server-res-dir; their
// rows join the app's tables, so the game knows what it may download.
#include <zip.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/content_digest.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Binary mode keeps the bytes as they are, which the hashes and archives depend on. An empty file
// counts as read and gives an empty string.
bool ReadAll(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Writes beside the target and renames over it, so a reader sees either the old file or the new
// one. The inner block closes the stream before the rename.
bool WriteAtomic(const fs::path& p, const std::string& bytes) {
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    return !ec;
}

// Names and folders end up in file paths: keep them to a plain, relative alphabet.
bool SafeName(const std::string& s, bool allowSlash) {
    // Two dots in a row are refused anywhere, so "a..b.png" fails as well as "../b.png".
    if (s.empty() || s.front() == '/' || s.find("..") != std::string::npos) return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' ||
                  (c >= 'A' && c <= 'Z') || (allowSlash && c == '/');
        if (!ok) return false;
    }
    return true;
}

// Bundle folders and names follow the game's rule for bundle files: plain lower-case parts.
bool PlainBundlePart(const std::string& s, bool allowSlash) {
    // With allowSlash, "ui/cards" passes while "/ui", "ui/" and "ui//cards" do not. The alphabet
    // has no dot, so ".." needs no test of its own.
    if (s.empty() || s.front() == '/' || s.back() == '/' || s.find("//") != std::string::npos) return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  (allowSlash && c == '/');
        if (!ok) return false;
    }
    return true;
}

// The table files share the configuration CSV layout: a header, two lines the reader skips
// (column types and notes), then the data rows.
std::string Csv(const std::vector<std::string>& header, const std::vector<std::string>& types,
                const std::vector<std::string>& notes, const std::vector<std::vector<std::string>>& rows) {
    // Cells are joined as they stand, without quoting, so a comma or line break inside one would
    // shift the columns. Run checks the theme names for this, and PackBundles joins dependency ids
    // with "_".
    auto join = [](const std::vector<std::string>& v) {
        std::string s;
        for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + v[i];
        return s + "\n";
    };
    std::string out = join(header) + join(types) + join(notes);
    for (const auto& r : rows) out += join(r);
    return out;
}

// dump() would put quotes round a string, so strings are taken directly: 5 gives 5 and "red" gives
// red.
std::string Str(const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// Collects the table rows of both plans. One object is passed to both PackBundles calls, so a
// resource id is unique across app and server bundles together.
struct Rows {
    std::vector<std::vector<std::string>> res, bundle;
    std::set<int> resIds;
};

// Packs every bundle of a plan into bundleDir; false (after a message) on the first failure.
bool PackBundles(const json& plan, const fs::path& artDir, const fs::path& contentDir,
                 const fs::path& bundleDir, const std::map<int, std::string>& nameById, Rows& rows) {
    // The plan is const here, so [] cannot add a missing key: "bundles", and each bundle's
    // "assets" and "dependencies", must be present even when empty.
    for (const auto& b : plan["bundles"]) {
        int id = b["id"].get<int>();
        std::string name = b["name"], path = b["path"];
        if (!PlainBundlePart(name, false) || !PlainBundlePart(path, true)) {
            std::fprintf(stderr, "bundler: bad bundle name or path: %s %s\n", name.c_str(), path.c_str());
            return false;
        }
        std::vector<std::string> files;
        std::vector<std::string> bytes;
        json manifestAssets = json::array();
        for (const auto& a : b["assets"]) {
            // The file name defaults to the asset name. The default is worked out in every case,
            // so "name" is required even beside "file".
            std::string file = a.value("file", a["name"].get<std::string>());
            if (!SafeName(file, false)) {
                std::fprintf(stderr, "bundler: bad asset file name %s\n", file.c_str());
                return false;
            }
            const bool authored = a.value("from", std::string()) == "content";
            if (authored && contentDir.empty()) {
                std::fprintf(stderr, "bundler: %s comes from the content folder, which was not given\n",
                             file.c_str());
                return false;
            }
            std::string data;
            // Content files are looked up under the bundle's own path, while art lies flat in one
            // folder.
            if (!ReadAll(authored ? contentDir / path / file : artDir / file, data)) {
                std::fprintf(stderr, "bundler: missing %s %s\n", authored ? "content" : "art", file.c_str());
                return false;
            }
            files.push_back(file);
            bytes.push_back(std::move(data));
            // The manifest keeps the asset's name and its file apart, since the two may differ.
            manifestAssets.push_back({{"name", a["name"]}, {"type", a["type"]}, {"file", file}});
            // Only assets with a "res" id get a row in res.csv; the others are listed just in the
            // manifest.
            if (a.contains("res")) {
                int res = a["res"].get<int>();
                if (!rows.resIds.insert(res).second) {
                    std::fprintf(stderr, "bundler: resource id %d used twice\n", res);
                    return false;
                }
                // Follows the res.csv columns id, name, bundle, path, backup; path stays blank.
                rows.res.push_back(
                    {std::to_string(res), a["name"].get<std::string>(), std::to_string(id), "", "0"});
            }
        }
        std::vector<engine::assets::DigestEntry> entries;
        for (size_t i = 0; i < files.size(); ++i) entries.push_back({files[i], bytes[i]});
        // Computed from the asset file names and bytes, not from the manifest, which is why the
        // manifest can carry the hash.
        std::string hash = engine::assets::BundleContentHash(entries);

        json deps = json::array();
        std::string depIds;
        for (const auto& d : b["dependencies"]) {
            int dep = d.get<int>();
            // nameById covers both plans and is filled before any packing, so a dependency may
            // point to a later bundle or into the other plan.
            if (!nameById.count(dep) || dep == id) {
                std::fprintf(stderr, "bundler: bundle %d has a bad dependency %d\n", id, dep);
                return false;
            }
            deps.push_back(nameById.at(dep));
            // The manifest lists dependencies by name, the table by id: 3 and 7 become "3_7",
            // which fits in one CSV cell.
            depIds += (depIds.empty() ? "" : "_") + std::to_string(dep);
        }
        json manifest = {{"name", name}, {"hash", hash}, {"dependencies", deps}, {"assets", manifestAssets}};
        std::string manifestText = manifest.dump(1);

        fs::create_directories(bundleDir / path);
        // The hash is part of the file name, so changed content gets a new name.
        fs::path out = bundleDir / path / (name + "_" + hash);
        fs::path tmp = out;
        tmp += ".tmp";
        int err = 0;
        // Truncating discards a leftover temporary archive instead of adding to it.
        zip_t* z = zip_open(tmp.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!z) {
            std::fprintf(stderr, "bundler: cannot create %s (%d)\n", tmp.string().c_str(), err);
            return false;
        }
        auto add = [&](const std::string& entry, const std::string& data, bool store) {
            // The 0 tells libzip not to take the buffer over. It reads the data as late as
            // zip_close, so manifestText and bytes must stay alive and unchanged until then.
            zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
            zip_int64_t idx = src ? zip_file_add(z, entry.c_str(), src, ZIP_FL_OVERWRITE) : -1;
            if (idx < 0) {
                // The archive owns the source only after a successful add; until then it has to be
                // freed here.
                if (src) zip_source_free(src);
                return false;
            }
            // Images and sounds gain nothing from deflate; storing them keeps loads cheap.
            zip_set_file_compression(z, idx, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
            // A fixed time keeps the archive from depending on when it was packed.
            zip_file_set_mtime(z, idx, 0, 0);
            return true;
        };
        bool ok = add("manifest.json", manifestText, false);
        for (size_t i = 0; i < files.size() && ok; ++i) {
            std::string ext = fs::path(files[i]).extension().string();
            // The comparison is case-sensitive, so a file ending in ".PNG" is deflated like any
            // other type.
            ok = add(files[i], bytes[i], ext == ".png" || ext == ".wav");
        }
        // zip_close does the real reading, compressing and writing, so a full disk shows up here
        // and not in add.
        if (!ok || zip_close(z) != 0) {
            std::fprintf(stderr, "bundler: cannot write %s\n", out.string().c_str());
            if (ok) zip_discard(z);
            return false;
        }
        // This overload throws on failure, and main turns the exception into a message and exit
        // code 1.
        fs::rename(tmp, out);
        // The order must match the bundle.csv header in Run: id, name, path, dependencies, locate,
        // hash, priority.
        rows.bundle.push_back({std::to_string(id), name, path, depIds, std::to_string(b["locate"].get<int>()),
                               hash, std::to_string(b.value("priority", 0))});
    }
    return true;
}

// Files the game reads by path from the package folder rather than from a bundle.
bool CopyStreaming(const json& plan, const fs::path& artDir, const fs::path& packageDir) {
    // "streaming" is optional; a plan without it copies nothing.
    for (const auto& f : plan.value("streaming", json::array())) {
        std::string file = f["file"], path = f["path"];
        if (!SafeName(file, false) || !PlainBundlePart(path, true)) {
            std::fprintf(stderr, "bundler: bad streaming file or path: %s %s\n", file.c_str(), path.c_str());
            return false;
        }
        std::string data;
        if (!ReadAll(artDir / file, data)) {
            std::fprintf(stderr, "bundler: missing art %s\n", file.c_str());
            return false;
        }
        fs::create_directories(packageDir / path);
        // These files keep their plain names without a hash, so a new version replaces the old one
        // in place.
        if (!WriteAtomic(packageDir / path / file, data)) {
            std::fprintf(stderr, "bundler: cannot write %s\n", (packageDir / path / file).string().c_str());
            return false;
        }
    }
    return true;
}

// A file that cannot be read returns false, while malformed JSON throws from parse and is reported
// by main.
bool ReadPlan(const fs::path& planPath, json& plan) {
    std::string planText;
    if (!ReadAll(planPath, planText)) {
        std::fprintf(stderr, "bundler: cannot read %s\n", planPath.string().c_str());
        return false;
    }
    plan = json::parse(planText);
    return true;
}

int Run(const fs::path& planPath, const fs::path& artDir, const fs::path& bundleDir,
        const fs::path& tablesDir, const fs::path& serverPlanPath, const fs::path& serverDir,
        const fs::path& contentDir) {
    // The server plan starts with an empty bundle list, so the loops below need no special case
    // when none is given.
    json plan, serverPlan = {{"bundles", json::array()}};
    // Both plans are read before any folder is cleared, so an unreadable or malformed plan leaves
    // the previous output alone.
    if (!ReadPlan(planPath, plan) || (!serverPlanPath.empty() && !ReadPlan(serverPlanPath, serverPlan)))
        return 1;
    std::error_code ec;
    // Bundle names carry their hash, so without clearing the folder the old file of a changed
    // bundle would stay beside the new one.
    fs::remove_all(bundleDir, ec);
    fs::create_directories(bundleDir);
    fs::create_directories(tablesDir);
    if (!serverDir.empty()) {
        fs::remove_all(serverDir, ec);
        fs::create_directories(serverDir);
    }

    // Holds the bundles of both plans, so an id used once in each is a duplicate too. PackBundles
    // needs it complete to resolve dependencies.
    std::map<int, std::string> nameById;
    for (const json* p : {&plan, &serverPlan})
        for (const auto& b : (*p)["bundles"]) {
            if (!nameById.emplace(b["id"].get<int>(), b["name"].get<std::string>()).second) {
                std::fprintf(stderr, "bundler: bundle id %d used twice\n", b["id"].get<int>());
                return 1;
            }
        }
    for (const auto& b : serverPlan["bundles"])
        if (b["locate"].get<int>() != 2) {
            std::fprintf(stderr, "bundler: server bundle %d must have locate 2\n", b["id"].get<int>());
            return 1;
        }

    Rows rows;
    // App rows come before server rows in the tables, and the first failure stops the chain.
    // Streaming files go to the parent of the bundle folder, so pass that folder without a
    // trailing slash: the parent of "pkg/bundles" is "pkg", but that of "pkg/bundles/" is
    // "pkg/bundles".
    if (!PackBundles(plan, artDir, contentDir, bundleDir, nameById, rows) ||
        !PackBundles(serverPlan, artDir, contentDir, serverDir, nameById, rows) ||
        !CopyStreaming(plan, artDir, bundleDir.parent_path()))
        return 1;
    auto& resRows = rows.res;
    auto& bundleRows = rows.bundle;

    std::vector<std::vector<std::string>> imageRows, cacheRows, languageRows;
    // Serves both as the header line and as the list of keys read from each plan row. The type and
    // note lists further down must keep the same eleven columns in the same order.
    const std::vector<std::string> imageHeader = {"id",
                                                  "index",
                                                  "des",
                                                  "type",
                                                  "resource_type",
                                                  "resource_path",
                                                  "impact_id",
                                                  "related_res_id_1",
                                                  "related_res_id_2",
                                                  "default_wait_color",
                                                  "bg_site"};
    for (const json* p : {&plan, &serverPlan})
        for (const auto& r : p->value("config_image", json::array())) {
            std::vector<std::string> row;
            // at() throws on a missing key, so a theme row must have every column.
            for (const auto& col : imageHeader) row.push_back(Str(r.at(col)));
            imageRows.push_back(row);
            if (r.contains("name")) {
                // A row with a name needs both languages. Only a row without "name" goes without a
                // language entry.
                const std::string zh = r["name"].at("zh_CN"), en = r["name"].at("en");
                if (zh.find_first_of(",\n") != std::string::npos ||
                    en.find_first_of(",\n") != std::string::npos) {
                    std::fprintf(stderr, "bundler: theme %s has a name the table cannot hold\n",
                                 row[0].c_str());
                    return 1;
                }
                // Resource 1203, for instance, gets text id 101203.
                languageRows.push_back({std::to_string(100000 + r["id"].get<int>()), "主题名称", zh, en});
            }
        }
    // plan is not const here, so a missing "res_cache" reads as null and gives a table with no
    // data rows.
    for (const auto& r : plan["res_cache"])
        cacheRows.push_back({Str(r.at("resid")), Str(r.at("cache_level"))});

    // The tables come last, so they are not rewritten when packing fails. Each file is replaced as
    // a whole, but the five are not replaced together: a failure midway leaves the earlier ones
    // new and the later ones old.
    bool ok =
        WriteAtomic(tablesDir / "res.csv",
                    Csv({"id", "name", "bundle", "path", "backup"}, {"int", "string", "int", "string", "int"},
                        {"资源id", "资源名", "bundle id", "路径", "备用"}, resRows)) &&
        WriteAtomic(tablesDir / "bundle.csv",
                    Csv({"id", "name", "path", "dependencies", "locate", "hash", "priority"},
                        {"int", "string", "string", "string", "int", "string", "int"},
                        {"bundle id", "文件名", "目录", "依赖", "位置", "哈希", "优先级"}, bundleRows)) &&
        WriteAtomic(
            tablesDir / "config_image.csv",
            Csv(imageHeader,
                {"int", "int", "string", "int", "int", "string", "int", "int", "int", "string", "int"},
                {"资源id", "预览序号", "名称", "主题类型", "背景类型", "资源路径", "特效id", "关联资源1",
                 "关联资源2", "等待颜色", "位置"},
                imageRows)) &&
        WriteAtomic(tablesDir / "res_cache.csv",
                    Csv({"resid", "cache_level"}, {"int", "int"}, {"资源id", "预加载级别"}, cacheRows)) &&
        WriteAtomic(tablesDir / "language.csv",
                    Csv({"id", "des", "zh_CN", "en"}, {"int", "string", "string", "string"},
                        {"文本id", "说明", "中文", "英文"}, languageRows));
    if (!ok) {
        std::fprintf(stderr, "bundler: cannot write the tables in %s\n", tablesDir.string().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The server plan and its folder come as a pair, so five arguments after the program name are
    // refused. To give a content folder without a server plan, pass two empty strings in their
    // place; Run treats empty paths as not given.
    if (argc != 5 && argc != 7 && argc != 8) {
        std::fprintf(
            stderr,
            "usage: %s <plan.json> <art-dir> <bundle-dir> <tables-dir> [<server-plan.json> <server-res-dir> "
            "[<content-dir>]]\n",
            argv[0]);
        return 2;
    }
    // JSON errors and the throwing filesystem calls end up here, so a bad plan gives a message and
    // exit code 1.
    try {
        return Run(argv[1], argv[2], argv[3], argv[4], argc >= 7 ? argv[5] : "", argc >= 7 ? argv[6] : "",
                   argc == 8 ? argv[7] : "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bundler: %s\n", e.what());
        return 1;
    }
}
