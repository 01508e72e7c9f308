/*
 * Runs the video player inside a headless application whose game clock the tests step by hand, and
 * checks it by the pictures it shows. Each test clip is a run of flat greys, one level per frame,
 * so a pixel read from the player's texture or the render target tells which frame was decoded.
 * The fixture builds a temporary package folder with one encoded clip, starts the application and
 * counts the player's callbacks. Tests then set a file, call Play and step frames, since
 * preparing, starting and errors arrive during a step. Lockstep makes the result repeatable; one
 * test turns it off and polls against a deadline.
 */
#include "engine/video/video_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/scheduler.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/prefab/prefab.h"
#include "engine/prefab/ui_prefab_types.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "tests/frame_comparison.h"
#include "tools/artgen/video_encode.h"

namespace {

namespace fs = std::filesystem;
using engine::video::VideoPlayer;

// Twelve frames at 24 a second last half a second. The game steps 60 times a second, so a video
// frame stays up for 2.5 game frames and a pass takes 30.
constexpr int kFps = 24;
constexpr int kFrames = 12;

// Frame i of a test clip is a flat grey of this level, so the picture on show names its frame.
int LevelOf(int frame, bool inverse) { return inverse ? 230 - frame * 18 : 16 + frame * 18; }

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the parent folder first, and truncates, so a longer file left under the same name cannot
// leave a tail behind the new bytes.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The fixture owns the application and the temporary folder, while players live in the scene.
// Their callbacks hold this fixture's pointer, so TearDown has to clear the scene before the
// counters go away.
class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleOutputEnabled(false);
        engine::Scene::Instance().Clear();
        engine::ResetSchedulersForTests();
        // Process id and test name together keep tests that run at the same time in separate
        // folders.
        root_ = fs::temp_directory_path() / ("engine_video_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "package" / "video");
        engine::platform::SetPackageDir(root_ / "package");
        clip_ = WriteClip("clip.webm", false);
        engine::AppOptions o;
        o.headless = true;  // the application puts video in lockstep with its fake clock
        app_ = std::make_unique<engine::Application>(o);
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs, so
        // it has to cope with an application that did not initialise.
        ASSERT_TRUE(app_->Init());
        ASSERT_TRUE(VideoPlayer::lockstep());
    }
    void TearDown() override {
        // The nodes go before the application that steps them. Lockstep and console output are
        // static settings that outlive the fixture, so both are put back for the next test.
        engine::Scene::Instance().Clear();
        app_.reset();
        VideoPlayer::SetLockstep(false);
        engine::SetConsoleOutputEnabled(true);
        fs::remove_all(root_);
    }

    // Encodes a 64 by 96 clip into the package's video folder and returns its path. With inverse
    // set the greys run downwards from 230, which lets a test tell a second clip from the first.
    fs::path WriteClip(const std::string& name, bool inverse) {
        artgen::VideoFormat format;
        format.width = 64;
        format.height = 96;
        format.fps = kFps;
        format.frames = kFrames;
        format.bitRate = 400'000;
        fs::path out = root_ / "package" / "video" / name;
        std::string error;
        EXPECT_TRUE(artgen::EncodeWebm(
            out.string(), format,
            [inverse](artgen::Canvas& c, int i) {
                // The canvas takes colours from 0 to 1: frame 3 has level 16 + 3 * 18 = 70, drawn
                // as about 0.275.
                float g = LevelOf(i, inverse) / 255.f;
                c.Clear({g, g, g, 1});
            },
            &error))
            << error;
        return out;
    }

    // A node showing a player's texture, with every callback counted.
    VideoPlayer* MakePlayer() {
        // raw_ follows the latest player only, and the counters are shared by all players of a
        // test, so a test that makes several has to reset them in between.
        engine::Node* n = engine::Node::Create("Board");
        raw_ = n->AddComponent<engine::RawImage>();
        auto* v = n->AddComponent<VideoPlayer>();
        v->onPrepared = [this] { ++prepared_; };
        v->onStarted = [this] { ++started_; };
        v->onLoopPointReached = [this] { ++loops_; };
        v->onError = [this](const std::string& e) { errors_.push_back(e); };
        return v;
    }

