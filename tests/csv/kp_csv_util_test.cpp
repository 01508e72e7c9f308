/*
 * Follows CSV text from splitting into line ranges, through parallel parsing, to typed records or
 * plain rows, and then covers hashing and file loading. The fixture listens to the engine log, so
 * tests can compare the resulting rows with the errors reported. Two kinds of failure are kept
 * apart: a bad line costs its own row and an error message, while a repeated header column or an
 * unavailable file throws CsvError.
 */
#include "foundation/csv/kp_csv_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/paths.h"

namespace sol {
namespace {

// The defaults -7 and 0.5 differ from zero, so a field that was left alone can be told from one
// that was parsed as 0.
struct Rec {
    int id = -7;
    std::string name;
    float ratio = 0.5f;
    bool flag = false;
    std::int64_t big = 0;

    // A function-local static is built once, on first use, and C++ makes that initialisation
    // thread-safe, which matters when several chunks ask for the schema.
    static const RecordSchema<Rec>& Schema() {
        static const RecordSchema<Rec> s{
            "Rec",
            "rec_table",
            {Field<Rec>("id", "id", &Rec::id, kPrimaryKey), Field<Rec>("name", "name", &Rec::name),
             Field<Rec>("ratio", "ratio", &Rec::ratio), Field<Rec>("flag", "flag", &Rec::flag),
             Field<Rec>("big", "big", &Rec::big)}};
        return s;
    }
};

// Counterpart of Rec with lenient fields: odd cell text is turned into a value instead of
// rejecting the row. It marks no primary key.
struct Lenient {
    bool on = false;
    int count = 5;
    static const RecordSchema<Lenient>& Schema() {
        static const RecordSchema<Lenient> s{"Lenient",
                                             "",
                                             {Field<Lenient>("switch", "Switch", &Lenient::on, kLenient),
                                              Field<Lenient>("count", "Count", &Lenient::count, kLenient)}};
        return s;
    }
};

// Captures the engine console's error lines for the duration of a test.
class CsvTest : public ::testing::Test {
protected:
    // The listener captures this and may be called from parsing threads, hence the lock and the
    // removal in TearDown before the fixture is destroyed.
    void SetUp() override {
        engine::SetConsoleOutputEnabled(false);
        token_ = engine::AddLogListener([this](engine::LogKind kind, std::string_view m, std::string_view) {
            if (kind != engine::LogKind::Error) return;
            std::lock_guard lock(mutex_);
            // The message arrives as a view, so a string is built from it to outlast the callback.
            errors_.emplace_back(m);
        });
    }
    void TearDown() override {
        engine::RemoveLogListener(token_);
        engine::SetConsoleOutputEnabled(true);
    }
    // Returns a copy taken under the lock, so the caller can examine it while the listener is
    // still registered.
    std::vector<std::string> Errors() {
        std::lock_guard lock(mutex_);
        return errors_;
    }

    // header, two skipped lines, then `rows` data lines with id = line index.
    static std::string Table(int lines, int start) {
        std::string s = "id,name";
        for (int i = 1; i < lines; ++i) {
            s += "\n";
            // "skip" is not an integer, so parsing one of these lines by mistake would log an
            // error and fail the tests that expect none.
            if (i < start) s += "skip,me";
            else s += std::to_string(i) + ",n" + std::to_string(i);
        }
        return s;
    }

