/*
 * Plays sounds on pooled sources and one looping music track, loading clips when they are first
 * needed. AudioPlay stores the row and hands its name to SoundPlay or BGMPlay, which ask
 * _getAudioClip for the clip. If the clip is not held, that call starts a load and returns null,
 * and the load's completion calls the same play method again, which now finds it. Init must run
 * first: it starts the repeating check that ages each sound name and destroys its sources once
 * they have gone unused for their life time.
 */
#include "effects/audio_manager.h"

#include <algorithm>

#include "core/prefs/game_prefs_store.h"
#include "effects/effect_assets.h"
#include "effects/impact_globals.h"
#include "engine/audio/audio_source.h"
#include "engine/routines/timers.h"
#include "engine/scene/node.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

constexpr int kPreloadEffect = 82102;

// Reads the leading number only, so "12ab" gives 12. Text without a number, or with one too large
// for int, gives 0.
int ResIdOf(const std::string& name) {
    try {
        return std::stoi(name);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

void AudioManager::Init() {
    _audioClips.clear();
    _audioSourceDic.clear();
    _audioSourceTime.clear();
    _onLoadingClip.clear();
    _impactDic.clear();
    _musicAudioClip = nullptr;
    // Cancelled first, so a second Init does not leave two checks running and age the sources
    // twice as fast.
    engine::Timers::CancelAll(ownerId());
    engine::Timers::Every(ownerId(), TIME_LIFE_CHECK, [this] { AudioSourceCheck(); });
}

// The repeating check captures a bare this, so it must not outlive the component.
void AudioManager::OnDestroy() { engine::Timers::CancelAll(ownerId()); }

std::vector<std::pair<int, engine::assets::AssetType>> AudioManager::GetPreloadEffect() const {
    return {{kPreloadEffect, engine::assets::AssetType::Object}};
}

void AudioManager::AudioPlay(const ImpactModel& row) {
    if (!GamePrefsStore::IsSoundOn()) return;
    const std::string name = std::to_string(row.resid);
    // Stored before playing, since SoundPlay takes the source limit from cache_num and
    // AudioSourceCheck the idle limit from life_time. Without a row they fall back to
    // MAX_AUDIOSOURCE and TIME_AUDIOSOURCE.
    _impactDic[name] = row;
    switch (static_cast<ImpactSTypeAudio>(row.stype)) {
        case ImpactSTypeAudio::Music:
            BGMPlay(name, 1.0f);
            break;
        case ImpactSTypeAudio::Sound:
            SoundPlay(name, 1.0f);
            break;
    }
}

std::vector<engine::audio::AudioSource*> AudioManager::Sources(const std::string& name) const {
    std::vector<engine::audio::AudioSource*> out;
    if (auto it = _audioSourceDic.find(name); it != _audioSourceDic.end())
        for (const auto& s : it->second)
            if (s) out.push_back(s.get());
    return out;
}

// Prefers a source that is not playing, then adds one while the name is below its limit, then cuts
// off the first in the list and restarts it. With a limit of 2 and both sources busy, a third play
// restarts source one. The volume is applied only when a source is created.
void AudioManager::SoundPlay(const std::string& name, float volume) {
    engine::audio::AudioSource* source = nullptr;
    auto it = _audioSourceDic.find(name);
    // Destroyed sources go first, because the search below dereferences each entry.
    if (it != _audioSourceDic.end()) std::erase_if(it->second, [](const auto& s) { return !s; });
    if (it != _audioSourceDic.end() && !it->second.empty()) {
        auto& list = it->second;
        for (const auto& s : list)
            if (!s->isPlaying()) {
                source = s.get();
                break;
            }
        if (!source) {
            auto row = _impactDic.find(name);
            const int limit = row == _impactDic.end() ? MAX_AUDIOSOURCE : row->second.cache_num;
            if (static_cast<int>(list.size()) < limit) {
                source = _getNewAudioSource(name, volume);
                if (source) list.emplace_back(source);
            } else {
                source = list.front().get();
                source->Stop();
            }
        }
    } else {
        // The first source is made without looking at the limit, so a cache_num of 0 still gives
        // one source.
        source = _getNewAudioSource(name, volume);
        if (source) _audioSourceDic[name] = {engine::Ref<engine::audio::AudioSource>(source)};
    }
    // Null here usually means the clip is still loading; the completion calls SoundPlay again.
    if (!source) return;
    source->Play();
    // Each start sets the idle age of the whole name back to zero, which keeps all its sources.
    _audioSourceTime[name] = 0;
}

engine::audio::AudioSource* AudioManager::NewSource(const std::string& name,
                                                    const engine::audio::AudioClipPtr& clip, float volume,
                                                    bool loop) {
    // Each source gets a child node of its own, so destroying that node removes just this source.
    engine::Node* holder = engine::Node::Create(name, node());
    auto* source = holder->AddComponent<engine::audio::AudioSource>();
    source->clip = clip;
    source->loop = loop;
    source->SetVolume(volume);
    return source;
}

engine::audio::AudioSource* AudioManager::_getNewAudioSource(const std::string& name, float volume) {
    auto clip = _getAudioClip(name, AudioType::Sound, [this, name, volume] { SoundPlay(name, volume); });
    if (!clip) return nullptr;
    return NewSource(name, clip, volume, false);
}

engine::audio::AudioClipPtr AudioManager::_getAudioClip(const std::string& name, AudioType kind,
                                                        std::function<void()> completion) {
    if (kind == AudioType::Sound) {
        for (const auto& c : _audioClips)
            if (c->name() == name) return c;
    } else if (_musicAudioClip && _musicAudioClip->name() == name) {
        return _musicAudioClip;
    }
    // A load under way answers; a load that failed keeps its mark, so it is not asked again.
    if (_onLoadingClip.count(name)) return nullptr;
    // Marked before Load, so requests made meanwhile return null and their completions are
    // dropped: three plays during one load sound once.
    _onLoadingClip[name] = true;
    engine::Ref<engine::Component> self(this);
    EffectAssets::Load(ResIdOf(name), [this, self, name, kind, completion](engine::assets::AssetPtr asset) {
        // Leaving here keeps the mark. An asset that arrives but does not decode goes on to
        // _loadClipEnd, which clears it, so the next play loads it again.
        if (!self || !asset) return;
        auto bytes = engine::assets::As<engine::assets::BytesAsset>(asset);
        engine::audio::AudioClipPtr clip;
        if (bytes && asset->type() == engine::assets::AssetType::AudioClip) {
            std::string why;
            clip = engine::audio::AudioClip::FromWav(bytes->bytes, name, &why);
            if (!clip) KPLog::LogWarning("AudioManager: sound " + name + " does not decode: " + why);
        }
        _loadClipEnd(clip, name, kind, completion);
    });
    // Null even if Load has already called back; the completion has then done the playing.
    return nullptr;
}

void AudioManager::_loadClipEnd(engine::audio::AudioClipPtr clip, const std::string& name, AudioType kind,
                                const std::function<void()>& completion) {
    _onLoadingClip.erase(name);
    if (!clip) return;
    clip->SetName(name);
    if (kind == AudioType::Sound) {
        // The clip loaded longest ago goes, however recently it was played: with five held, a
        // sixth pushes out the first.
        if (static_cast<int>(_audioClips.size()) >= MAX_AUDIOCLIP) {
            _audioClips.pop_front();
            EffectAssets::ReleaseUnused();
        }
        _audioClips.push_back(clip);
    } else {
        _musicAudioClip = clip;
    }
    // Runs last, because the play method it calls looks the clip up by name in the stores filled
    // above.
    if (completion) completion();
}

// Stopping a playing track also drops its clip, so even the same track is loaded again.
void AudioManager::BGMPlay(const std::string& name, float volume) {
    BGMStop();
    if (!_getAudioClip(name, AudioType::Music, [this, name, volume] { BGMPlay(name, volume); })) return;
    _playBGMAudioClip(name, volume);
}

void AudioManager::_playBGMAudioClip(const std::string& name, float volume) {
    BGMAudioSource = NewSource(name, _musicAudioClip, volume, true);
    BGMAudioSource->Play();
}

void AudioManager::BGMStop() {
    // This early return also keeps a freshly loaded clip: the completion calls BGMPlay, which
    // stops first, and clearing the clip there would start the load over without end.
    if (!BGMAudioSource) return;
    BGMAudioSource->Stop();
    engine::Destroy(BGMAudioSource->node());
    BGMAudioSource = nullptr;
    _musicAudioClip = nullptr;
    EffectAssets::ReleaseUnused();
}

void AudioManager::BGMPause() {
    if (BGMAudioSource) BGMAudioSource->Pause();
}

void AudioManager::BGMResume() {
    if (BGMAudioSource) BGMAudioSource->UnPause();
}

// The age runs from the last start, whether or not a source is still playing, so life_time has to
// cover the sound's length. Names are collected first because erasing them inside the loop would
// invalidate its iterator.
void AudioManager::AudioSourceCheck() {
    std::vector<std::string> idle;
    for (auto& [name, seconds] : _audioSourceTime) {
        seconds += TIME_LIFE_CHECK;
        auto row = _impactDic.find(name);
        const int limit = row == _impactDic.end() ? TIME_AUDIOSOURCE : row->second.life_time;
        // Rounded to the check's steps, so 3000 ms drops at the fifteenth check, not the sixteenth.
        if (seconds * 1000 + 1e-6 >= limit) idle.push_back(name);
    }
    for (const auto& name : idle) {
        _audioSourceTime.erase(name);
        _deleteAudioSource(name);
    }
}

// The clip stays in the cache, so the next play only needs a new source unless the clip has been
// pushed out.
void AudioManager::_deleteAudioSource(const std::string& name) {
    auto it = _audioSourceDic.find(name);
    if (it == _audioSourceDic.end()) return;
    for (const auto& s : it->second)
        if (s) engine::Destroy(s->node());
    _audioSourceDic.erase(it);
    EffectAssets::ReleaseUnused();
}

}  // namespace sol