    // The grey on show, as the frame it names (-1 when none fits).
    static int ShownFrame(const VideoPlayer& v, bool inverse = false) {
        // Returns the frame whose level lies within 6 of the middle pixel. Levels are 18 apart, so
        // at most one fits, while lossy encoding may shift the grey a little: a reading of 55 is 3
        // away from 52 and gives frame 2. The flag must match the clip, because inverse frame 1
        // (212) would also pass for forward frame 11 (214).
        if (!v.texture()) return -1;
        SDL_Surface* s = v.texture()->surface();
        // pitch is the length of a row in bytes and may exceed width times 4, so rows are stepped
        // by pitch. With a grey picture it does not matter which colour channel comes first.
        const auto* px = static_cast<const uint8_t*>(s->pixels) + (s->h / 2) * s->pitch + (s->w / 2) * 4;
        for (int i = 0; i < kFrames; ++i)
            if (std::abs(px[0] - LevelOf(i, inverse)) <= 6) return i;
        return -1;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app_->StepFrame();
    }

    fs::path root_, clip_;
    std::unique_ptr<engine::Application> app_;
    engine::RawImage* raw_ = nullptr;
    int prepared_ = 0, started_ = 0, loops_ = 0;
    std::vector<std::string> errors_;
};

TEST_F(VideoPlayerTest, HeadlessPlayShowsTheFrameOfTheGameTimeAndLoops) {
    VideoPlayer* v = MakePlayer();
    v->SetUrl(clip_);
    v->Play();
    // 1.5 s of game time at 60 frames a second; the first frame shown is frame 0 at time 0.
    for (int k = 0; k < 90; ++k) {
        Frames(1);
        SCOPED_TRACE("game frame " + std::to_string(k));
        // Game frame 3 is at 1.2 video frames and shows frame 1; game frame 30 is at 12, which is
        // frame 0 again with one loop counted. The small addend keeps a product such as 5 / 60 *
        // 24 from landing just under 2 and being floored to 1.
        const int global = static_cast<int>(std::floor(k / 60.0 * kFps + 1e-6));
        ASSERT_EQ(v->frame(), global % kFrames);
        ASSERT_EQ(ShownFrame(*v), global % kFrames) << "the texture holds that frame's picture";
        ASSERT_EQ(loops_, global / kFrames) << "one loop callback per pass";
    }
    // The loop above passes the clip's end twice, so these counts also show that looping neither
    // prepares nor starts the player again.
    EXPECT_EQ(prepared_, 1);
    EXPECT_EQ(started_, 1);
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(v->isPlaying());
    EXPECT_EQ(v->frameCount(), kFrames);
    EXPECT_EQ(raw_->texture, v->texture()) << "the raw image on the node shows the video";
    EXPECT_EQ(v->width(), 64);
    EXPECT_EQ(v->height(), 96);
}

// The renderer keeps what did not change: each new video frame must still reach the target, and
// only the video's region is drawn again for it.
TEST_F(VideoPlayerTest, EachNewFrameReachesTheTargetAndRedrawsOnlyTheVideo) {
    VideoPlayer* v = MakePlayer();
    engine::Node* n = v->node();
    // The target is sampled at its centre, so size and position must keep the node over that point
    // or onTarget would read the background.
    n->SetSize({640, 960});  // stretched ten times
    n->SetPosition({621, 1104});
    v->SetUrl(clip_);
    v->Play();
    Frames(1);
    engine::Renderer& r = *app_->renderer();
    SDL_Surface* target = r.offscreenSurface();
    // The same search as ShownFrame, but on the finished render target, so it also catches a frame
    // that was decoded into the texture and never drawn.
    auto onTarget = [&] {
        const auto* px = static_cast<const uint8_t*>(target->pixels) + (target->h / 2) * target->pitch +
                         (target->w / 2) * 4;
        for (int i = 0; i < kFrames; ++i)
            if (std::abs(px[0] - LevelOf(i, false)) <= 6) return i;
        return -1;
    };
    // Starts from the frame already on show, so the first comparison is against a picture the
    // target really holds. Going from frame 11 back to 0 counts as a change like any other.
    int last = v->frame(), changes = 0;
    for (int k = 0; k < 60; ++k) {
        Frames(1);
        SCOPED_TRACE("game frame " + std::to_string(k));
        ASSERT_EQ(onTarget(), v->frame());
        // A video frame covers two or three game frames, so both branches are taken: a repeated
        // frame must cost no pixels at all, a new one must cost some.
        if (v->frame() == last) {
            EXPECT_EQ(r.pixelsDrawnLastFrame(), 0) << "nothing changed";
        } else {
            ++changes;
            EXPECT_GT(r.pixelsDrawnLastFrame(), 0);
            // The node covers 640 by 960; the bound leaves ten pixels more in each direction for
            // edges.
            EXPECT_LE(r.pixelsDrawnLastFrame(), 650 * 970) << "more than the video's region";
        }
        last = v->frame();
    }
    // Sixty steps are one second, hence about 24 new frames. The lower bound makes sure the checks
    // for a changed frame really ran.
    EXPECT_GE(changes, 20);
    EXPECT_LE(soltest::DifferenceFromPlainDrawing(r), 1);
}

