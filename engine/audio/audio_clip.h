#pragma once
// A sound decoded from WAV bytes (a bundle's audio asset). The mixer's own copies are made when
// the clip first plays on an open device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::audio {

class AudioClip {
public:
    // None, with the reason, when the bytes are not a WAV file SDL can read.
    static std::shared_ptr<AudioClip> FromWav(std::vector<uint8_t> bytes, std::string name,
                                              std::string* error);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Seconds of sound.
    double length() const { return length_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }

private:
    friend class AudioSystem;
    AudioClip() = default;
    // The mixer's forms, made on demand; null when the device is closed or they do not load.
    Mix_Chunk* Chunk();
    Mix_Music* Music();
    void DropMixerData();

    std::vector<uint8_t> wav_;  // the music stream reads from it while playing
    std::string name_;
    double length_ = 0;
    int frequency_ = 0, channels_ = 0;
    Mix_Chunk* chunk_ = nullptr;
    Mix_Music* music_ = nullptr;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine::audio
