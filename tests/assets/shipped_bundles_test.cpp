/*
 * Checks the generated tables and asset bundles by loading them through the fixture's asset
 * manager and looking at the decoded results. The fixture fills the in-memory resource and bundle
 * tables from CSV files; the loading tests then request ids, run frames so that the callbacks can
 * fire, and inspect what arrived. Other tests compare tables with each other, so that an id named
 * in one has its row in another. Two CSV readers feed this, one for the build directory and one
 * for the source tree. Expected ids, counts and picture sizes are written into the tests, so a
 * change of content can need a change here.
 */
#include <fstream>
#include <set>
#include <sstream>

#include "assets_fixture.h"
#include "engine/audio/audio_clip.h"
#include "engine/video/video_decoder.h"

using namespace assets_test;
using engine::assets::As;
using engine::assets::AssetPtr;

namespace {

// Data rows of a generated table: header, two skipped lines, then the rows.
std::vector<std::vector<std::string>> ReadCsv(const std::string& name) {
    // A file that cannot be opened gives no lines and so an empty list, not an error. Callers that
    // depend on rows have to check the size themselves.
    std::ifstream in(std::string(SOL_BINARY_DIR) + "/generated/tables/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    for (int n = 0; std::getline(in, line); ++n) {
        if (n < 3) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ',')) cells.push_back(cell);
        // getline yields nothing after a final comma, so "5,x," would split into two cells. The
        // extra empty cell makes it three, which keeps the column indexes valid for rows whose
        // last cell is blank.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

class ShippedBundlesTest : public AssetsTest {
protected:
    // The base set-up runs first and the rows are appended to tables_ after it. std::stoi throws
    // on a cell that is not a number, so a malformed id ends the test here instead of loading as
    // 0.
    void SetUp() override {
        AssetsTest::SetUp();
        engine::platform::SetPackageDir(std::string(SOL_BINARY_DIR) + "/assets");
        for (const auto& r : ReadCsv("res.csv"))
            tables_->res.push_back({std::stoi(r[0]), r[1], std::stoi(r[2]), r[3], 0});
        // The braces fill the row by position, so the column order of the CSV and the order
        // expected by the bundle row type have to change together.
        for (const auto& r : ReadCsv("bundle.csv"))
            tables_->bundles.push_back(
                {std::stoi(r[0]), r[1], r[2], r[3], std::stoi(r[4]), r[5], std::stoi(r[6])});
    }
    // Puts the server's bundles where a download leaves them.
    void DownloadServerBundles() {
        // Rows with locate 2 are the server's bundles; the rest are left alone. A bundle's file is
        // its name and hash joined by an underscore under its path: path "a", name "b" and hash
        // "c" give a/b_c.
        for (const auto& b : tables_->bundles) {
            if (b.locate != 2) continue;
            auto rel = std::filesystem::path(b.path) / (b.name + "_" + b.hash);
            // copy_file does not create folders, so the parent has to exist first. Several bundles
            // may share one folder, as create_directories accepts a folder that is already there.
            std::filesystem::create_directories((root_ / "data" / "bundles" / rel).parent_path());
            std::filesystem::copy_file(std::filesystem::path(SOL_BINARY_DIR) / "server" / "res" / rel,
                                       root_ / "data" / "bundles" / rel);
        }
    }
};

TEST_F(ShippedBundlesTest, EveryResourceRowLoadsFromItsBundle) {
    // Lower bounds let the tables grow without a change here, while a missing CSV, which reads as
    // an empty table, still fails before the loops below run over nothing.
    ASSERT_GE(tables_->res.size(), 19u);
    ASSERT_GE(tables_->bundles.size(), 14u);
    // The copies are made before the first request, so the server's bundles are already on disk
    // when the manager looks for them.
    DownloadServerBundles();
    auto& m = Manager();
    // The callbacks write into this map by reference, so it has to outlive the frames below. Each
    // captures its id by value, which keeps the results apart whatever order they arrive in.
    std::map<int, AssetPtr> loaded;
    for (const auto& row : tables_->res)
        m.RequestLoadAsset(row.id, [&loaded, id = row.id](AssetPtr a, const std::vector<AssetPtr>*,
                                                          const std::any&) { loaded[id] = std::move(a); });
    Frames(200);
    // Indexing inserts a null asset for an id whose callback never fired, so a lost callback and a
    // failed load both show up as a failure naming the row.
    for (const auto& row : tables_->res) EXPECT_TRUE(loaded[row.id]) << row.id << " " << row.name;
    EXPECT_EQ(FatalCount(""), 0);

    // The card-front atlas and its preview have the sizes the card views address.
    for (int id : {11001, 11002, 11003, 11004}) {
        auto front = As<engine::assets::TextureAsset>(loaded[id]);
        ASSERT_TRUE(front) << id;
        EXPECT_EQ(front->texture->width(), 2048);
        EXPECT_EQ(front->texture->height(), 2048);
        // The preview of a front has the front's id plus 500: 11001 goes with 11501.
        auto preview = As<engine::assets::TextureAsset>(loaded[id + 500]);
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->texture->width(), 512);
        EXPECT_EQ(preview->texture->height(), 256);
    }
    // 14004 is left out because it is the server's board, which is checked separately further
    // down.
    for (int id : {14001, 14002, 14003, 14007, 14008, 14009}) {
        auto bottom = As<engine::assets::SpriteAtlasAsset>(loaded[id]);
        ASSERT_TRUE(bottom) << id;
        EXPECT_TRUE(bottom->GetSprite("bottom_bg"));
        EXPECT_TRUE(bottom->GetSprite("circle_bg"));
    }
    auto small = As<engine::assets::SpriteAtlasAsset>(loaded[91000]);
    ASSERT_TRUE(small);
    // small_bg_3 is not expected in this atlas: it is looked for in 91001, the server's own
    // thumbnail atlas.
    for (const char* n : {"small_bg_0", "small_bg_1", "small_bg_2", "small_bg_6", "small_bg_7", "small_bg_8"})
        EXPECT_TRUE(small->GetSprite(n)) << n;
    // The board only the server publishes: picture, bottom atlas and thumbnail atlas.
    auto remoteSmall = As<engine::assets::SpriteAtlasAsset>(loaded[91001]);
    ASSERT_TRUE(remoteSmall);
    EXPECT_TRUE(remoteSmall->GetSprite("small_bg_3"));
    auto remoteBottom = As<engine::assets::SpriteAtlasAsset>(loaded[14004]);
    ASSERT_TRUE(remoteBottom);
    EXPECT_TRUE(remoteBottom->GetSprite("bottom_bg"));
    EXPECT_TRUE(As<engine::assets::TextureAsset>(loaded[13004]));
    auto board = As<engine::assets::TextureAsset>(loaded[13001]);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->texture->width(), 1242);
    EXPECT_EQ(board->texture->height(), 2208);
    auto sound = As<engine::assets::BytesAsset>(loaded[82102]);
    ASSERT_TRUE(sound);
    // Only the mark at the start of a WAV file is compared here. Real decoding is left to the
    // sound test.
    EXPECT_EQ(std::string(sound->bytes.begin(), sound->bytes.begin() + 4), "RIFF");
    auto ui = As<engine::assets::SpriteAtlasAsset>(loaded[19001]);
    ASSERT_TRUE(ui);
    for (const char* n : {"panel", "btn_green", "btn_blue", "btn_close"}) EXPECT_TRUE(ui->GetSprite(n)) << n;
    EXPECT_TRUE(ui->GetSprite("panel")->HasBorder()) << "panels stretch as 9-slices";
}

