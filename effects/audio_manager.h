#pragma once
// Plays the game's sounds and its music. A sound is named by its resource id in decimal text:
// its clip loads on first use into a small cache, plays on pooled sources (child objects of this
// one) that are dropped again after a while without use.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/rows/config_rows.h"
#include "engine/assets/asset.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace engine::audio {
class AudioSource;
}

namespace sol {

class AudioManager : public engine::Component {
public:
    static constexpr int MAX_AUDIOCLIP = 5;
    static constexpr int MAX_AUDIOSOURCE = 4;
    static constexpr int TIME_AUDIOSOURCE = 10000;
    static constexpr double TIME_LIFE_CHECK = 0.2;
    enum class AudioType { Music = 0, Sound = 1 };

    void Init();
    void AudioPlay(const ImpactModel& row);
    void SoundPlay(const std::string& name, float volume);
    void BGMPlay(const std::string& name, float volume);
    void BGMStop();
    void BGMPause();
    void BGMResume();
    // What the start-up preloader loads for audio: the foundation landing sound.
    std::vector<std::pair<int, engine::assets::AssetType>> GetPreloadEffect() const;

    // Observers.
    const std::deque<engine::audio::AudioClipPtr>& Clips() const { return _audioClips; }
    std::vector<engine::audio::AudioSource*> Sources(const std::string& name) const;
    engine::audio::AudioSource* BGMSource() const { return BGMAudioSource; }

    void OnDestroy() override;

private:
    engine::audio::AudioSource* _getNewAudioSource(const std::string& name, float volume);
    engine::audio::AudioClipPtr _getAudioClip(const std::string& name, AudioType kind,
                                              std::function<void()> completion);
    void _loadClipEnd(engine::audio::AudioClipPtr clip, const std::string& name, AudioType kind,
                      const std::function<void()>& completion);
    void _playBGMAudioClip(const std::string& name, float volume);
    void _deleteAudioSource(const std::string& name);
    void AudioSourceCheck();
    engine::audio::AudioSource* NewSource(const std::string& name, const engine::audio::AudioClipPtr& clip,
                                          float volume, bool loop);

    std::deque<engine::audio::AudioClipPtr> _audioClips;
    std::map<std::string, std::vector<engine::Ref<engine::audio::AudioSource>>> _audioSourceDic;
    std::map<std::string, double> _audioSourceTime;
    std::map<std::string, bool> _onLoadingClip;
    engine::audio::AudioClipPtr _musicAudioClip;
    engine::audio::AudioSource* BGMAudioSource = nullptr;
    std::map<std::string, ImpactModel> _impactDic;
};

}  // namespace sol
