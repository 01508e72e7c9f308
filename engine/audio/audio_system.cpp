/*
 * Plays sounds on numbered channels plus one music track, through SDL_mixer while a device is open
 * and by clock arithmetic alone otherwise. Each channel has a slot with its owner, clip, volume
 * and timing; Play fills one and returns its index, and later calls pass source id and index back
 * for Owned to check before they act. The slots are kept the same way with or without a device, so
 * queries differ only in whom they ask for progress. Nothing here takes a lock, so calls have to
 * come from one thread.
 */
#include "engine/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/time/time.h"

namespace engine::audio {
namespace {

int MixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

}  // namespace

AudioSystem& AudioSystem::Instance() {
    // Never destroyed: clips held by other singletons may still untrack themselves at exit.
    static AudioSystem* system = new AudioSystem();
    return *system;
}

double AudioSystem::Now() { return Time::realtimeSinceStartup(); }

bool AudioSystem::Open() {
    if (opened_) return deviceOpen_;
    // Set before the attempt, so a failed open is not tried again until Close clears it.
    opened_ = true;
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = Mix_GetError();
        // Undoes the SDL_InitSubSystem that did succeed, as Close does nothing to SDL while
        // deviceOpen_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!why.empty()) {
        LogWarning("audio: cannot open the sound device (" + why + "); sounds play silently");
        // The warning already tells of the silence, so NoteSilent need not log it again.
        silentNoted_ = true;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    deviceOpen_ = true;
    // Volumes set while no device was open were only stored; this hands them to the mixer.
    for (int ch = 0; ch < kChannels; ++ch) ApplyVolume(ch);
    ApplyMusicVolume();
    return true;
}

void AudioSystem::Close() {
    // Both stops must run while deviceOpen_ still holds, because they halt the mixer only then.
    StopAll();
    StopMusic();
    opened_ = false;
    if (!deviceOpen_) return;
    // Walks clips_ itself, so DropMixerData must not track or untrack a clip, which would
    // invalidate the loop.
    for (AudioClip* clip : clips_) clip->DropMixerData();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen_ = false;
}

// Source ids and start order keep counting, so a source that outlives the reset never shares its
// id with a newer one.
void AudioSystem::ResetForTests() {
    Close();
    silentNoted_ = false;
    soundVolume_ = musicVolume_ = 1;
}

void AudioSystem::NoteSilent() {
    if (deviceOpen_ || silentNoted_) return;
    silentNoted_ = true;
    LogInfo("audio: no sound device open; sounds play silently");
}

void AudioSystem::Track(AudioClip* clip) { clips_.push_back(clip); }

void AudioSystem::Untrack(AudioClip* clip) {
    clips_.erase(std::remove(clips_.begin(), clips_.end(), clip), clips_.end());
}

bool AudioSystem::SilentPlaying(const Slot& s) const {
    // A 3 second clip started at 10 plays until the clock reads 13; a looping one has no end.
    // Pauses are not considered, so callers test paused first.
    return s.clip && (s.loop || Now() - s.startedAt < s.clip->length());
}

bool AudioSystem::ChannelBusy(int channel) const {
    const Slot& s = channels_[channel];
    if (s.owner == 0) return false;
    // A paused sound keeps its channel, even when its length has meanwhile run out on the silent
    // clock.
    return s.paused || (deviceOpen_ ? Mix_Playing(channel) != 0 : SilentPlaying(s));
}

// A slot keeps its owner after the clip has ended, until Stop or a later Play, so a non-null
// result does not mean that anything is audible.
const AudioSystem::Slot* AudioSystem::Owned(uint64_t source, int channel) const {
    if (channel < 0 || channel >= kChannels || source == 0 || channels_[channel].owner != source)
        return nullptr;
    return &channels_[channel];
}

void AudioSystem::ApplyVolume(int channel) {
    // The slot keeps the unscaled volume and the product is made anew each time: 0.5 on the
    // channel and 0.5 master give 0.25, which is 32 of the mixer's 128.
    if (deviceOpen_) Mix_Volume(channel, MixerVolume(channels_[channel].volume * soundVolume_));
}

void AudioSystem::ApplyMusicVolume() {
    if (deviceOpen_) Mix_VolumeMusic(MixerVolume(music_.volume * musicVolume_));
}

void AudioSystem::SetSoundVolume(float volume) {
    soundVolume_ = std::clamp(volume, 0.f, 1.f);
    for (int ch = 0; ch < kChannels; ++ch) ApplyVolume(ch);
}

void AudioSystem::SetMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    ApplyMusicVolume();
}

