// Cold loads through the assets cache: the card-front atlas (bundle read, hash check, PNG
// decode) and a 40-node prefab (bundle read, JSON parse, instantiation).
#include <benchmark/benchmark.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/scheduler.h"
#include "engine/assets/content_digest.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "resources/assets_cache.h"
#include "resources/res_tables.h"
#include "resources/resources_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::assets::AssetPtr;

// Answers from two vectors that Env fills. The cache and remote queries come back empty, so a load
// has only these rows to go by.
class BenchTables : public sol::IResTables {
public:
    std::vector<sol::ResModel> res;
    std::vector<sol::BundleModel> bundles;
    std::vector<sol::ResModel> ResRows() override { return res; }
    std::vector<sol::BundleModel> BundleRows() override { return bundles; }
    std::vector<sol::ResCacheModel> ResCacheRows() override { return {}; }
    std::optional<sol::RemoteResModel> FindRemoteRes(int) override { return std::nullopt; }
    int RemoteResSwitch() override { return 0; }
};

// Splits at every comma and knows no quoting, so a cell can't contain one. A file that can't be
// opened gives no rows.
std::vector<std::vector<std::string>> ReadCsv(const std::string& name) {
    std::ifstream in(std::string(SOL_BINARY_DIR) + "/generated/tables/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    for (int n = 0; std::getline(in, line); ++n) {
        // The first three lines are headers, not data.
        if (n < 3) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ',')) cells.push_back(cell);
        // getline yields nothing after a final comma: "7,a," would give two cells. The added empty
        // one makes it three, which matters because Env reads cells by fixed position.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

// Builds 13 rows with two cells each. Rows are 120 high and 130 apart, so row 2 sits at 260 and a
// gap of 10 stays between neighbours.
nlohmann::json PrefabTree() {
    nlohmann::json root = {{"name", "UIBench"}, {"children", nlohmann::json::array()}};
    for (int row = 0; row < 13; ++row) {
        nlohmann::json group = {{"name", "Row" + std::to_string(row)},
                                {"rect", {{"sizeDelta", {1000, 120}}, {"anchoredPosition", {0, row * 130}}}},
                                {"components", {{{"type", "Image"}, {"color", {1, 1, 1, 0.5}}}}},
                                {"children", nlohmann::json::array()}};
        for (int i = 0; i < 2; ++i)
            group["children"].push_back(
                {{"name", "Cell" + std::to_string(i)},
                 {"components", {{{"type", "RawImage"}, {"uvRect", {0, 0, 0.1, 0.1}}}}}});
        root["children"].push_back(group);
    }
    return root;  // 1 + 13 * 3 = 40 nodes
}

// Prepares what both benchmarks share: folders, table rows and the prefab's bundle on disk. The
// constructor changes process-wide settings, so it has to run before the first load.
struct Env {
    std::shared_ptr<BenchTables> tables = std::make_shared<BenchTables>();
    fs::path tmp = fs::temp_directory_path() / "sol_assets_bench";

