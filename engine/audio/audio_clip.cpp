/*
 * Checks WAV bytes and reads their format, then keeps them encoded and builds the mixer's chunk or
 * music object when first asked for one with the device open. AudioSystem is told of each clip by
 * raw pointer, from creation to destruction.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/audio_system.h"

namespace engine::audio {

std::shared_ptr<AudioClip> AudioClip::FromWav(std::vector<uint8_t> bytes, std::string name,
                                              std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
        if (error) *error = name + ": " + why;
        return nullptr;
    };
    if (bytes.empty()) return fail("no sound bytes");
    SDL_AudioSpec format{};
    Uint8* pcm = nullptr;
    Uint32 size = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &pcm, &size))
        return fail(std::string("not a WAV sound: ") + SDL_GetError());
    // The decode was needed only for the format and the decoded size, so the samples are freed at
    // once.
    SDL_FreeWAV(pcm);
    int frameBytes = format.channels * static_cast<int>(SDL_AUDIO_BITSIZE(format.format) / 8);
    if (format.freq <= 0 || frameBytes <= 0) return fail("WAV sound without a rate or a sample size");
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->wav_ = std::move(bytes);
    clip->name_ = std::move(name);
    clip->frequency_ = format.freq;
    clip->channels_ = format.channels;
    // With 176400 bytes, 2 channels of 16 bits and 44100 Hz, a frame is 4 bytes and the length is
    // 1 second.
    clip->length_ = static_cast<double>(size) / frameBytes / format.freq;
    AudioSystem::Instance().Track(clip.get());
    return clip;
}

AudioClip::~AudioClip() {
    // Runs before the members are destroyed, so a music stream is gone before the wav_ bytes it
    // reads from.
    DropMixerData();
    AudioSystem::Instance().Untrack(this);
}

Mix_Chunk* AudioClip::Chunk() {
    // A failed load leaves chunk_ null, so the next call tries again. The 1 makes the mixer close
    // the SDL_RWops.
    if (!chunk_ && AudioSystem::Instance().deviceOpen())
        chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav_.data(), static_cast<int>(wav_.size())), 1);
    return chunk_;
}

Mix_Music* AudioClip::Music() {
    if (!music_ && AudioSystem::Instance().deviceOpen())
        music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(wav_.data(), static_cast<int>(wav_.size())), 1);
    return music_;
}

void AudioClip::DropMixerData() {
    // Freeing halts whatever channel or stream still plays them.
    if (chunk_) Mix_FreeChunk(chunk_);
    if (music_) Mix_FreeMusic(music_);
    // Null pointers let Chunk and Music build the objects again from wav_ later.
    chunk_ = nullptr;
    music_ = nullptr;
}

}  // namespace engine::audio