    int token_ = 0;
    std::mutex mutex_;
    std::vector<std::string> errors_;
};

TEST_F(CsvTest, ChunkBoundaries) {
    struct Case {
        std::size_t n;
        int start;
        std::vector<std::pair<std::size_t, std::size_t>> chunks;
    };
    const std::vector<Case> cases = {
        {100, 3, {{3, 28}, {28, 53}, {53, 78}, {78, 100}}},
        {87, 1, {{1, 22}, {22, 43}, {43, 64}, {64, 85}, {85, 87}}},
        {87, 3, {{3, 24}, {24, 45}, {45, 66}, {66, 87}}},
        {83, 3, {{3, 83}}},
        {84, 1, {{1, 22}, {22, 43}, {43, 64}, {64, 84}}},
        {3, 3, {}},
        {1, 0, {{0, 1}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KPCSVUtil::MakeChunks(c.n, c.start), c.chunks) << "n=" << c.n << " start=" << c.start;
    }
}

TEST_F(CsvTest, ChunkedParseKeepsLineOrder) {
    // Chunks may finish in any order, but their results must be joined in line order: record i has
    // to carry id i + start. The single-threaded parse serves as a reference for the count.
    for (auto [lines, start] : {std::pair{100, 3}, std::pair{87, 1}, std::pair{5000, 3}}) {
        const auto recs = KPCSVUtil::ModelListWithContent<Rec>(Table(lines, start), start, "t");
        ASSERT_EQ(recs.size(), static_cast<std::size_t>(lines - start));
        for (std::size_t i = 0; i < recs.size(); ++i) {
            ASSERT_EQ(recs[i].id, static_cast<int>(i) + start);
            ASSERT_EQ(recs[i].name, "n" + std::to_string(recs[i].id));
        }
        EXPECT_EQ(KPCSVUtil::ModelListWithContentOnOneThread<Rec>(Table(lines, start), start, "t").size(),
                  recs.size());
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CsvTest, CrlfInputAndTrailingEmptyLine) {
    // The carriage return must not end up in the last cell, and the empty line after the final
    // break is skipped without an error.
    const auto recs = KPCSVUtil::ModelListWithContent<Rec>("id,name\r\n1,a\r\n2,b\r\n", 1, "crlf");
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].name, "a");
    EXPECT_EQ(recs[1].name, "b");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CsvTest, ShortLineReportsGlobalLineNumberFromLaterChunk) {
    std::string text = Table(100, 3);
    // Line 90 lies in the last chunk (78-99).
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::size_t nl; (nl = text.find('\n', pos)) != std::string::npos; pos = nl + 1)
        lines.push_back(text.substr(pos, nl - pos));
    // The last line has no line break after it, so the loop above does not collect it.
    lines.push_back(text.substr(pos));
    // One cell where the header has two makes this line too short to become a row.
    lines[90] = "lonely";
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];

    const auto recs = KPCSVUtil::ModelListWithContent<Rec>(joined, 3, "short.csv");
    EXPECT_EQ(recs.size(), 96u);
    EXPECT_EQ(Errors(), std::vector<std::string>{"temp_error csv错误，文件：short.csv, 行号：90"});
}

TEST_F(CsvTest, LineRules) {
    // Extra cells are dropped, ",," has enough cells, "," is skipped silently, quotes stay text.
    const auto rows = KPCSVUtil::DataListWithContent("a,b,c\n1,2,3,4\n,,\n,\n\"x,y\",z,w\n", 1, "rules");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("c"), "3");
    EXPECT_EQ(rows[1].at("a"), "");
    // Quotes have no special meaning, so the comma inside them splits the cell; the line then has
    // four cells and "w" is dropped as extra.
    EXPECT_EQ(rows[2].at("a"), "\"x");
    EXPECT_EQ(rows[2].at("b"), "y\"");
    EXPECT_TRUE(Errors().empty());

    // startIndex 0 parses the header as data; lines before startIndex are never read.
    EXPECT_EQ(KPCSVUtil::DataListWithContent("a,b\nbad\n1,2", 0).size(), 2u);
    // Two short lines lie before the start index. The error total stays at one, which proves they
    // were not examined.
    EXPECT_EQ(KPCSVUtil::DataListWithContent("a,b\nbad\nworse\n1,2", 3).size(), 1u);
    EXPECT_TRUE(Errors().size() == 1);  // the "bad" line read with startIndex 0
    EXPECT_TRUE(KPCSVUtil::DataListWithContent("", 1).empty());
}