// The server's bundles are not copied in this test, so the sounds have to load without that step.
TEST_F(ShippedBundlesTest, EverySoundDecodesAndTheMusicIsTheLongOne) {
    auto& m = Manager();
    std::map<int, AssetPtr> loaded;
    for (const auto& row : tables_->res)
        if (row.name.size() > 4 && row.name.substr(row.name.size() - 4) == ".wav")
            m.RequestLoadAsset(
                row.id, [&loaded, id = row.id](AssetPtr a, const std::vector<AssetPtr>*, const std::any&) {
                    loaded[id] = std::move(a);
                });
    Frames(200);
    // The map counts callbacks that fired, even those that brought a null asset; the loop below
    // catches the nulls. One music row and twelve sounds make 13, so adding a .wav row means
    // changing this number.
    ASSERT_EQ(loaded.size(), 13u) << "music 1001 and a sound for each of 1100 to 1111";
    for (const auto& [id, asset] : loaded) {
        auto bytes = As<engine::assets::BytesAsset>(asset);
        ASSERT_TRUE(bytes) << id;
        std::string error;
        auto clip = engine::audio::AudioClip::FromWav(bytes->bytes, std::to_string(id), &error);
        ASSERT_TRUE(clip) << error;
        // The music has only a lower limit, while every other clip must lie strictly between 0.03
        // and 2.0. Music and an effect swapped in the tables would therefore fail on both ids.
        if (id == 82001) {
            EXPECT_GE(clip->length(), 4.0) << "the music loops over several bars";
        } else {
            EXPECT_GT(clip->length(), 0.03) << id;
            EXPECT_LT(clip->length(), 2.0) << id << " is a short sound";
        }
    }
}