TEST_F(VideoPlayerTest, WithoutLoopingPlayStopsOnTheLastFrame) {
    VideoPlayer* v = MakePlayer();
    // Looping is on unless switched off: the first test loops without ever setting it.
    v->isLooping = false;
    v->SetUrl(clip_);
    v->Play();
    Frames(60);  // a second: past the half-second clip
    EXPECT_FALSE(v->isPlaying());
    // Reaching the end calls onLoopPointReached even when no further pass follows, and the 30 or
    // so game frames after it must not call it again.
    EXPECT_EQ(loops_, 1) << "the end is reported once";
    EXPECT_EQ(v->frame(), kFrames - 1);
    EXPECT_EQ(ShownFrame(*v), kFrames - 1);
    // Play after the end rewinds, so the next step shows frame 0 and not the last frame it had
    // stopped on.
    v->Play();  // from the start again
    Frames(1);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_EQ(ShownFrame(*v), 0);
}

TEST_F(VideoPlayerTest, ANewFileWhilePlayingStartsFromItsFirstFrame) {
    fs::path other = WriteClip("other.webm", true);
    VideoPlayer* v = MakePlayer();
    v->SetUrl(clip_);
    v->Play();
    Frames(10);
    // The tenth step is at game time 9 / 60 s, which is 3.6 video frames, so frame 3 is on show.
    ASSERT_EQ(ShownFrame(*v), 3);
    // Play is not called again: a player that was playing carries on with the new file by itself.
    // Only the prepared state drops at once; the new picture needs the next step.
    v->SetUrl(other);
    EXPECT_FALSE(v->isPrepared()) << "prepared again for the new file";
    Frames(1);
    EXPECT_TRUE(v->isPrepared());
    EXPECT_TRUE(v->isPlaying());
    // Frame 0 of the inverse clip is 230, which fits no level of the first clip, so a leftover
    // picture could not pass.
    EXPECT_EQ(ShownFrame(*v, true), 0);
    EXPECT_EQ(prepared_, 2);
    EXPECT_EQ(started_, 2);
    v->Stop();
    EXPECT_FALSE(v->isPlaying());
    // Stop resets the frame number to -1 but keeps the texture, so number and picture differ on
    // purpose here.
    EXPECT_EQ(v->frame(), -1);
    EXPECT_EQ(ShownFrame(*v, true), 0) << "the last picture stays after a stop";
}

