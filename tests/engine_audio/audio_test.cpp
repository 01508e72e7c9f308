/*
 * Checks WAV decoding, source playback, channel takeover and music, using clips built in memory
 * and a fake clock in place of sound files and real waiting. Tests start a sound, advance the
 * clock and then ask whether it still plays. Audio system and scene are singletons, so the fixture
 * clears both before and after each test. The last test opens a device and repeats the basic
 * checks against it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

using engine::Node;
using engine::audio::AudioClip;
using engine::audio::AudioClipPtr;
using engine::audio::AudioSource;
using engine::audio::AudioSystem;

namespace {

// A quiet tone as a RIFF WAV file.
std::vector<uint8_t> Wav(double seconds, int rate = 8000, int channels = 1, int bits = 16) {
    // Fractions of a frame are dropped: 0.5 s at 8000 Hz gives 4000 frames and, in 16-bit mono,
    // 8000 bytes.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t bytes = frames * channels * (bits / 8);
    std::vector<uint8_t> out;
    // Copies values as they lie in memory, which gives the byte order RIFF requires on a
    // little-endian machine.
    auto put = [&](const void* p, size_t n) {
        out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    put("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data header make 36. With 8000 sample bytes the field holds 8036.
    u32(36 + bytes);
    put("WAVEfmt ", 8);
    // 16 is the length of a plain PCM format chunk, and the 1 after it is the PCM format tag.
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    put("data", 4);
    u32(bytes);
    // Eight-bit WAV samples are unsigned with their middle at 128, while 16-bit ones are signed
    // around 0, so either fill is silence.
    out.resize(out.size() + bytes, bits == 8 ? 128 : 0);
    return out;
}

// Uses EXPECT because ASSERT cannot return from a function with a result. On failure the caller
// therefore receives an empty pointer.
AudioClipPtr Clip(double seconds, const char* name = "clip") {
    std::string error;
    auto clip = AudioClip::FromWav(Wav(seconds), name, &error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

class AudioTest : public ::testing::Test {
protected:
    // The scene is cleared before the audio system is reset, so sources left on its nodes go
    // first.
    void SetUp() override {
        engine::SetConsoleOutputEnabled(false);
        engine::Scene::Instance().Clear();
        AudioSystem::Instance().ResetForTests();
        clock_ = &engine::Time::UseFakeClock();
        // The listener captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        listener_ = engine::AddLogListener(
            [this](engine::LogKind, std::string_view m, std::string_view) { logs_.emplace_back(m); });
    }
    void TearDown() override {
        engine::Scene::Instance().Clear();
        AudioSystem::Instance().ResetForTests();
        engine::RemoveLogListener(listener_);
        engine::SetConsoleOutputEnabled(true);
    }
    // The returned pointer is only good while its node exists; clearing the scene in TearDown ends
    // it.
    AudioSource* Source(const AudioClipPtr& clip, bool loop = false) {
        auto* s = Node::Create("sound")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        return s;
    }
    void Advance(double seconds) { clock_->Advance(seconds); }

    engine::FakeClock* clock_ = nullptr;
    int listener_ = 0;
    std::vector<std::string> logs_;
};

TEST_F(AudioTest, ClipsKnowTheirLengthAndRefuseWhatIsNotWav) {
    struct Good {
        std::vector<uint8_t> bytes;
        double length;
    };
    const Good good[] = {{Wav(0.5), 0.5}, {Wav(1.0, 44100, 2), 1.0}, {Wav(0.25, 22050, 1, 8), 0.25}};
    for (const Good& g : good) {
        std::string error;
        auto clip = AudioClip::FromWav(g.bytes, "82102", &error);
        ASSERT_TRUE(clip) << error;
        // The tolerance covers the dropped fraction: 0.25 s at 22050 Hz is 5512.5 frames, stored
        // as 5512.
        EXPECT_NEAR(clip->length(), g.length, 1e-3);
        EXPECT_EQ(clip->name(), "82102");
    }
    std::vector<uint8_t> truncated = Wav(0.5);
    // Thirty bytes end inside the format chunk, before any sample data.
    truncated.resize(30);
    std::vector<uint8_t> notRiff = Wav(0.5);
    std::memcpy(notRiff.data(), "OggS", 4);
    const std::vector<uint8_t> bad[] = {{}, truncated, notRiff, std::vector<uint8_t>(64, 0xff)};
    for (const auto& b : bad) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav(b, "bad", &error)) << b.size();
        // The error has to carry the clip's name, so a reader of the log can tell which sound was
        // refused.
        EXPECT_NE(error.find("bad"), std::string::npos) << error;
    }
}

TEST_F(AudioTest, SilentSourcesPlayForTheClipsLength) {
    AudioSource* once = Source(Clip(0.5));
    AudioSource* looped = Source(Clip(0.5), true);
    AudioSource* paused = Source(Clip(0.5));
    once->Play();
    looped->Play();
    paused->Play();
    EXPECT_TRUE(once->isPlaying());
    // The paused source has used 0.2 s and has 0.3 s left. After it resumes, 0.25 s leaves it
    // playing and another 0.1 s ends it, however long the pause was.
    Advance(0.2);
    paused->Pause();
    EXPECT_FALSE(paused->isPlaying());
    EXPECT_TRUE(paused->isPaused());
    Advance(0.25);
    EXPECT_TRUE(once->isPlaying());
    Advance(0.1);
    EXPECT_FALSE(once->isPlaying()) << "ended at 0.5 s";
    EXPECT_TRUE(looped->isPlaying());
    Advance(5);
    EXPECT_TRUE(looped->isPlaying()) << "a loop plays until stopped";
    paused->UnPause();
    EXPECT_TRUE(paused->isPlaying()) << "a pause keeps the time left";
    Advance(0.25);
    EXPECT_TRUE(paused->isPlaying());
    Advance(0.1);
    EXPECT_FALSE(paused->isPlaying());
    looped->Stop();
    EXPECT_FALSE(looped->isPlaying());

    once->Play();
    once->node()->SetActive(false);
    // Switching the node back on must not resume the sound by itself.
    once->node()->SetActive(true);
    EXPECT_FALSE(once->isPlaying()) << "switching the node off stops its sound";
    looped->Play();
    // Destroyed while its loop is playing; the flush carries out the removal now instead of at a
    // later frame.
    engine::Destroy(looped->node());
    engine::Scene::Instance().FlushDestroyed();

    int silentLines = 0;
    // Adds one for each matching line. Play was called five times in this test, yet only one such
    // line may appear.
    for (const auto& l : logs_) silentLines += l.find("silently") != std::string::npos;
    EXPECT_EQ(silentLines, 1) << "the silent backend says so once";
}

TEST_F(AudioTest, ASoundWhoseChannelWasTakenNoLongerPlays) {
    auto clip = Clip(1.0);
    std::vector<AudioSource*> sources;
    // Looping keeps every channel busy, and the small step gives each source its own start time,
    // so sources[0] is clearly the oldest.
    for (int i = 0; i < AudioSystem::kChannels; ++i) {
        sources.push_back(Source(clip, true));
        sources.back()->Play();
        Advance(0.01);
    }
    // A free channel is used before any is taken over.
    sources[5]->Stop();
    AudioSource* fills = Source(clip);
    fills->Play();
    EXPECT_TRUE(fills->isPlaying());
    EXPECT_TRUE(sources[0]->isPlaying());

    // With every channel busy again, this sound has to take one over.
    AudioSource* late = Source(clip);
    late->Play();
    EXPECT_TRUE(late->isPlaying());
    EXPECT_FALSE(sources[0]->isPlaying()) << "the oldest sound lost its channel";
    // Neither call may reach the channel, which now belongs to another source.
    sources[0]->Stop();
    sources[0]->SetVolume(0.1f);
    EXPECT_TRUE(late->isPlaying()) << "the old owner cannot stop the new sound";
    // Source 5 was stopped by the test itself; all the others must have kept their channels.
    for (int i = 1; i < AudioSystem::kChannels; ++i) {
        if (i != 5) {
            EXPECT_TRUE(sources[i]->isPlaying()) << i;
        }
    }
    sources[0]->Play();
    EXPECT_FALSE(sources[1]->isPlaying()) << "and took the next oldest when it played again";
}

TEST_F(AudioTest, MusicLoopsPausesAndStops) {
    AudioSystem& audio = AudioSystem::Instance();
    auto tune = Clip(2.0, "1001");
    audio.PlayMusic(tune);
    Advance(30);
    EXPECT_TRUE(audio.musicPlaying());
    // The same clip object is handed back, not an equal copy.
    EXPECT_EQ(audio.musicClip(), tune);
    audio.PauseMusic();
    EXPECT_FALSE(audio.musicPlaying());
    audio.ResumeMusic();
    EXPECT_TRUE(audio.musicPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_FALSE(audio.musicClip());

    // The last argument turns looping off, so the tune can end. Only 1 s counts before the pause;
    // the 10 s spent paused do not.
    audio.PlayMusic(tune, 1, false);
    Advance(1);
    audio.PauseMusic();
    Advance(10);
    audio.ResumeMusic();
    Advance(0.9);
    EXPECT_TRUE(audio.musicPlaying()) << "played 1.9 s of 2";
    Advance(0.2);
    EXPECT_FALSE(audio.musicPlaying());
}

// The build's tests run with SDL's dummy audio driver: a real mixer with no speaker.
TEST_F(AudioTest, AnOpenDeviceKeepsTheSameOwnership) {
    AudioSystem& audio = AudioSystem::Instance();
    if (!audio.Open()) GTEST_SKIP() << "no audio driver here";
    EXPECT_TRUE(audio.Open()) << "opened once";
    // Long enough that the clip does not run out while the checks are made.
    auto clip = Clip(5.0);
    AudioSource* first = Source(clip);
    first->Play();
    EXPECT_TRUE(first->isPlaying());
    first->Pause();
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(first->isPaused());
    first->UnPause();
    EXPECT_TRUE(first->isPlaying());
    audio.PlayMusic(Clip(5.0, "1001"));
    EXPECT_TRUE(audio.musicPlaying());
    first->Stop();
    EXPECT_FALSE(first->isPlaying());
    // Closing the device also ends the music that was still playing.
    audio.Close();
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_FALSE(audio.musicPlaying());
}

}  // namespace
