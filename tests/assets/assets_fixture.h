/*
 * Gives asset tests a private world: bundle zips on disk, table rows in memory, a log that can be
 * searched and a clock that moves by whole frames. A test adds bundles and rows, calls Manager()
 * to start loading, and runs Frames() so that scheduled routines can progress. Tables, log,
 * folders and clock are installed process-wide in SetUp, so a derived fixture must call the base
 * SetUp before its own work. Results are then read from callbacks, TextOf, Logged and FatalCount.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/scheduler.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/builtin_resources.h"
#include "engine/assets/content_digest.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/time/time.h"
#include "foundation/log/kp_log.h"
#include "resources/assets_cache.h"
#include "resources/res_tables.h"
#include "resources/resources_manager.h"

namespace assets_test {

// The name is what the manifest lists for the asset and file is the zip entry holding its bytes;
// they may differ, as with plain.spriteatlas stored in plain.txt.
struct FileSpec {
    std::string name, type, file, bytes;
};

// Writes a bundle zip; the manifest hash is the real content hash unless overridden.
inline std::string WriteBundle(const std::filesystem::path& out, const std::string& name,
                               const std::vector<FileSpec>& files,
                               std::optional<std::string> manifestHash = std::nullopt,
                               const std::string& manifestOverride = "") {
    // The digest takes in entry names and bytes but not asset names or types, so changing only a
    // type leaves the hash as it was.
    std::vector<engine::assets::DigestEntry> entries;
    for (const auto& f : files) entries.push_back({f.file, f.bytes});
    std::string hash = engine::assets::BundleContentHash(entries);
    nlohmann::json m = {{"name", name},
                        {"hash", manifestHash.value_or(hash)},
                        {"dependencies", nlohmann::json::array()},
                        {"assets", nlohmann::json::array()}};
    for (const auto& f : files) m["assets"].push_back({{"name", f.name}, {"type", f.type}, {"file", f.file}});
    // An override replaces the whole manifest text, so manifestHash then has no effect.
    std::string manifest = manifestOverride.empty() ? m.dump() : manifestOverride;
    std::filesystem::create_directories(out.parent_path());
    int err = 0;
    zip_t* z = zip_open(out.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    auto add = [&](const std::string& entry, const std::string& data) {
        // The last argument 0 leaves the buffer with the caller, and libzip reads it only at
        // zip_close. The manifest string and the file bytes must therefore stay alive and
        // unchanged until then, which is why data is taken by reference.
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        zip_file_add(z, entry.c_str(), src, ZIP_FL_OVERWRITE);
    };
    add("manifest.json", manifest);
    for (const auto& f : files) add(f.file, f.bytes);
    // The archive is written to disk here; before this call the bundle cannot be opened.
    zip_close(z);
    // This is the real content hash even if the manifest was given another one, so a caller can
    // set up a mismatch and still know the right value.
    return hash;
}

inline std::string SmallPng(int w = 8, int h = 4) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 30, 255));
    // Test cases run as parallel processes: one file per process.
    auto path =
        std::filesystem::temp_directory_path() / ("assets_test_" + std::to_string(::getpid()) + "_" +
                                                  std::to_string(w) + "x" + std::to_string(h) + ".png");
    // The picture goes through a file because it is saved by path; the bytes are read back and the
    // file removed. A failed read gives an empty string.
    IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
    auto bytes = engine::platform::ReadFile(path);
    std::filesystem::remove(path);
    return bytes ? *bytes : std::string();
}

// Tests change the public fields directly, and each read returns copies of the current rows, so an
// edit shows up at the next read. The remote map is keyed by bundle id, not resource id.
class FakeTables : public sol::IResTables {
public:
    std::vector<sol::ResModel> res;
    std::vector<sol::BundleModel> bundles;
    std::vector<sol::ResCacheModel> cache;
    std::map<int, sol::RemoteResModel> remote;
    int remoteSwitch = 0;

    std::vector<sol::ResModel> ResRows() override { return res; }
    std::vector<sol::BundleModel> BundleRows() override { return bundles; }
    std::vector<sol::ResCacheModel> ResCacheRows() override { return cache; }
    // The table rows and the remote switch can still be read while this is set.
    bool failDb = false;  // every downloader-row call throws, as a broken database does

    std::optional<sol::RemoteResModel> FindRemoteRes(int id) override {
        Check();
        auto it = remote.find(id);
        return it == remote.end() ? std::nullopt : std::optional(it->second);
    }
    int RemoteResSwitch() override { return remoteSwitch; }
    std::vector<sol::RemoteResModel> AllRemoteRes() override {
        Check();
        std::vector<sol::RemoteResModel> out;
        for (const auto& [id, r] : remote) out.push_back(r);
        return out;
    }
    int InsertRemoteRes(const sol::RemoteResModel& r) override {
        Check();
        // Returns the number of rows written: a second insert for the same bundle gives 0 and
        // leaves the first row as it was. Changing an existing row takes UpdateRemoteRes, which in
        // turn gives 0 if there is none.
        return remote.emplace(r.bundleId, r).second ? 1 : 0;
    }
    int UpdateRemoteRes(const sol::RemoteResModel& r) override {
        Check();
        auto it = remote.find(r.bundleId);
        if (it == remote.end()) return 0;
        it->second = r;
        return 1;
    }
    int DeleteRemoteRes(int id) override {
        Check();
        return static_cast<int>(remote.erase(id));
    }

private:
    void Check() const {
        // Thrown before the map is touched, so a failed call changes no row.
        if (failDb) throw std::runtime_error("database is locked");
    }
};

struct LogLine {
    int domain;  // 0 for non-fatal lines
    std::string text;
};

// Keeps messages of all levels in one list in call order. Exceptions get domain -1, so they count
// as fatal wherever a test looks for a domain other than 0.
class RecordingLog : public sol::ILog {
public:
    std::vector<LogLine> lines;
    void Log(const std::string& m) override { lines.push_back({0, m}); }
    void LogInfo(const std::string& m) override { lines.push_back({0, m}); }
    void LogWarning(const std::string& m) override { lines.push_back({0, m}); }
    void LogAssertion(const std::string& m) override { lines.push_back({0, m}); }
    void LogError(const std::string& m) override { lines.push_back({0, m}); }
    void LogFatal(int domain, const std::string& m) override { lines.push_back({domain, m}); }
    void LogException(const sol::KPException& e) override { lines.push_back({-1, e.message}); }
};

// Temporary package and data folders, fake tables, a recording log and a fake frame clock.
class AssetsTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        // The dummy driver lets SDL run on a machine without a display.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::SetConsoleOutputEnabled(false);
        engine::ProcessState::ResetAll();
        // Process id and test name keep parallel runs apart. Process ids can be reused, so
        // remnants of an earlier run are deleted before the folders are made.
        root_ = std::filesystem::temp_directory_path() /
                ("assets_test_" + std::to_string(::getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "package" / "bundles");
        std::filesystem::create_directories(root_ / "data");
        engine::platform::SetPackageDir(root_ / "package");
        engine::platform::SetDataDir(root_ / "data");
        tables_ = std::make_shared<FakeTables>();
        sol::ResTables::Set(tables_);
        log_ = std::make_shared<RecordingLog>();
        sol::KPLog::Init(sol::KPLogType::Log, {log_});
        // A pointer to a clock that the fixture does not own; Frame() moves it.
        clock_ = &engine::Time::UseFakeClock();
        engine::Time::Reset();
    }
    void TearDown() override {
        // The manager goes first, while the process state and folders it was built on still exist.
        // Left to the fixture's destructor, it would outlive both.
        manager_.reset();
        engine::ProcessState::ResetAll();
        std::filesystem::remove_all(root_);
    }

    // The clock moves before the frame begins, so the routines ticked last run with the new time.
    // Sixty calls make one second.
    void Frame() {
        clock_->Advance(kFrame);
        engine::Time::BeginFrame();
        engine::TickSchedulers();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // Built late so that a test can finish its rows and bundles first; later calls return the same
    // manager.
    sol::ResourcesManager& Manager() {
        if (!manager_) {
            manager_ = std::make_unique<sol::ResourcesManager>();
            manager_->Init();
        }
        return *manager_;
    }

    // A packaged (locate 1) bundle of text assets under bundles/<path>/<name>_<hash>.
    void AddBundle(int id, const std::string& name,
                   const std::vector<std::pair<int, std::string>>& textAssets, const std::string& deps = "",
                   int locate = 1, const std::string& path = "test") {
        std::vector<FileSpec> files;
        for (const auto& [resId, assetName] : textAssets) {
            // The content is derived from the name, so bg.txt holds "text of bg.txt" and a test
            // can tell which asset it received.
            files.push_back({assetName, "text", assetName, "text of " + assetName});
            tables_->res.push_back({resId, assetName, id, "", 0});
        }
        std::string hash = engine::assets::BundleContentHash([&] {
            std::vector<engine::assets::DigestEntry> e;
            for (const auto& f : files) e.push_back({f.file, f.bytes});
            return e;
        }());
        // The zip goes into the package folder whatever locate says; that value reaches only the
        // bundle row. Bundle "theme" with the default path lands in bundles/test/theme_ followed
        // by its hash.
        WriteBundle(root_ / "package" / "bundles" / path / (name + "_" + hash), name, files);
        tables_->bundles.push_back({id, name, path, deps, locate, hash, 0});
    }

    // Matches part of a message, for texts that end in varying ids, and counts exceptions as well
    // as fatal lines.
    int FatalCount(const std::string& needle) const {
        return static_cast<int>(std::count_if(log_->lines.begin(), log_->lines.end(), [&](const LogLine& l) {
            return l.domain != 0 && l.text.find(needle) != std::string::npos;
        }));
    }
    // The whole text must be equal, punctuation included, but the level is ignored.
    bool Logged(const std::string& exact) const {
        return std::any_of(log_->lines.begin(), log_->lines.end(),
                           [&](const LogLine& l) { return l.text == exact; });
    }

    std::filesystem::path root_;
    std::shared_ptr<FakeTables> tables_;
    std::shared_ptr<RecordingLog> log_;
    engine::FakeClock* clock_ = nullptr;
    std::unique_ptr<sol::ResourcesManager> manager_;
};

inline std::string TextOf(const engine::assets::AssetPtr& a) {
    auto t = engine::assets::As<engine::assets::TextAsset>(a);
    // The marker keeps a missing or non-text asset distinct from a text asset whose content is
    // empty.
    return t ? t->text : std::string("<none>");
}

}  // namespace assets_test
