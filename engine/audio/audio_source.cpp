/*
 * Ties a node's sound to a channel that the audio system lends it. Play asks for a channel and
 * keeps its number, and the other calls hand that number back with the source's own id, so a
 * source whose channel was taken over cannot disturb the new sound.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace engine::audio {

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    AudioSystem::Instance().SetVolume(id_, channel_, volume_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        LogWarning("audio: a disabled source on " + (node() ? node()->name() : std::string("?")) +
                   " cannot play");
        return;
    }
    // Gives up the channel still held, since overwriting channel_ would leave the earlier sound
    // running out of reach.
    Stop();
    channel_ = AudioSystem::Instance().Play(id_, clip, volume_, loop);
}

void AudioSource::Stop() {
    AudioSystem::Instance().Stop(id_, channel_);
    channel_ = -1;
}

void AudioSource::Pause() { AudioSystem::Instance().Pause(id_, channel_); }
void AudioSource::UnPause() { AudioSystem::Instance().Resume(id_, channel_); }
bool AudioSource::isPlaying() const { return AudioSystem::Instance().IsPlaying(id_, channel_); }
bool AudioSource::isPaused() const { return AudioSystem::Instance().IsPaused(id_, channel_); }

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine::audio