TEST_F(CsvTest, SpaceInKeyIsReportedAndRowKept) {
    // The blank is trimmed before conversion, so the id is 1, but the message quotes the cell as
    // it was written.
    const auto recs = KPCSVUtil::ModelListWithContent<Rec>("id,name\n 1,a", 1, "sp");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].id, 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{"temp_error 主键包括空格： 1  csv:sp"});
}

TEST_F(CsvTest, DuplicateHeaderFails) {
    EXPECT_THROW(KPCSVUtil::ModelListWithContent<Rec>("id,name,id\n1,a,2", 1, "dup"), CsvError);
    EXPECT_NO_THROW(KPCSVUtil::ModelListWithContent<Rec>(Table(200, 3), 3, "nodup"));
}

TEST_F(CsvTest, DuplicateHeaderFailsInChunkedParse) {
    std::string text = "id,id";
    // 200 lines are enough to split the work, so here the exception has to travel from the chunked
    // parse to the caller.
    for (int i = 1; i < 200; ++i) text += "\n" + std::to_string(i) + ",x";
    EXPECT_THROW(KPCSVUtil::ModelListWithContent<Rec>(text, 1, "dup"), CsvError);
    EXPECT_THROW(KPCSVUtil::DataListWithContent(text, 1, "dup"), CsvError);
    // A header alone builds no row, so nothing fails.
    EXPECT_TRUE(KPCSVUtil::ModelListWithContent<Rec>("id,id", 1, "dup").empty());
}

TEST_F(CsvTest, CellConversion) {
    struct Case {
        std::string line;
        bool accepted;
        int id;
        float ratio;
        bool flag;
        std::int64_t big;
    };
    // One failing cell rejects the whole row. The integer limits are tested on both sides:
    // 2147483648 is one too many for int, while -2147483648 fits. The expected minimum is written
    // as -2147483647 - 1 because the literal 2147483648 does not fit an int before negation.
    const std::vector<Case> cases = {
        {"1,a,0.25,true,9000000000", true, 1, 0.25f, true, 9000000000LL},
        {",a,,,", true, -7, 0.5f, false, 0},  // empty numeric cells keep the defaults
        {" 12 ,a,1.5e1,FALSE,-3", true, 12, 15.0f, false, -3},
        {"+4,a,-2,1,0", true, 4, -2.0f, true, 0},
        {"3.5,a,1,true,0", false, 0, 0, false, 0},  // not an integer
        {"1,a,1,5,yes", false, 0, 0, false, 0},     // "yes" is not a strict bool
        {"1,a,1;5,true,0", false, 0, 0, false, 0},
        {"2147483648,a,1,true,0", false, 0, 0, false, 0},
        {"-2147483648,a,1,true,0", true, -2147483647 - 1, 1.0f, true, 0},
        {"1,a,nan,true,0", false, 0, 0, false, 0},
    };
    for (const auto& c : cases) {
        const auto recs =
            KPCSVUtil::ModelListWithContent<Rec>("id,name,ratio,flag,big\n" + c.line, 1, "conv");
        ASSERT_EQ(recs.size(), c.accepted ? 1u : 0u) << c.line;
        if (!c.accepted) continue;
        EXPECT_EQ(recs[0].id, c.id) << c.line;
        EXPECT_FLOAT_EQ(recs[0].ratio, c.ratio) << c.line;
        EXPECT_EQ(recs[0].flag, c.flag) << c.line;
        EXPECT_EQ(recs[0].big, c.big) << c.line;
    }
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 6u);  // the five rejected rows, and the blank in the key " 12 "
    EXPECT_EQ(errors[0], "temp_error 主键包括空格： 12   csv:conv");
    // rfind with position 0 tests for a prefix, so the dump of the row's remaining cells is left
    // open.
    EXPECT_EQ(errors[1].rfind("temp_error CsvUtil str-->obj conv {\"id\":\"3.5\"", 0), 0u) << errors[1];
}