int AudioSystem::Play(uint64_t source, const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip || source == 0) return -1;
    NoteSilent();
    int channel = -1;
    for (int ch = 0; ch < kChannels && channel < 0; ++ch)
        if (!ChannelBusy(ch)) channel = ch;
    if (channel < 0) {
        channel = 0;
        // Compares the start sequence rather than startedAt, which Resume moves forward. Paused
        // sounds can be taken over too.
        for (int ch = 1; ch < kChannels; ++ch)
            if (channels_[ch].order < channels_[channel].order) channel = ch;
    }
    if (deviceOpen_) {
        Mix_HaltChannel(channel);
        Mix_Chunk* chunk = clip->Chunk();
        // The mixer counts extra repeats here: 0 plays once, -1 repeats without end.
        if (!chunk || Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            LogWarning("audio: cannot play " + clip->name() + ": " + Mix_GetError());
            // The previous sound was halted above, so its slot is emptied as well and its owner
            // sees it as ended.
            channels_[channel] = {};
            return -1;
        }
    }
    channels_[channel] = {source, clip, std::clamp(volume, 0.f, 1.f), loop, false, Now(), 0, ++lastOrder_};
    ApplyVolume(channel);
    return channel;
}

void AudioSystem::Stop(uint64_t source, int channel) {
    if (!Owned(source, channel)) return;
    if (deviceOpen_) Mix_HaltChannel(channel);
    channels_[channel] = {};
}

void AudioSystem::StopAll() {
    for (int ch = 0; ch < kChannels; ++ch) {
        if (channels_[ch].owner && deviceOpen_) Mix_HaltChannel(ch);
        channels_[ch] = {};
    }
}

void AudioSystem::Pause(uint64_t source, int channel) {
    // A second Pause stops here; otherwise it would overwrite pausedAt and lose part of the pause.
    if (!IsPlaying(source, channel)) return;
    Slot& s = channels_[channel];
    s.paused = true;
    s.pausedAt = Now();
    if (deviceOpen_) Mix_Pause(channel);
}

void AudioSystem::Resume(uint64_t source, int channel) {
    if (!IsPaused(source, channel)) return;
    Slot& s = channels_[channel];
    s.paused = false;
    // Shifts the start by the time spent paused: started at 10, paused at 12 and resumed at 15
    // gives 13, so 2 seconds still count as played.
    s.startedAt += Now() - s.pausedAt;
    if (deviceOpen_) Mix_Resume(channel);
}

void AudioSystem::SetVolume(uint64_t source, int channel, float volume) {
    if (!Owned(source, channel)) return;
    channels_[channel].volume = std::clamp(volume, 0.f, 1.f);
    ApplyVolume(channel);
}

bool AudioSystem::IsPlaying(uint64_t source, int channel) const {
    const Slot* s = Owned(source, channel);
    return s && !s->paused && (deviceOpen_ ? Mix_Playing(channel) != 0 : SilentPlaying(*s));
}

bool AudioSystem::IsPaused(uint64_t source, int channel) const {
    const Slot* s = Owned(source, channel);
    return s && s->paused;
}

void AudioSystem::PlayMusic(const AudioClipPtr& clip, float volume, bool loop) {
    StopMusic();
    if (!clip) return;
    NoteSilent();
    if (deviceOpen_) {
        Mix_Music* m = clip->Music();
        // Unlike for channels, this number counts whole plays, so once is 1, not 0.
        if (!m || Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
            LogWarning("audio: cannot play music " + clip->name() + ": " + Mix_GetError());
            return;
        }
    }
    music_ = {1, clip, std::clamp(volume, 0.f, 1.f), loop, false, Now(), 0, ++lastOrder_};
    ApplyMusicVolume();
}

void AudioSystem::StopMusic() {
    if (music_.clip && deviceOpen_) Mix_HaltMusic();
    music_ = {};
}

void AudioSystem::PauseMusic() {
    if (!musicPlaying()) return;
    music_.paused = true;
    music_.pausedAt = Now();
    if (deviceOpen_) Mix_PauseMusic();
}

void AudioSystem::ResumeMusic() {
    if (!music_.clip || !music_.paused) return;
    music_.paused = false;
    music_.startedAt += Now() - music_.pausedAt;
    if (deviceOpen_) Mix_ResumeMusic();
}

void AudioSystem::SetMusicTrackVolume(float volume) {
    music_.volume = std::clamp(volume, 0.f, 1.f);
    ApplyMusicVolume();
}

bool AudioSystem::musicPlaying() const {
    if (!music_.clip || music_.paused) return false;
    return deviceOpen_ ? Mix_PlayingMusic() != 0 : SilentPlaying(music_);
}

}  // namespace engine::audio