    Env() {
        engine::SetConsoleOutputEnabled(false);
        engine::platform::SetPackageDir(std::string(SOL_BINARY_DIR) + "/assets");
        engine::platform::SetDataDir(tmp / "data");
        for (const auto& r : ReadCsv("res.csv"))
            tables->res.push_back({std::stoi(r[0]), r[1], std::stoi(r[2]), r[3], 0});
        for (const auto& r : ReadCsv("bundle.csv"))
            tables->bundles.push_back(
                {std::stoi(r[0]), r[1], r[2], r[3], std::stoi(r[4]), r[5], std::stoi(r[6])});
        // The prefab's bundle lives in a package folder of its own.
        std::string doc = PrefabTree().dump();
        // The same hash goes into the manifest, the archive's file name and the bundle row below.
        // It covers the text of doc, so doc must not change after this line.
        std::string hash = engine::assets::BundleContentHash({{"bench.prefab", doc}});
        nlohmann::json manifest = {
            {"name", "bench"},
            {"hash", hash},
            {"dependencies", nlohmann::json::array()},
            {"assets", {{{"name", "bench.prefab"}, {"type", "prefab"}, {"file", "bench.prefab"}}}}};
        std::string m = manifest.dump();
        fs::create_directories(tmp / "bundles" / "views");
        int err = 0;
        // ZIP_TRUNCATE drops the entries of an archive left by an earlier run.
        zip_t* z = zip_open((tmp / "bundles" / "views" / ("bench_" + hash)).string().c_str(),
                            ZIP_CREATE | ZIP_TRUNCATE, &err);
        // With a last argument of 0, zip_source_buffer neither copies nor frees the bytes. They
        // are read when zip_close writes the archive, so m and doc must live until then.
        zip_file_add(z, "manifest.json", zip_source_buffer(z, m.data(), m.size(), 0), ZIP_FL_OVERWRITE);
        zip_file_add(z, "bench.prefab", zip_source_buffer(z, doc.data(), doc.size(), 0), ZIP_FL_OVERWRITE);
        zip_close(z);
        tables->bundles.push_back({900, "bench", "views", "", 1, hash, 0});
        // Resource 20001 points at bundle 900, which leads ColdLoad(20001) to the archive just
        // written.
        tables->res.push_back({20001, "bench.prefab", 900, "", 0});
        sol::ResTables::Set(tables);
        engine::Time::UseFakeClock();
    }
};

// Built on the first call and then shared by all repetitions. The benchmarks call it ahead of
// their loops, which keeps the setup out of the measured time.
Env& GetEnv() {
    static Env env;
    return env;
}

// Frames until the cache answers a cold request.
AssetPtr ColdLoad(int resId) {
    // Everything held from the previous load is dropped first; otherwise later iterations would
    // measure a warm cache.
    sol::AssetsCache::ResetForTests();
    engine::ResetSchedulersForTests();
    sol::ResourcesManager manager;
    manager.Init();
    AssetPtr result;
    bool answered = false;
    sol::AssetsCache::Instance().GetAssets(
        resId,
        [&](AssetPtr a) {
            result = std::move(a);
            answered = true;
        },
        true);
    // Gives the load at most 100 frames. An answer that came during GetAssets itself skips the
    // loop, and without an answer the result is null.
    for (int i = 0; i < 100 && !answered; ++i) {
        engine::Time::BeginFrame();
        engine::TickSchedulers();
    }
    return result;
}

void BM_ColdLoadCardFrontAtlas(benchmark::State& state) {
    GetEnv();
    for (auto _ : state) {
        AssetPtr atlas = ColdLoad(11001);
        if (!atlas) state.SkipWithError("card-front atlas did not load");
        benchmark::DoNotOptimize(atlas);
    }
}
// Seven repetitions are run, and only their summary figures, such as mean and median, are printed.
BENCHMARK(BM_ColdLoadCardFrontAtlas)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_ColdLoadAndInstantiate40NodePrefab(benchmark::State& state) {
    GetEnv();
    // The bench bundle lies under the temporary folder, so the package folder is switched for this
    // benchmark and set back at its end. The atlas load needs the built assets there.
    engine::platform::SetPackageDir(GetEnv().tmp);
    for (auto _ : state) {
        auto doc = engine::assets::As<engine::assets::JsonAsset>(ColdLoad(20001));
        if (!doc) {
            state.SkipWithError("prefab did not load");
            // Leaves the loop rather than the function, so the package folder is still restored.
            break;
        }
        auto prefab = engine::prefab::Prefab::FromJson(doc->document, nullptr);
        engine::Node* node = prefab ? prefab->Instantiate(nullptr) : nullptr;
        benchmark::DoNotOptimize(node);
        // Clearing the scene isn't part of the figure, but it must happen on each pass or the
        // nodes of earlier instances would pile up.
        state.PauseTiming();
        engine::Scene::Instance().Clear();
        state.ResumeTiming();
    }
    engine::platform::SetPackageDir(std::string(SOL_BINARY_DIR) + "/assets");
}
BENCHMARK(BM_ColdLoadAndInstantiate40NodePrefab)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