// A file that is not a playable video ends in one error on the first frame after Play (headless
// waits for the worker's verdict), never in a start.
TEST_F(VideoPlayerTest, DamagedOrMissingFilesReportAnErrorAtOnce) {
    const std::string good = ReadBytes(clip_);
    // The cases below cut at byte 120 and overwrite from byte 300, so the clip must be clearly
    // longer for them to damage anything.
    ASSERT_GT(good.size(), 600u);
    std::string zeroedFrames = good;
    // The first 300 bytes stay as they were, so the file still begins like a video and the fault
    // shows only further in.
    std::fill(zeroedFrames.begin() + 300, zeroedFrames.end(), '\0');
    std::string garbage(4096, '\0');
    // A fixed arithmetic pattern, 0, 138, 25 and so on, gives the same bytes on every run, so a
    // failure can be repeated.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919) % 251);
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // none: no file at all
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"not a video", garbage},
        {"header cut short", good.substr(0, 120)},
        {"frames overwritten", zeroedFrames},
        {"a playlist that points elsewhere",
         std::string("#EXTM3U\n#EXTINF:10,\nhttp://127.0.0.1:9/a.webm\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors_.clear();
        started_ = 0;
        fs::path file = root_ / "package" / "video" / "bad.webm";
        // All cases share one file name, so the previous bytes have to go or the missing case
        // would find a file.
        fs::remove(file);
        if (c.bytes) WriteBytes(file, *c.bytes);
        VideoPlayer* v = MakePlayer();
        v->SetUrl(file);
        v->Play();
        Frames(1);
        // Asserted, not just expected, because the following lines index the first error.
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find("bad.webm"), std::string::npos) << errors_[0];
        EXPECT_EQ(v->lastError(), errors_[0]);
        EXPECT_FALSE(v->isPlaying());
        Frames(3);
        EXPECT_EQ(errors_.size(), 1u) << "reported once";
        EXPECT_EQ(started_, 0);
        // The player of this case is destroyed and one frame stepped before the next case replaces
        // the file and clears the counters.
        engine::Destroy(v->node());
        Frames(1);
    }
}

TEST_F(VideoPlayerTest, AFileCutShortPlaysWhatItHolds) {
    const std::string good = ReadBytes(clip_);
    fs::path cut = root_ / "package" / "video" / "cut.webm";
    // Keeps the first 60 percent of the bytes: the header and some whole frames survive, but not
    // all twelve.
    WriteBytes(cut, good.substr(0, good.size() * 6 / 10));
    VideoPlayer* v = MakePlayer();
    v->SetUrl(cut);
    v->Play();
    Frames(90);
    // The message is evaluated only when the expectation fails, which is when the list has a first
    // element.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_TRUE(v->isPlaying());
    EXPECT_GT(v->frameCount(), 0);
    EXPECT_LT(v->frameCount(), kFrames);
    // At most 11 frames are left, under half a second a pass, so 1.5 seconds hold at least two
    // ends whatever the exact number.
    EXPECT_GE(loops_, 2);
}

// Off lockstep (a window) nothing waits for the worker: the error still comes, frame by frame.
TEST_F(VideoPlayerTest, InAWindowAnErrorArrivesWithoutWaiting) {
    // Has to come after SetUp, where starting the headless application switched lockstep on.
    VideoPlayer::SetLockstep(false);
    VideoPlayer* v = MakePlayer();
    v->SetUrl(root_ / "package" / "video" / "absent.webm");
    v->Play();
    // One limit of ten seconds serves both waiting loops. It is there to end a hung test and is
    // not part of what is measured.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (errors_.empty() && std::chrono::steady_clock::now() < deadline) {
        Frames(1);
        // The short sleep gives the worker thread real time; stepping the fake clock alone would
        // not.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(started_, 0);

    // The same player is used again, so this also checks that an error does not stop it from
    // taking a good file.
    errors_.clear();
    v->SetUrl(clip_);
    v->Play();
    while (started_ == 0 && std::chrono::steady_clock::now() < deadline) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(started_, 1);
    // Real time decides how far playback has got, so picture and frame number are compared with
    // each other and not with a fixed frame.
    EXPECT_EQ(ShownFrame(*v), v->frame());
}

