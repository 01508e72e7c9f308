#pragma once
// A sound player on a node: one clip, its volume and looping; stops when disabled or destroyed.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/component.h"

namespace engine::audio {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    // 0..1; a playing sound follows at once.
    void SetVolume(float volume);

    // From the beginning, on a free channel (or the one started longest ago).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // False once the clip ended, while paused, and once another sound took the channel.
    bool isPlaying() const;
    bool isPaused() const;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    uint64_t id_ = AudioSystem::Instance().NewSourceId();
    int channel_ = -1;
    float volume_ = 1;
};

}  // namespace engine::audio
