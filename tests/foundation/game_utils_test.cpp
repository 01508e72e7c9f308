/*
 * Checks the small game helpers: text and colour parsing, shuffling, screen coordinates,
 * stopwatches, the splash picture fit and the store page call. Pure functions are run over tables
 * of input and expected result, with the input or name printed on most failures. Tests that touch
 * time, the log or the platform derive from the shared fixture, replace the source or launcher
 * with their own, and take it out again in TearDown before the base class cleans up. The splash
 * component is driven through the real scene, one Update per frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "engine/platform/open_address.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/game/app_actions_helper.h"
#include "foundation/game/auto_fit_splash.h"
#include "foundation/game/file_util.h"
#include "foundation/game/screen_utility.h"
#include "foundation/game/string_parse_utils.h"
#include "foundation/game/time_record.h"
#include "foundation/time/kp_clock.h"
#include "foundation_fixture.h"

using sol::StringParseUtils;

namespace {

TEST(StringParseUtilsTest, ParseColor) {
    struct Case {
        const char* text;
        engine::Color color;
    };
    // Parts that do not parse are skipped and the first three numbers left make the colour: "10|
    // 20 |x|30" gives 10, 20, 30, while "255|x|0" has two left and falls back to white. A fourth
    // number is not taken as alpha, which stays 1.
    const Case cases[] = {
        {"255|128|0", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
        {"255|x|0", engine::Color::White()},
        {"10|20|30|40", {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f}},
        {"10| 20 |x|30", {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f}},
        {"", engine::Color::White()},
        {"1|2", engine::Color::White()},
    };
    for (const auto& c : cases) {
        engine::Color got = StringParseUtils::ParseColor(c.text);
        EXPECT_FLOAT_EQ(got.r, c.color.r) << c.text;
        EXPECT_FLOAT_EQ(got.g, c.color.g) << c.text;
        EXPECT_FLOAT_EQ(got.b, c.color.b) << c.text;
        EXPECT_FLOAT_EQ(got.a, c.color.a) << c.text;
    }
    EXPECT_NEAR(StringParseUtils::ParseColor("255|128|0").g, 0.502f, 0.001f);
    EXPECT_EQ(StringParseUtils::BoolToYN(true), "Y");
    EXPECT_EQ(StringParseUtils::BoolToYN(false), "N");
    EXPECT_FALSE(StringParseUtils::IsValidId(-1));
    EXPECT_TRUE(StringParseUtils::IsValidId(0));
}

TEST(StringParseUtilsTest, FormatRangeBucket) {
    const std::vector<float> t = {1, 5, 10};
    struct Case {
        float value;
        const char* sep;
        const char* label;
    };
    // A value equal to a threshold belongs to the bucket below it, so 5 gives "1-5", but the last
    // threshold opens the top bucket, so 10 gives ">=10". With an empty separator the label is a
    // single number: the upper bound of the bucket, or the last threshold for values beyond it.
    const Case cases[] = {
        {0.5f, "-", "<=1"}, {1, "-", "<=1"}, {5, "-", "1-5"}, {7, "-", "5-10"}, {12, "-", ">=10"},
        {10, "-", ">=10"},  {7, "", "10"},   {0.5f, "", "1"}, {12, "", "10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringParseUtils::FormatRangeBucket(c.value, t, c.sep), c.label) << c.value;
    EXPECT_EQ(StringParseUtils::FormatRangeBucket(3, std::vector<float>{}, "-"), "0");
    // NaN compares false with every threshold, so it belongs to no bucket and its label is empty.
    EXPECT_EQ(StringParseUtils::FormatRangeBucket(std::nanf(""), t, "-"), "");
    EXPECT_EQ(StringParseUtils::FormatRangeBucket(0.3f, std::vector<float>{0.25f, 0.5f}, "~"), "0.25~0.5");
    // At most seven significant digits are expected, and large values switch to an exponent with a
    // sign.
    EXPECT_EQ(StringParseUtils::FloatText(1.0f / 3.0f), "0.3333333");
    EXPECT_EQ(StringParseUtils::FloatText(1e10f), "1E+10");
}

TEST(StringParseUtilsTest, ShuffleIsAUniformPermutation) {
    // A fixed seed repeats the same draws on each run, so the frequency check below cannot pass
    // once and fail the next time.
    std::mt19937_64 random(12345);
    std::vector<int> list(52);
    std::iota(list.begin(), list.end(), 0);
    StringParseUtils::ShuffleList(list, random);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    // Sorted back, the list must be exactly 0 to 51; a lost or doubled item would shift a value
    // away from its index.
    for (int i = 0; i < 52; ++i) EXPECT_EQ(sorted[i], i);

    // Every order of three items comes up about equally often (the whole-range draw favours some).
    std::map<std::array<int, 3>, int> counts;
    const int trials = 60000;
    for (int n = 0; n < trials; ++n) {
        std::vector<int> v = {0, 1, 2};
        StringParseUtils::ShuffleArray(v, random);
        counts[{v[0], v[1], v[2]}]++;
    }
    // The map holds only orders that came up, so a missing one would go unseen in the loop below;
    // three items have 3! = 6 orders.
    ASSERT_EQ(counts.size(), 6u);
    // Each order is expected 10'000 times, give or take 500. A whole-range draw has 27 equally
    // likely paths for 6 orders, so an order gets 4/27 or 5/27 of the trials, about 8'889 or
    // 11'111, and falls outside.
    for (const auto& [order, count] : counts) EXPECT_NEAR(count, trials / 6, trials / 6 * 0.05);

    std::vector<int> empty, one = {7};
    StringParseUtils::ShuffleList(empty);
    StringParseUtils::ShuffleList(one);
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(ColorExtensionsTest, FromIntegers) {
    EXPECT_EQ(sol::ColorExtensions::InitWithRGBA(255, 0, 51, 255), (engine::Color{1, 0, 0.2f, 1}));
    // Green is read from bits 16 to 23, here 0xFF, and alpha from the lowest byte, 0x80 = 128.
    engine::Color c = sol::ColorExtensions::InitWithUINT(0x00FF0080u);
    EXPECT_FLOAT_EQ(c.g, 1.0f);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
}

TEST(ScreenUtilityTest, ConversionsBetweenOrigins) {
    using sol::ScreenPoint;
    using sol::ScreenUtility;
    const int w = 1081, h = 1921;  // odd sizes: halves by integer division
    const ScreenPoint p{100, 200};
    struct Case {
        ScreenPoint (*fn)(ScreenPoint, int, int);
        ScreenPoint expected;
        const char* name;
    };
    // The halves are 540 and 960, so C2O gives 100 + 540 and 200 + 960. C2D gives y = 960 - 200 =
    // 760, while going through C2O and O2D would give 1921 - 1160 = 761: on odd sizes the direct
    // form and the chain differ by one pixel.
    const Case cases[] = {
        {ScreenUtility::O2D, {100, 1721}, "O2D"},    {ScreenUtility::D2O, {100, 1721}, "D2O"},
        {ScreenUtility::C2O, {640, 1160}, "C2O"},    {ScreenUtility::C2D, {640, 760}, "C2D"},
        {ScreenUtility::O2C, {-440, -760}, "O2C"},   {ScreenUtility::D2C, {-440, 760}, "D2C"},
        {ScreenUtility::O2TM, {-440, 1721}, "O2TM"}, {ScreenUtility::D2TM, {-440, 200}, "D2TM"},
        {ScreenUtility::TM2D, {640, 200}, "TM2D"},   {ScreenUtility::TM2O, {640, 1721}, "TM2O"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(p, w, h), c.expected) << c.name;
    EXPECT_EQ(ScreenUtility::TM2D(ScreenUtility::D2TM(p, w, h), w, h), p);
}

class TimeRecordTest : public soltest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        sol::TimeRecord::ResetForTests();
        // The source reads now_ at each call, so a test moves time by adding to it. It holds a
        // pointer to the fixture and must be removed before the fixture is destroyed.
        sol::KPClock::SetMonotonicSourceForTests([this] { return now_; });
    }
    void TearDown() override {
        sol::KPClock::SetMonotonicSourceForTests(nullptr);
        sol::TimeRecord::ResetForTests();
        FoundationTest::TearDown();
    }
    // Starts away from zero, so a record that returned the clock's reading instead of a difference
    // would be 5'000 ms off.
    std::chrono::nanoseconds now_{std::chrono::seconds(5)};
};

TEST_F(TimeRecordTest, NamedRecordsAndUnknownNames) {
    auto& records = sol::TimeRecord::Instance();
    EXPECT_EQ(records.GetMillisecondsTimeRecord("total_time"), 0);
    EXPECT_EQ(log_->Lines(),
              std::vector<std::string>{"log: GetMillisecondsTimeRecord() watch didn't start yet"});
    EXPECT_FALSE(records.IsRunning("total_time"));
    records.StopRecord("total_time");
    records.ResetRecord("total_time");
    records.RestartRecord("total_time");
    EXPECT_TRUE(log_->Contains("IsRunning(): no stopWatchName"));
    EXPECT_TRUE(log_->Contains("StopRecord() no stopWatchName"));
    EXPECT_TRUE(log_->Contains("ResetRecord() no stopWatchName"));
    EXPECT_TRUE(log_->Contains("RestartRecord() no stopWatchName"));

    // Starting a stopped record resumes it: 250 ms running, 1'000 ms stopped and not counted, then
    // 50 ms running make 300.
    records.StartRecord("total_time");
    EXPECT_TRUE(records.IsRunning("total_time"));
    now_ += std::chrono::milliseconds(250);
    records.StopRecord("total_time");
    now_ += std::chrono::milliseconds(1000);
    records.StartRecord("total_time");
    now_ += std::chrono::milliseconds(50);
    EXPECT_EQ(records.GetMillisecondsTimeRecord("total_time"), 300);
    // Restart clears the 300 ms and keeps running, so only the next 5 ms count; Reset clears and
    // stops.
    records.RestartRecord("total_time");
    now_ += std::chrono::milliseconds(5);
    EXPECT_EQ(records.GetMillisecondsTimeRecord("total_time"), 5);
    records.ResetRecord("total_time");
    EXPECT_FALSE(records.IsRunning("total_time"));
    EXPECT_EQ(records.GetMillisecondsTimeRecord("total_time"), 0);
    records.RemoveWatch("total_time");
    EXPECT_FALSE(records.IsRunning("total_time"));
}

TEST(AutoFitSplashTest, PictureCoversTheCanvasAndTheBarFollows) {
    struct Case {
        engine::Vec2 texture, canvas, size;
    };
    // The larger of the two canvas-to-texture ratios scales both sides. For the 1080 x 1620 canvas
    // these are 0.870 and 0.734, so the width decides and the height becomes 2208 * 0.870 = 1920,
    // 300 more than the canvas shows. For 1440 x 2960 the height decides and the width becomes
    // 1665.
    const Case cases[] = {
        {{1242, 2208}, {1080, 1920}, {1080, 1920}},  // same aspect: exact fit
        {{1242, 2208}, {1080, 1620}, {1080, 1920}},  // canvas wider than the picture: cut top and bottom
        {{1242, 2208}, {1440, 2960}, {1242 * 2960 / 2208.0f, 2960}},  // taller canvas: cut the sides
    };
    for (const auto& c : cases) {
        auto fit = sol::AutoFitSplash::ComputeFit(c.texture, c.canvas, {1242, 2208}, {0, -800});
        EXPECT_FLOAT_EQ(fit.pictureSize.x, c.size.x);
        EXPECT_FLOAT_EQ(fit.pictureSize.y, c.size.y);
        // The slack only absorbs float rounding; a picture smaller than the canvas would leave a
        // visible gap.
        EXPECT_GE(fit.pictureSize.x, c.canvas.x - 0.01f);
        EXPECT_GE(fit.pictureSize.y, c.canvas.y - 0.01f);
        EXPECT_FLOAT_EQ(fit.barScale.x, c.size.x / 1242);
        EXPECT_FLOAT_EQ(fit.barPosition.y, -800 * c.size.y / 2208);
    }
}

TEST(AutoFitSplashTest, ComponentSizesThePictureAndShowsTheBarAfterItsFrames) {
    auto& scene = engine::Scene::Instance();
    scene.Clear();
    engine::Node* canvas = engine::Node::Create("Canvas");
    canvas->rect().sizeDelta = {1080, 1620};
    engine::Node* picture = engine::Node::Create("Splash", canvas);
    engine::Node* bar = engine::Node::Create("Progress", canvas);
    bar->rect().anchoredPosition = {0, -600};
    // Half the 1242 x 2208 reference size in each direction, four bytes a pixel: the picture must
    // still come out at 1080 x 1920, and the bar is still scaled against 1242 rather than the
    // texture's own width.
    std::vector<uint8_t> pixels(621 * 1104 * 4, 255);
    auto* image = picture->AddComponent<engine::Image>();
    image->sprite = engine::Sprite::Whole(engine::Texture::FromRGBA(621, 1104, pixels.data()));
    auto* fit = canvas->AddComponent<sol::AutoFitSplash>();
    // The references are set before the first Update, because Start already uses them there.
    fit->canvasRT = canvas;
    fit->img = image;
    fit->imgRT = picture;
    fit->progressRT = bar;

    scene.Update();  // Start fits, the bar hides
    EXPECT_FLOAT_EQ(picture->Size().x, 1080);
    EXPECT_FLOAT_EQ(picture->Size().y, 1920);
    EXPECT_FLOAT_EQ(bar->rect().scale.x, 1080 / 1242.0f);
    EXPECT_FLOAT_EQ(bar->rect().anchoredPosition.y, -600 * 1920 / 2208.0f);
    EXPECT_FALSE(bar->activeSelf());
    // The bar is still hidden before each of three more updates and shows after the last, which is
    // the fourth Update in all.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(bar->activeSelf()) << frame;
        scene.Update();
    }
    EXPECT_TRUE(bar->activeSelf());
    scene.Clear();
}

class AppActionsTest : public soltest::FoundationTest {
protected:
    void TearDown() override {
        // The launcher refers to a local of the test body that is gone by now, so it must not
        // outlive the test.
        engine::platform::SetAddressLauncherForTests(nullptr);
        FoundationTest::TearDown();
    }
};

TEST_F(AppActionsTest, StorePageOpensTheStoreAddressOfThisApp) {
    std::vector<std::string> opened;
    engine::platform::SetAddressLauncherForTests([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    EXPECT_TRUE(sol::AppActionsHelper::OpenStorePage());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "market://details?id=" + sol::KPFAppInfo::GetIdentifier());
}

TEST_F(AppActionsTest, PersistentDataPathIsTheDataFolder) {
    EXPECT_EQ(sol::FileUtil::PersistentDataPath(), dir_.string());
}

}  // namespace
