#pragma once
// The sound device: a fixed set of channels for sounds and one music stream, on SDL_mixer.
//
// Open it once, in a window. Headless, or when no device opens, a silent backend stands in: it
// keeps every channel's play state by the clip's length on the engine clock, so callers see the
// same playing, paused and finished states, and nothing waits on a device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio {

class AudioSystem {
public:
    static constexpr int kChannels = 32;

    static AudioSystem& Instance();

    // Opens the device once; later calls return whether that one attempt succeeded, until Close.
    // A failure is logged and leaves the silent backend in place.
    bool Open();
    // Stops everything and closes the device; the silent backend plays until the next Open.
    void Close();
    bool deviceOpen() const { return deviceOpen_; }

    // Master volumes, 0..1, multiplying every sound and the music.
    void SetSoundVolume(float volume);
    float soundVolume() const { return soundVolume_; }
    void SetMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }

    // Sounds, by the id of the source that started them. Play returns the channel, or -1 when the
    // clip cannot play. With every channel busy the one started longest ago is taken over.
    uint64_t NewSourceId() { return ++lastSource_; }
    int Play(uint64_t source, const AudioClipPtr& clip, float volume, bool loop);
    // The calls below do nothing once another source has taken the channel.
    void Stop(uint64_t source, int channel);
    void Pause(uint64_t source, int channel);
    void Resume(uint64_t source, int channel);
    void SetVolume(uint64_t source, int channel, float volume);
    bool IsPlaying(uint64_t source, int channel) const;
    bool IsPaused(uint64_t source, int channel) const;
    void StopAll();

    // Music: one stream, looping unless told otherwise.
    void PlayMusic(const AudioClipPtr& clip, float volume = 1, bool loop = true);
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    void SetMusicTrackVolume(float volume);
    bool musicPlaying() const;
    const AudioClipPtr& musicClip() const { return music_.clip; }

    // Live clips, so Close can free the mixer's copies before the device goes.
    void Track(AudioClip* clip);
    void Untrack(AudioClip* clip);

    // Closed, nothing playing, full volumes, and the silent backend's note not yet logged.
    void ResetForTests();

private:
    struct Slot {
        uint64_t owner = 0;
        AudioClipPtr clip;
        float volume = 1;
        bool loop = false;
        bool paused = false;
        double startedAt = 0;  // engine clock, moved on by pauses
        double pausedAt = 0;
        uint64_t order = 0;  // start sequence, for taking over the oldest
    };
    AudioSystem() = default;
    static double Now();
    bool SilentPlaying(const Slot& t) const;
    bool ChannelBusy(int channel) const;
    const Slot* Owned(uint64_t source, int channel) const;
    void ApplyVolume(int channel);
    void ApplyMusicVolume();
    void NoteSilent();

    bool opened_ = false;  // Open ran since the last Close
    bool deviceOpen_ = false;
    bool silentNoted_ = false;
    float soundVolume_ = 1, musicVolume_ = 1;
    uint64_t lastSource_ = 0;
    uint64_t lastOrder_ = 0;
    Slot channels_[kChannels];
    Slot music_;
    std::vector<AudioClip*> clips_;
};

}  // namespace engine::audio