TEST_F(VideoPlayerTest, PathsFromDataStayInsideTheirFolder) {
    const fs::path package = root_ / "package";
    fs::create_directories(root_ / "outside");
    // The file outside really exists, so a refusal cannot be put down to it being missing.
    WriteBytes(root_ / "outside" / "secret.webm", "x");
    // A link within the package that leads out of it: its text looks harmless, so only resolving
    // the link shows where it goes.
    fs::create_symlink(root_ / "outside", package / "escape");
    struct Case {
        std::vector<std::string> parts;
        bool accepted;
    };
    // Any step upwards is refused, even video/../clip.webm, which would stay inside the package.
    // An empty part and a lone dot are refused too. The last case gives its length, 17, so the
    // zero byte stays in the string; code that stopped at it would see the valid name
    // video/clip.webm.
    const std::vector<Case> cases = {
        {{"video", "clip.webm"}, true},
        {{"video/clip.webm"}, true},
        {{"video/./clip.webm"}, true},
        {{"video", "missing.webm"}, true},  // resolving is not finding: the player reports a missing file
        {{"../outside/secret.webm"}, false},
        {{"video", "../../outside/secret.webm"}, false},
        {{"video/../clip.webm"}, false},
        {{"/etc/passwd"}, false},
        {{"video", "/etc/passwd"}, false},
        {{"video\\..\\..\\secret.webm"}, false},
        {{""}, false},
        {{"video", ""}, false},
        {{"."}, false},
        {{"escape/secret.webm"}, false},
        {{std::string("video/clip.webm\0x", 17)}, false},
    };
    for (const auto& c : cases) {
        std::string label;
        for (const auto& p : c.parts) label += "[" + p + "]";
        SCOPED_TRACE(label);
        std::string why;
        std::optional<fs::path> got;
        // The parts are written out for one or two, so each case needs at least one, and a third
        // would go unchecked.
        if (c.parts.size() == 1) got = engine::platform::ResolveUnder(package, {c.parts[0]}, &why);
        else got = engine::platform::ResolveUnder(package, {c.parts[0], c.parts[1]}, &why);
        EXPECT_EQ(got.has_value(), c.accepted) << why;
        if (got) {
            EXPECT_EQ(got->filename(), fs::path(c.parts.back()).filename());
        } else {
            EXPECT_FALSE(why.empty());
        }
    }
    // The result is compared in canonical form, with links resolved, as the temporary folder may
    // itself be reached through one.
    EXPECT_EQ(*engine::platform::ResolveUnder(package, {"video", "clip.webm"}), fs::canonical(clip_));

    VideoPlayer* v = MakePlayer();
    // A refusal is reported during the call itself, without a frame step, and leaves the url
    // empty.
    EXPECT_FALSE(v->SetPackageUrl("../outside/secret.webm"));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("refused"), std::string::npos);
    EXPECT_TRUE(v->url().empty());
    EXPECT_FALSE(v->SetPackageUrl({"video", "../../outside/secret.webm"}));
    EXPECT_EQ(errors_.size(), 2u);
    EXPECT_TRUE(v->SetPackageUrl({"video", "clip.webm"}));
    v->Play();
    Frames(1);
    EXPECT_EQ(started_, 1);
}

TEST_F(VideoPlayerTest, ATemplateCarriesAVideoOnARawImage) {
    // The component types have to be registered before Parse meets their names.
    engine::RegisterUIPrefabTypes();
    // The url is pasted into the JSON as it stands, so it must not contain quotes or backslashes.
    auto make = [](const std::string& url) {
        std::string error;
        auto p = engine::prefab::Prefab::Parse(
            R"({"name": "Bg", "components": [{"type": "RawImage"},
            {"type": "VideoPlayer", "url": ")" +
                url + R"(", "loop": true, "playOnAwake": true}]})",
            &error);
        EXPECT_TRUE(p) << error;
        return p ? p->Instantiate(nullptr) : nullptr;
    };
    engine::Node* good = make("video/clip.webm");
    // A refused path does not fail the template: the node is still made, and the refusal is kept
    // in the player's lastError.
    engine::Node* bad = make("../video/clip.webm");
    ASSERT_TRUE(good && bad);
    Frames(5);
    auto* v = good->GetComponent<VideoPlayer>();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_EQ(good->GetComponent<engine::RawImage>()->texture, v->texture());
    // Five steps end at 4 / 60 s, which is 1.6 video frames, so frame 1 is shown.
    EXPECT_EQ(ShownFrame(*v), 1) << "four frames of game time after the first";
    auto* refused = bad->GetComponent<VideoPlayer>();
    EXPECT_FALSE(refused->isPlaying());
    EXPECT_NE(refused->lastError().find("refused"), std::string::npos);

    // Switched off, a player lets its file go; switched on again it plays from the start.
    good->SetActive(false);
    EXPECT_FALSE(v->isPlaying());
    EXPECT_EQ(v->decoder(), nullptr);
    // Nobody calls Play here; playOnAwake starts the player again when the node becomes active.
    good->SetActive(true);
    Frames(1);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_EQ(ShownFrame(*v), 0);
}

}  // namespace