TEST_F(CsvTest, LenientFields) {
    // Lenient cells are trimmed, and "Y" and "T" count as true while "on" does not. An unreadable
    // number becomes 0, but an empty cell keeps the default 5.
    const auto recs = KPCSVUtil::ModelListWithContent<Lenient>("switch,count\nY,x\n on ,7\n T ,\n", 1);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_TRUE(recs[0].on);
    EXPECT_EQ(recs[0].count, 0);
    EXPECT_FALSE(recs[1].on);
    EXPECT_EQ(recs[1].count, 7);
    EXPECT_TRUE(recs[2].on);
    EXPECT_EQ(recs[2].count, 5);
    EXPECT_EQ(Errors().size(), 2u);  // blanks in the first cell are reported, the rows kept
}

// The digest is lower-case hex, and the second text covers multi-byte characters.
TEST_F(CsvTest, Md5) {
    EXPECT_EQ(KPCSVUtil::MD5EncryptString(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(KPCSVUtil::MD5EncryptString("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

TEST_F(CsvTest, FileAndAssetContent) {
    // The process id keeps test processes running at the same time out of each other's
    // directories.
    const auto dir = std::filesystem::temp_directory_path() / ("csv_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "CSV");
    // Starts with a UTF-8 byte order mark, which both loaders must strip or the first column name
    // would not match. The temporary stream closes at the end of the statement, so the content is
    // on disk before it is read.
    std::ofstream(dir / "CSV" / "level.csv", std::ios::binary) << "\xEF\xBB\xBFlevel,exp\n";
    std::ofstream(dir / "CSV" / "index.json", std::ios::binary) << "{}";
    engine::platform::SetPackageDir(dir);

    EXPECT_EQ(KPCSVUtil::GetDiskCsvContent((dir / "CSV" / "level.csv").string()), "level,exp\n");
    EXPECT_THROW(KPCSVUtil::GetDiskCsvContent((dir / "missing.csv").string()), CsvError);
    EXPECT_EQ(KPCSVUtil::GetAssetCsvContent("CSV/level.csv"), "level,exp\n");
    // A name without extension finds the .csv file, and "CSV/index" finds the .json one.
    EXPECT_EQ(KPCSVUtil::GetAssetCsvContent("CSV/level"), "level,exp\n");
    EXPECT_EQ(KPCSVUtil::GetAssetCsvContent("CSV/index"), "{}");
    for (const char* bad : {"CSV/missing", "../etc/passwd", "/etc/passwd", "CSV/../../x"}) {
        EXPECT_THROW(KPCSVUtil::GetAssetCsvContent(bad), CsvError) << bad;
    }
    // Errors are kept in order, and the missing file was the first name tried.
    EXPECT_EQ(Errors().front(), "CSV文件加载失败 :CSV/missing");

    // Real tables wait at every escaped place: only the name guard keeps them out.
    const std::string outside = "csv_outside_" + std::to_string(::getpid());
    const auto outsideFile = dir.parent_path() / (outside + ".csv");
    std::ofstream(outsideFile, std::ios::binary) << "secret,row\n";
    std::ofstream(dir / "CSV" / "inside.csv", std::ios::binary) << "inside,row\n";
    // Some of these paths lead back to a file inside the package. They are refused all the same,
    // because dot segments, empty segments and absolute paths are ruled out by their form.
    const std::vector<std::string> escapes = {"../" + outside,      "CSV/../../" + outside + ".csv",
                                              "CSV/./level",        "CSV//level",
                                              outsideFile.string(), "CSV/../CSV/inside"};
    for (const auto& bad : escapes) {
        EXPECT_THROW(KPCSVUtil::GetAssetCsvContent(bad), CsvError) << bad;
    }
    // The plain name of the same file loads, so the refusal above was due to the spelling.
    EXPECT_EQ(KPCSVUtil::GetAssetCsvContent("CSV/inside"), "inside,row\n");
    // This file lies next to the test directory, so remove_all would leave it behind.
    std::filesystem::remove(outsideFile);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sol
