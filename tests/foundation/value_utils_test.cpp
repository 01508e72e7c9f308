/*
 * Checks the parsing and formatting of numbers and dates, text and colour conversions, file
 * copying and deleting, path lookups and MD5 text. Most parsing and formatting tests walk a table
 * of inputs with the expected result, failures included, and print the input when a row does not
 * match. Date tests fix the time zone, and where needed the current time, before they call the
 * helpers. The file tests work in the directory supplied by the shared fixture, and reach the disk
 * through two small helpers that write and read whole files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <vector>

#include "foundation/utils/kp_dot_net_extension.h"
#include "foundation/utils/kp_engine_extension.h"
#include "foundation/utils/kp_file_util.h"
#include "foundation/utils/kp_utils.h"
#include "foundation/utils/kp_value_utils.h"
#include "foundation_fixture.h"

using sol::KPDateTime;
using sol::KPValueUtils;

namespace {

TEST(KPValueUtilsTest, IntegerParsing) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Space around the number and one leading sign are accepted; grouping commas, a decimal point,
    // exponents, hex and a trailing sign are not. The smallest int is written as a subtraction
    // because 2147483648 does not fit an int before the minus is applied.
    const Case cases[] = {
        {"42", true, 42},
        {"  42  ", true, 42},
        {"\t-17\n", true, -17},
        {"+5", true, 5},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"4,2", false, 0},
        {"4.0", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"1e3", false, 0},
        {"- 5", false, 0},
        {"5-", false, 0},
        {"0x10", false, 0},
        {"--1", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at 99 so the rows that fail prove the output is set to 0 and not left as it was.
        int v = 99;
        EXPECT_EQ(KPValueUtils::IntTryParse(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    }
}

TEST(KPValueUtilsTest, FloatAndDoubleParsing) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Floats take an exponent and may lack digits on one side of the point, but refuse commas and
    // parentheses. "1e999" is too large and fails; it does not become infinity.
    const Case floats[] = {
        {"1e3", true, 1000},      {" 2.5 ", true, 2.5}, {"-.5", true, -0.5}, {"5.", true, 5},
        {"+1.5E-2", true, 0.015}, {"4,200", false, 0},  {"1e", false, 0},    {"(5)", false, 0},
        {"1e999", false, 0},      {"abc", false, 0},    {"", false, 0},      {"1.2.3", false, 0},
    };
    for (const auto& c : floats) {
        float v = 99;
        EXPECT_EQ(KPValueUtils::FloatTryParse(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(v, static_cast<float>(c.value)) << '"' << c.text << '"';
    }
    // Doubles follow wider rules than floats: grouping commas, a currency sign, and a negative
    // written as "(12)" or "12-". Two signs, an open parenthesis or a leading comma still fail.
    // The currency literal is split in two because the 5 would otherwise be read as part of the
    // hex escape.
    const Case doubles[] = {
        {"4,200", true, 4200},
        {"1,234,567.5", true, 1234567.5},
        {"(12)", true, -12},
        {"12-", true, -12},
        {"\xC2\xA4"
         "5",
         true, 5},
        {"1e3", true, 1000},
        {" -3.25 ", true, -3.25},
        {",5", false, 0},
        {"(12", false, 0},
        {"-12-", false, 0},
        {"1 2", false, 0},
    };
    for (const auto& c : doubles) {
        double v = 99;
        EXPECT_EQ(KPValueUtils::DoubleTryParse(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.text << '"';
    }
    // Kept out of the tables because NaN is not equal to itself, so an equality check could not
    // pass.
    float nan = 0;
    EXPECT_TRUE(KPValueUtils::FloatTryParse("NaN", nan));
    EXPECT_TRUE(std::isnan(nan));
    double inf = 0;
    EXPECT_TRUE(KPValueUtils::DoubleTryParse("-Infinity", inf));
    EXPECT_TRUE(std::isinf(inf) && inf < 0);
    // The same rules through the extension forms.
    int i = 0;
    EXPECT_TRUE(sol::KPDotNetExtension::TryParseWithCulture(" 7 ", i));
    EXPECT_EQ(i, 7);
}

TEST(KPValueUtilsTest, FormatsCustomAndStandardPatterns) {
    soltest::ScopedTimeZone tz("XST-8");
    // 45 ms are 450,000 ticks and 6700 more make 456,700, so the full fraction is .0456700. The
    // digits below a millisecond let the rows tell cutting off from rounding.
    KPDateTime dt = KPDateTime::FromParts(2024, 3, 5, 14, 7, 9, 45, sol::DateTimeKind::Local).AddTicks(6700);
    KPDateTime utc = KPDateTime::FromParts(2024, 3, 5, 4, 7, 9, 0, sol::DateTimeKind::Utc);
    struct Case {
        KPDateTime value;
        const char* format;
        const char* text;
    };
    // The percent sign makes a lone letter a custom pattern, where a single letter by itself is a
    // standard one. "fff" cuts digits off (045, not 046), while "F" drops trailing zeros and, if
    // no digit is left, the point before them, so "ss.FFF" gives "09". A quoted 'Z' is plain text
    // and says nothing about the zone.
    const Case cases[] = {
        {dt, "yyyyMMdd", "20240305"},
        {dt, "yyyy-MM-dd'T'HH:mm:ss'Z'", "2024-03-05T14:07:09Z"},
        {dt, "%z", "+8"},
        {dt, "zz", "+08"},
        {dt, "zzz", "+08:00"},
        {dt, "d/M/yy h:m:s tt", "5/3/24 2:7:9 PM"},
        {dt, "ddd dddd MMM MMMM", "Tue Tuesday Mar March"},
        {dt, "HH:mm:ss.fff", "14:07:09.045"},
        {dt, "ss.fffffff", "09.0456700"},
        {dt, "ss.FFFFFFF", "09.04567"},
        {utc, "ss.FFF", "09"},
        {dt, "\\y\\e\\a\\r yyyy \"MM\"", "year 2024 MM"},
        {dt, "G", "03/05/2024 14:07:09"},
        {dt, "s", "2024-03-05T14:07:09"},
        {dt, "o", "2024-03-05T14:07:09.0456700+08:00"},
        {utc, "o", "2024-03-05T04:07:09.0000000Z"},
        {utc, "zzz", "+00:00"},
        {dt, "", "Tuesday, 05 March 2024 14:07:09"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KPValueUtils::DateTimeToString(c.value, c.format), c.text) << c.format;
    }
    EXPECT_EQ(KPValueUtils::DateTimeToString(dt), "Tuesday, 05 March 2024 14:07:09");
    // An unknown single letter, an open quote, more than seven fraction digits, and a percent sign
    // or backslash with nothing after it. These give no value at all, not a partly formatted text.
    for (const char* bad : {"Q", "'unclosed", "ffffffff", "%", "\\"}) {
        EXPECT_FALSE(KPValueUtils::TryDateTimeToString(dt, bad).has_value()) << bad;
    }
    // The same value now prints another offset, so a local time takes its offset from the zone in
    // force when it is formatted. "%z" shows whole hours and drops the 30 minutes.
    soltest::ScopedTimeZone west("XST+3:30");
    EXPECT_EQ(KPValueUtils::DateTimeToString(dt, "%z"), "-3");
    EXPECT_EQ(KPValueUtils::DateTimeToString(dt, "zzz"), "-03:30");
}

TEST(KPValueUtilsTest, ParsesExactlyAgainstTheFormat) {
    soltest::ScopedTimeZone tz("XST-8");
    struct Case {
        const char* text;
        const char* format;
        bool ok;
        KPDateTime expected;
    };
    // Matching is strict both ways: "yyyy-MM-dd" refuses single digits, trailing space is not
    // skipped, and a weekday name must agree with the date. 12:30 AM is half past midnight, hour
    // 0. An empty format stands for the long default pattern.
    const Case cases[] = {
        {"20240305", "yyyyMMdd", true, KPDateTime::FromParts(2024, 3, 5)},
        {"2024-03-05T14:07:09Z", "yyyy-MM-dd'T'HH:mm:ss'Z'", true,
         KPDateTime::FromParts(2024, 3, 5, 14, 7, 9)},
        {"5/3/24 2:07 PM", "d/M/yy h:mm tt", true, KPDateTime::FromParts(2024, 3, 5, 14, 7)},
        {"12:30 AM 1/1/2020", "hh:mm tt d/M/yyyy", true, KPDateTime::FromParts(2020, 1, 1, 0, 30)},
        {"Tuesday, 05 March 2024 14:07:09", "", true, KPDateTime::FromParts(2024, 3, 5, 14, 7, 9)},
        {"Wednesday, 05 March 2024 14:07:09", "", false, {}},  // wrong day of the week
        {"2024030", "yyyyMMdd", false, {}},
        {"20240230", "yyyyMMdd", false, {}},
        {"20240305 ", "yyyyMMdd", false, {}},
        {"2024-3-5", "yyyy-MM-dd", false, {}},
        {"2024-3-5", "yyyy-M-d", true, KPDateTime::FromParts(2024, 3, 5)},
        {"24:00", "HH:mm", false, {}},
        // A field wider than any date part fails instead of overflowing its number.
        {"22222222222222222222", "yyyyyyyyyyyyyyyyyyyy", false, {}},
        {"000000002024", "yyyyyyyyyyyy", false, {}},
    };
    for (const auto& c : cases) {
        KPDateTime parsed;
        bool ok = KPValueUtils::StringToDateTime(c.text, parsed, c.format);
        EXPECT_EQ(ok, c.ok) << c.text;
        // A failed parse must leave MinValue in the output, so a caller who ignores the return
        // value gets that and not a half-read date.
        if (c.ok) EXPECT_EQ(parsed, c.expected) << c.text;
        else EXPECT_EQ(parsed, KPDateTime::MinValue()) << c.text;
    }
    // A reading with a zone is the instant in local time: 06:00 at +02:00 is 12:00 here (+08:00).
    KPDateTime local;
    ASSERT_TRUE(KPValueUtils::StringToDateTime("2024-03-05 06:00 +02:00", local, "yyyy-MM-dd HH:mm zzz"));
    EXPECT_EQ(local, KPDateTime::FromParts(2024, 3, 5, 12, 0));
    EXPECT_EQ(local.Kind(), sol::DateTimeKind::Local);
    // Without date parts the date is today's.
    soltest::FakeWallClock clock(KPDateTime::FromParts(2024, 6, 30, 20, 0));  // 1 July here
    KPDateTime timeOnly;
    // The fake clock stands at 20:00 UTC on 30 June, which is 04:00 on 1 July at +08:00. The date
    // filled in has to be the local one; taking it from UTC would give 30 June.
    ASSERT_TRUE(KPValueUtils::StringToDateTime("09:15", timeOnly, "HH:mm"));
    EXPECT_EQ(timeOnly, KPDateTime::FromParts(2024, 7, 1, 9, 15));
    // Formatting then parsing gives the value back.
    KPDateTime dt = KPDateTime::FromParts(1999, 12, 31, 23, 59, 58, 123);
    // The last pattern has no separators, so it can be read back only if each field takes exactly
    // its own width. The value carries milliseconds, so losing the fraction would show as well.
    for (const char* f :
         {"yyyy-MM-dd HH:mm:ss.fff", "dddd, dd MMMM yyyy HH:mm:ss.FFF", "yyyyMMddHHmmssfff"}) {
        KPDateTime back;
        ASSERT_TRUE(KPValueUtils::StringToDateTime(KPValueUtils::DateTimeToString(dt, f), back, f)) << f;
        EXPECT_EQ(back, dt) << f;
    }
}

TEST(KPDotNetExtensionTest, ListAndMapText) {
    EXPECT_EQ(sol::KPDotNetExtension::ToJsonString(std::vector<int>{1, 2, 3}), "[1, 2, 3]");
    EXPECT_EQ(sol::KPDotNetExtension::ToJsonString(std::vector<int>{}), "[]");
    // List strings are written without quotes, while map keys below are quoted, so the text is not
    // strict JSON and a JSON parser may refuse it.
    EXPECT_EQ(sol::KPDotNetExtension::ToJsonString(std::vector<std::string>{"a", "b"}), "[a, b]");
    std::map<std::string, int> map{{"a", 1}, {"b", 2}};
    // Each pair becomes an object of its own inside one array. The order is certain because
    // std::map iterates by key.
    EXPECT_EQ(sol::KPDotNetExtension::ToJsonString(map), "[{\"a\": 1}, {\"b\": 2}]");
    EXPECT_EQ(sol::KPDotNetExtension::ToJsonString(std::map<std::string, int>{}), "[]");
}

TEST(KPEngineExtensionTest, ColoursFromIntegers) {
    // The bytes are red, green, blue, alpha from the highest down: 0xFF is 1.0 for red, and 0x80
    // is 128 / 255, about 0.502, for alpha. The colour passed in is black, and the result is the
    // returned one.
    engine::Color c = sol::KPEngineExtension::InitWithUINT(engine::Color::Black(), 0xFF000080u);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    engine::Color d = sol::KPEngineExtension::InitWithRGBA(engine::Color::Black(), 255, 51, 0, 255);
    EXPECT_EQ(d, (engine::Color{1.0f, 0.2f, 0.0f, 1.0f}));
}

class KPFileUtilTest : public soltest::FoundationTest {
protected:
    void Write(const std::filesystem::path& p, const std::string& text) {
        // Opening a file for writing does not create its folders, so they are made first.
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before the next call reads it.
        std::ofstream(p) << text;
    }
    // A file that cannot be opened reads as empty text, so a missing copy shows up as a failed
    // comparison.
    std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(KPFileUtilTest, CopiesFilesAndTrees) {
    auto src = dir_ / "src";
    Write(src / "a.txt", "A");
    Write(src / "sub" / "b.txt", "B");
    Write(src / "sub" / "deeper" / "c.txt", "C");
    sol::KPFileUtil::CopyFolder(src.string(), (dir_ / "dst").string());
    EXPECT_EQ(Read(dir_ / "dst" / "a.txt"), "A");
    EXPECT_EQ(Read(dir_ / "dst" / "sub" / "deeper" / "c.txt"), "C");

    // Covers both states of the target: here an existing file is replaced, and further down
    // missing parent folders are created.
    Write(dir_ / "dst2" / "x" / "a.txt", "old");
    sol::KPFileUtil::CopyFile((src / "a.txt").string(), (dir_ / "dst2" / "x" / "a.txt").string());
    EXPECT_EQ(Read(dir_ / "dst2" / "x" / "a.txt"), "A");
    sol::KPFileUtil::CopyFile((src / "a.txt").string(), (dir_ / "new" / "folder" / "a.txt").string());
    EXPECT_EQ(Read(dir_ / "new" / "folder" / "a.txt"), "A");

    // Turns the exception into its text, so one comparison checks both that the call threw and
    // what it said. A call that does not throw gives "no error" and fails the check.
    auto message = [](auto&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { sol::KPFileUtil::CopyFile((dir_ / "missing").string(), (dir_ / "x").string()); }),
              "sourceFilePath error: " + (dir_ / "missing").string());
    // A bare file name has no folder part and is refused, though the source exists.
    EXPECT_EQ(message([&] { sol::KPFileUtil::CopyFile((src / "a.txt").string(), "a.txt"); }),
              "destFilePath error: a.txt");
    EXPECT_EQ(message([&] { sol::KPFileUtil::CopyFolder((dir_ / "nope").string(), (dir_ / "y").string()); }),
              "sourceFolder not exists :" + (dir_ / "nope").string());

    sol::KPFileUtil::DeleteFile((dir_ / "dst" / "a.txt").string());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "dst" / "a.txt"));
    sol::KPFileUtil::DeleteFolder((dir_ / "dst").string());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "dst"));
    // Deleting an empty path or a folder that does not exist does nothing; an exception here would
    // fail the test.
    sol::KPFileUtil::DeleteFile("");
    sol::KPFileUtil::DeleteFolder((dir_ / "never").string());
}

TEST_F(KPFileUtilTest, DataPathsAreCachedAndPackageFilesCountAsPresent) {
    EXPECT_EQ(sol::KPFileUtil::RootPersistentDataPath(), dir_.string());
    EXPECT_EQ(sol::KPFileUtil::InternalPersistentDataPath(), dir_.string());
    // The root path keeps its first answer after the platform directory changes, so code that
    // moves the data directory must do so before the path is first asked for. The setting is put
    // back for the rest of the test.
    engine::platform::SetDataDir(dir_ / "elsewhere");
    EXPECT_EQ(sol::KPFileUtil::RootPersistentDataPath(), dir_.string());
    engine::platform::SetDataDir(dir_);

    std::string package = sol::KPUtils::StreamingAssetsPath();
    // A path below the package folder counts as present without a look at the disk, so true here
    // does not mean the file can be opened. Outside that folder the answer depends on the file
    // itself.
    EXPECT_TRUE(sol::KPUtils::FileExists(package + "/no/such/file.bin"));
    EXPECT_TRUE(sol::KPUtils::IsStreamingAssetsFile(package + "/x"));
    EXPECT_FALSE(sol::KPUtils::FileExists((dir_ / "absent").string()));
    Write(dir_ / "present", "1");
    EXPECT_TRUE(sol::KPUtils::FileExists((dir_ / "present").string()));
}

TEST(KPUtilsTest, Md5Text) {
    EXPECT_EQ(sol::KPUtils::MD5EncryptString(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(sol::KPUtils::MD5EncryptString("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The second literal spells the same text as UTF-8 bytes, so the digest must be taken over
    // those bytes and not over some other encoding.
    EXPECT_EQ(sol::KPUtils::MD5EncryptString("纸牌"),
              sol::KPUtils::MD5EncryptString("\xE7\xBA\xB8\xE7\x89\x8C"));
}

}  // namespace