TEST_F(ShippedBundlesTest, ThemeRowsNameShippedResources) {
    std::set<int> ids;
    for (const auto& r : tables_->res) ids.insert(r.id);
    auto image = ReadCsv("config_image.csv");
    // The count is exact, so a new theme row needs this number raised.
    ASSERT_EQ(image.size(), 18u);
    for (const auto& r : image) {
        EXPECT_TRUE(ids.count(std::stoi(r[0]))) << r[0];
        // Columns 7 and 8 hold ids of related resources. A value of 0 or less means there is none
        // and is not looked up, but the cell must still hold a number for std::stoi.
        int related1 = std::stoi(r[7]), related2 = std::stoi(r[8]);
        if (related1 > 0) {
            EXPECT_TRUE(ids.count(related1)) << r[0];
        }
        if (related2 > 0) {
            EXPECT_TRUE(ids.count(related2)) << r[0];
        }
    }
    for (const auto& r : ReadCsv("res_cache.csv")) EXPECT_TRUE(ids.count(std::stoi(r[0]))) << r[0];
}

// Rows of a shipped table in the source tree.
std::vector<std::vector<std::string>> ReadContentCsv(const std::string& name) {
    std::ifstream in(std::string(SOL_SOURCE_DIR) + "/content/tables/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    for (int n = 0; std::getline(in, line); ++n) {
        // Unlike ReadCsv, this reader drops blank lines and adds no cell after a trailing comma:
        // "5,x," gives two cells. That is why late columns have their row size checked before they
        // are read.
        if (n < 3 || line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// A row naming a resource that is not shipped would log a fatal line each time it is used (each
// win, for the win animations): every id such a row names has a res row, and its asset opens.
TEST_F(ShippedBundlesTest, ResourceIdsOfTheTablesAreShippedAndOpen) {
    struct Column {
        const char* table;
        size_t column;
    };
    // Columns count from zero, so these are the third, seventh and eighth cells. Another table is
    // covered by adding its pairs here.
    const Column columns[] = {{"winanim.csv", 2}, {"winanim.csv", 6}, {"winanim.csv", 7}};
    std::set<int> ids;
    for (const auto& r : tables_->res) ids.insert(r.id);
    std::set<int> named;
    for (const Column& c : columns) {
        auto rows = ReadContentCsv(c.table);
        // Without this, a renamed or empty table would give no rows and the test would pass having
        // checked nothing.
        ASSERT_FALSE(rows.empty()) << c.table;
        for (const auto& r : rows) {
            ASSERT_GT(r.size(), c.column) << c.table;
            const int id = std::stoi(r[c.column]);
            if (id <= 0) continue;
            // An id without a res row is reported but still added to the set, so one run lists
            // every missing id. The set also merges duplicates, so each id is requested once.
            EXPECT_TRUE(ids.count(id))
                << c.table << " row " << r[0] << " names " << id << ", which has no res row";
            named.insert(id);
        }
    }
    auto& m = Manager();
    std::map<int, AssetPtr> loaded;
    for (int id : named)
        m.RequestLoadAsset(id, [&loaded, id](AssetPtr a, const std::vector<AssetPtr>*, const std::any&) {
            loaded[id] = std::move(a);
        });
    Frames(100);
    for (int id : named) EXPECT_TRUE(loaded[id]) << id << " does not open";
    EXPECT_EQ(FatalCount(""), 0);
}

// A section whose background item names no packaged board keeps the player out of it (the
// challenge table cannot wear it): every section's item is an executable theme item whose effect
// is a packaged board row.
TEST_F(ShippedBundlesTest, EverySectionsBackgroundItemNamesAPackagedBoard) {
    // The check follows a chain: section to item, item to board id, board id to bundle, and bundle
    // to the packaged set, which holds the bundles with locate 1.
    std::map<int, int> bundleOf;
    std::set<int> packaged;
    for (const auto& r : tables_->res) bundleOf[r.id] = r.bundle;
    for (const auto& b : tables_->bundles)
        if (b.locate == 1) packaged.insert(b.id);
    std::map<int, int> boardType;
    for (const auto& r : ReadCsv("config_image.csv")) boardType[std::stoi(r[0])] = std::stoi(r[3]);
    std::map<int, std::vector<std::string>> items;
    for (const auto& r : ReadContentCsv("item.csv")) items[std::stoi(r[0])] = r;
    std::set<int> boards;
    const auto sections = ReadContentCsv("section.csv");
    ASSERT_FALSE(sections.empty());
    for (const auto& s : sections) {
        SCOPED_TRACE("section " + s[0]);
        ASSERT_TRUE(items.count(std::stoi(s[1])));
        const auto& item = items[std::stoi(s[1])];
        ASSERT_GE(item.size(), 6u);
        EXPECT_EQ(item[1], "2");
        EXPECT_EQ(item[2], "3");
        const int board = std::stoi(item[5]);
        // The count is asked first because indexing a missing board would insert 0, which is the
        // type of a card front. An unknown board reports -1 instead.
        EXPECT_EQ(boardType.count(board) ? boardType[board] : -1, 2) << board;
        EXPECT_TRUE(packaged.count(bundleOf[board])) << board << " is not packaged";
        boards.insert(board);
    }
    for (int drawn : {13007, 13008, 13009})
        EXPECT_TRUE(boards.count(drawn)) << drawn << " is some section's board";
}

// What a theme screen and the table ask of every packaged theme row, asked the way they ask it:
// through the assets cache, fronts and backs as general assets, boards as sprites.
TEST_F(ShippedBundlesTest, EveryPackagedThemeOpensThroughTheAssetsCache) {
    std::map<int, int> bundleOf;
    std::set<int> packaged;
    for (const auto& r : tables_->res) bundleOf[r.id] = r.bundle;
    for (const auto& b : tables_->bundles)
        if (b.locate == 1) packaged.insert(b.id);
    std::set<std::string> named;
    for (const auto& r : ReadCsv("language.csv")) named.insert(r[0]);
    // The result is dropped: the call is here for what it sets up, ahead of the first use of the
    // cache.
    Manager();
    auto& cache = sol::AssetsCache::Instance();

    int fronts = 0, backs = 0, boards = 0, videos = 0;
    for (const auto& r : ReadCsv("config_image.csv")) {
        const int id = std::stoi(r[0]), type = std::stoi(r[3]), kind = std::stoi(r[4]);
        if (!packaged.count(bundleOf[id])) continue;  // the server's board is checked above
        SCOPED_TRACE(r[0]);
        // The name of a theme is keyed by 100000 plus its resource id, so 13001 looks for
        // "113001".
        EXPECT_TRUE(named.count(std::to_string(100000 + id))) << "every theme has a name";
        // The map lives for one row only, so the frames run below have to be enough for that row's
        // callbacks to arrive.
        std::map<int, AssetPtr> got;
        auto ask = [&](int res, engine::assets::AssetType t) {
            cache.GetAssetsOfType(
                res, t, [&got, res](AssetPtr a) { got[res] = std::move(a); }, false);
        };
        const int related1 = std::stoi(r[7]), related2 = std::stoi(r[8]);
        if (type == 2) {
            // A board is asked for as a sprite, so the same id that came back as a texture in the
            // first test is expected as a SpriteAsset here.
            ask(id, engine::assets::AssetType::Sprite);
            ask(related1, engine::assets::AssetType::Object);
            ask(related2, engine::assets::AssetType::Object);
        } else {
            ask(id, engine::assets::AssetType::Object);
            if (related1 > 0) ask(related1, engine::assets::AssetType::Object);
        }
        Frames(60);
        if (type == 0) {
            ++fronts;
            auto atlas = As<engine::assets::TextureAsset>(got[id]);
            auto preview = As<engine::assets::TextureAsset>(got[related1]);
            ASSERT_TRUE(atlas && preview);
            EXPECT_EQ(atlas->texture->width(), 2048);
            EXPECT_EQ(preview->texture->width(), 512);
        } else if (type == 1) {
            ++backs;
            auto back = As<engine::assets::TextureAsset>(got[id]);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->texture->width(), 160);
            EXPECT_EQ(back->texture->height(), 238);
        } else {
            ++boards;
            auto board = As<engine::assets::SpriteAsset>(got[id]);
            ASSERT_TRUE(board && board->sprite);
            EXPECT_EQ(board->sprite->texture->width(), 1242);
            EXPECT_EQ(board->sprite->texture->height(), 2208);
            auto bottom = As<engine::assets::SpriteAtlasAsset>(got[related1]);
            ASSERT_TRUE(bottom);
            EXPECT_TRUE(bottom->GetSprite("bottom_bg") && bottom->GetSprite("circle_bg"));
            auto thumbs = As<engine::assets::SpriteAtlasAsset>(got[related2]);
            ASSERT_TRUE(thumbs);
            EXPECT_TRUE(thumbs->GetSprite("small_bg_" + r[1])) << "thumbnail by picture index";
        }
        if (kind == 1) {
            // A video board: its file lies in the package folder under the row's path and name, and plays.
            ++videos;
            std::string why;
            auto file = engine::platform::ResolveUnder(engine::platform::PackageDir(), {r[5], r[2]}, &why);
            ASSERT_TRUE(file) << why;
            EXPECT_LE(std::filesystem::file_size(*file), 4u * 1024 * 1024);
            engine::video::VideoDecoder decoder(*file, true);
            ASSERT_EQ(decoder.WaitOpened(std::chrono::seconds(10)), engine::video::VideoDecoder::State::Ready)
                << decoder.error();
            // 1242 / 2208 is 0.5625, so a 720 by 1280 video fits exactly. The cast to double
            // matters: integer division of a portrait size would give 0.
            EXPECT_NEAR(decoder.info().width / double(decoder.info().height), 1242.0 / 2208.0, 0.01);
        }
    }
    // Rows of unpackaged bundles are skipped above, so these counts prove that the loop really
    // examined themes of each kind.
    EXPECT_GE(fronts, 4);
    EXPECT_GE(backs, 4);
    EXPECT_GE(boards, 8);
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(FatalCount(""), 0);
}

}  // namespace
