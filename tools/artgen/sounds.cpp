#include "tools/artgen/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace artgen {
namespace {

constexpr float kTau = 6.28318530718f;
constexpr int kRate = 44100;

// Mono samples in -1..1.
struct Sound {
    int rate = kRate;
    std::vector<float> s;

    Sound(double seconds, int r = kRate) : rate(r), s(static_cast<size_t>(seconds * r)) {}
    float T(size_t i) const { return static_cast<float>(i) / static_cast<float>(rate); }
    // Adds f(t) for t from `at` seconds on, for `seconds`.
    void Add(double at, double seconds, const std::function<float(float)>& f) {
        size_t from = static_cast<size_t>(at * rate);
        size_t n = static_cast<size_t>(seconds * rate);
        for (size_t i = 0; i < n && from + i < s.size(); ++i) s[from + i] += f(static_cast<float>(i) / rate);
    }
    // Peak to `peak`, a few samples of fade at both ends so nothing clicks.
    void Finish(float peak) {
        float most = 0;
        for (float v : s) most = std::max(most, std::fabs(v));
        if (most > 0)
            for (float& v : s) v *= peak / most;
        size_t fade = std::min<size_t>(s.size() / 4, static_cast<size_t>(rate / 400));
        for (size_t i = 0; i < fade; ++i) {
            float k = static_cast<float>(i) / static_cast<float>(fade);
            s[i] *= k;
            s[s.size() - 1 - i] *= k;
        }
    }
};

// Deterministic white noise.
struct Noise {
    uint32_t seed;
    explicit Noise(uint32_t s) : seed(s) {}
    float operator()() {
        seed = seed * 1664525u + 1013904223u;
        return ((seed >> 9) / float(1 << 23)) * 2 - 1;
    }
};

// A state-variable filter; band() keeps the frequencies around the cut-off.
struct Filter {
    float low = 0, band = 0;
    float Step(float in, float cutoff, float q, int rate) {
        float f = 2 * std::sin(3.14159265f * std::min(cutoff, rate / 6.f) / rate);
        low += f * band;
        float high = in - low - q * band;
        band += f * high;
        return band;
    }
};

float Decay(float t, float attack, float tau) {
    return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}

float Note(int semitonesFromA4) { return 440.f * std::pow(2.f, semitonesFromA4 / 12.f); }

// A soft, round voice: a few harmonics falling away.
float Voice(float freq, float t, float brightness) {
    float v = std::sin(kTau * freq * t);
    v += brightness * 0.5f * std::sin(kTau * 2 * freq * t);
    v += brightness * brightness * 0.25f * std::sin(kTau * 3 * freq * t);
    v += brightness * brightness * 0.12f * std::sin(kTau * 4 * freq * t);
    return v;
}

// A burst of band-passed noise: the papery part of a card sound.
void Rustle(Sound& out, double at, double seconds, float centre, float tau, float gain, uint32_t seed) {
    Noise noise(seed);
    Filter f;
    out.Add(at, seconds,
            [&](float t) { return f.Step(noise(), centre, 0.7f, out.rate) * Decay(t, 0.0015f, tau) * gain; });
}

// A low, soft knock: the card meeting the table.
void Thump(Sound& out, double at, float freq, float tau, float gain) {
    out.Add(at, tau * 6, [&](float t) {
        return std::sin(kTau * freq * t * (1 + 0.4f * std::exp(-t / 0.01f))) * Decay(t, 0.002f, tau) * gain;
    });
}

bool WriteWav(const fs::path& path, const std::vector<int16_t>& pcm, int rate) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2), r = static_cast<uint32_t>(rate);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    u32(16);
    u16(1);
    u16(1);
    u32(r);
    u32(r * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    return static_cast<bool>(out);
}

bool WriteWav(const fs::path& path, const Sound& sound) {
    std::vector<int16_t> pcm(sound.s.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::clamp(sound.s[i], -1.f, 1.f) * 32000);
    return WriteWav(path, pcm, sound.rate);
}

// A card landing on a foundation: a short, soft tap, a decaying noise burst over a low thump.
bool WriteTapSound(const fs::path& path) {
    const int rate = 44100, n = rate * 110 / 1000;
    std::vector<int16_t> pcm(n);
    uint32_t seed = 7;
    float lp = 0;
    for (int i = 0; i < n; ++i) {
        float t = i / float(rate);
        seed = seed * 1664525u + 1013904223u;
        float noise = ((seed >> 9) / float(1 << 23)) * 2 - 1;
        lp += 0.35f * (noise - lp);  // soften the hiss
        float v = lp * std::exp(-t / 0.012f) * 0.8f +
                  std::sin(2 * 3.14159265f * 170 * t) * std::exp(-t / 0.03f) * 0.5f;
        float fadeIn = std::min(1.f, i / 40.f);
        pcm[i] = static_cast<int16_t>(std::clamp(v * fadeIn, -1.f, 1.f) * 26000);
    }
    return WriteWav(path, pcm, rate);
}

// A button press: a bright, very short tick.
Sound ButtonClick() {
    Sound s(0.05);
    s.Add(0, 0.05, [](float t) { return std::sin(kTau * 2100 * t) * Decay(t, 0.0008f, 0.006f) * 0.6f; });
    s.Add(0, 0.05, [](float t) { return std::sin(kTau * 1250 * t) * Decay(t, 0.0008f, 0.012f) * 0.4f; });
    Rustle(s, 0, 0.01, 5000, 0.002f, 0.5f, 11);
    s.Finish(0.5f);
    return s;
}

// The waste turned back into the stock: a rising swoosh that settles with a knock.
Sound StockReset() {
    Sound s(0.36);
    Noise noise(23);
    Filter f;
    s.Add(0, 0.3, [&](float t) {
        float x = t / 0.3f;
        return f.Step(noise(), 500 + 2200 * x, 0.9f, s.rate) * std::sin(3.14159265f * x) * 0.9f;
    });
    Thump(s, 0.27, 150, 0.025f, 0.5f);
    Rustle(s, 0.27, 0.05, 2500, 0.008f, 0.4f, 29);
    s.Finish(0.45f);
    return s;
}

// A new deal: six quick flicks, each a little different.
Sound Deal() {
    Sound s(0.42);
    for (int i = 0; i < 6; ++i) {
        double at = 0.055 * i;
        float gain = 0.8f + 0.2f * std::sin(static_cast<float>(i) * 2.1f);
        Rustle(s, at, 0.05, 2300 + 250.f * (i % 3), 0.007f, gain, 40 + i);
        s.Add(at, 0.02, [gain](float t) {
            return std::sin(kTau * 2800 * t) * Decay(t, 0.0005f, 0.003f) * 0.25f * gain;
        });
    }
    s.Finish(0.45f);
    return s;
}

// A card turned over: a papery snap.
Sound CardFlip() {
    Sound s(0.1);
    Rustle(s, 0, 0.06, 2000, 0.01f, 1, 51);
    Rustle(s, 0.028, 0.05, 2800, 0.006f, 0.7f, 53);
    s.Add(0.028, 0.02, [](float t) { return std::sin(kTau * 1900 * t) * Decay(t, 0.0005f, 0.004f) * 0.3f; });
    s.Finish(0.5f);
    return s;
}

// A card lifted for a drag: a soft rising brush.
Sound CardPick() {
    Sound s(0.09);
    Rustle(s, 0, 0.08, 1800, 0.015f, 0.6f, 61);
    s.Add(0, 0.09,
          [](float t) { return std::sin(kTau * (520 + 2500 * t) * t) * Decay(t, 0.004f, 0.02f) * 0.35f; });
    s.Finish(0.35f);
    return s;
}

// A dragged card let go: a softer cousin of the landing tap.
Sound CardDrop() {
    Sound s(0.11);
    Rustle(s, 0, 0.07, 1500, 0.009f, 0.7f, 71);
    Thump(s, 0, 140, 0.022f, 0.6f);
    s.Finish(0.45f);
    return s;
}

// A card sliding across the table.
Sound CardSlide() {
    Sound s(0.2);
    Noise noise(81);
    Filter f;
    s.Add(0, 0.2, [&](float t) {
        float w = std::sin(3.14159265f * t / 0.2f);
        return f.Step(noise(), 1300 - 600 * t / 0.2f, 0.8f, s.rate) * w * w;
    });
    s.Finish(0.3f);
    return s;
}

// A move that is not allowed: two low, rounded buzzes.
Sound ErrorBuzz() {
    Sound s(0.25);
    for (double at : {0.0, 0.12}) {
        s.Add(at, 0.1, [](float t) {
            float env = std::min(1.f, t / 0.006f) * std::min(1.f, std::max(0.f, (0.09f - t) / 0.025f));
            float f = 196;
            float v = std::sin(kTau * f * t) + 0.33f * std::sin(kTau * 3 * f * t) +
                      0.18f * std::sin(kTau * 5 * f * t);
            return v * env;
        });
    }
    s.Finish(0.3f);
    return s;
}

// A hint: two bell notes going up.
Sound HintChime() {
    Sound s(0.75);
    auto bell = [](float freq) {
        return [freq](float t) {
            float v = std::sin(kTau * freq * t) * Decay(t, 0.003f, 0.28f);
            v += 0.35f * std::sin(kTau * 2.01f * freq * t) * Decay(t, 0.002f, 0.12f);
            v += 0.15f * std::sin(kTau * 3.02f * freq * t) * Decay(t, 0.002f, 0.06f);
            return v;
        };
    };
    s.Add(0, 0.6, bell(Note(19)));      // E6
    s.Add(0.11, 0.64, bell(Note(26)));  // B6
    s.Finish(0.4f);
    return s;
}

// An undo: a short glide downward with a breath of air.
Sound Undo() {
    Sound s(0.18);
    float phase = 0;
    s.Add(0, 0.18, [&](float t) {
        float freq = 880 * std::pow(0.5f, t / 0.14f);
        phase += kTau * freq / s.rate;
        return std::sin(phase) * Decay(t, 0.005f, 0.05f) * 0.8f;
    });
    Rustle(s, 0, 0.12, 1200, 0.03f, 0.25f, 91);
    s.Finish(0.4f);
    return s;
}

// A new best score: a rising arpeggio onto a held major chord, with a little sparkle.
Sound WinFanfare() {
    Sound s(1.9);
    const int arpeggio[] = {3, 7, 10, 15};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        float f = Note(arpeggio[i]);
        s.Add(0.11 * i, 0.3, [f](float t) { return Voice(f, t, 0.7f) * Decay(t, 0.006f, 0.12f) * 0.5f; });
    }
    for (int n : arpeggio) {
        float f = Note(n);
        s.Add(0.46, 1.4, [f](float t) {
            float vibrato = 1 + 0.003f * std::sin(kTau * 5 * t) * std::min(1.f, t / 0.3f);
            float release = std::min(1.f, std::max(0.f, (1.4f - t) / 0.5f));
            return Voice(f * vibrato, t, 0.55f) * Decay(t, 0.02f, 0.9f) * release * 0.3f;
        });
    }
    const float sparkle[][2] = {
        {0.5f, 27}, {0.62f, 31}, {0.75f, 34}, {0.9f, 39}, {1.05f, 34}};  // C7 E7 G7 C8 G7
    for (const auto& sp : sparkle) {
        float f = Note(static_cast<int>(sp[1]));
        s.Add(sp[0], 0.3, [f](float t) { return std::sin(kTau * f * t) * Decay(t, 0.002f, 0.07f) * 0.12f; });
    }
    s.Finish(0.6f);
    return s;
}

// Background music: four calm bars of pads, bass and a plucked arpeggio, made to loop
// seamlessly (the tails of the last bar are folded onto the start).
Sound Music() {
    constexpr int kMusicRate = 22050;
    constexpr double kBar = 2.0, kLoop = 4 * kBar, kTail = 1.5;
    Sound s(kLoop + kTail, kMusicRate);
    // Semitones from A4: Cmaj7, Am7, Fmaj7, G6.
    const int chords[4][4] = {{-9, -5, -2, 2}, {-12, -9, -5, -2}, {-16, -12, -9, -5}, {-14, -10, -7, -5}};
    const int bass[4] = {-21, -24, -28, -26};  // C3 A2 F2 G2
    for (int bar = 0; bar < 4; ++bar) {
        double at = bar * kBar;
        for (int n : chords[bar]) {
            float f = Note(n);
            s.Add(at, kBar + 1.0, [f](float t) {
                float env = std::min(1.f, t / 0.4f) * (t < 2.f ? 1.f : std::max(0.f, 1 - (t - 2.f) / 1.f));
                return Voice(f, t, 0.3f) * env * 0.07f;
            });
        }
        for (double beat : {0.0, 1.0}) {
            float f = Note(bass[bar]);
            s.Add(at + beat, 1.2,
                  [f](float t) { return Voice(f, t, 0.5f) * Decay(t, 0.01f, 0.45f) * 0.22f; });
        }
        for (int step = 0; step < 8; ++step) {
            const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
            float f = Note(chords[bar][order[step]] + 12);
            s.Add(at + 0.25 * step, 0.9,
                  [f](float t) { return Voice(f, t, 0.4f) * Decay(t, 0.004f, 0.22f) * 0.1f; });
        }
    }
    size_t loop = static_cast<size_t>(kLoop * kMusicRate);
    for (size_t i = loop; i < s.s.size(); ++i) s.s[i - loop] += s.s[i];
    s.s.resize(loop);
    float most = 0;
    for (float v : s.s) most = std::max(most, std::fabs(v));
    for (float& v : s.s) v *= 0.5f / most;  // no fades: the ends meet
    return s;
}

}  // namespace

bool WriteSounds(const fs::path& dir) {
    // Files by the role they play on the table; the bundle plan gives each its resource id.
    const std::pair<const char*, std::function<Sound()>> sounds[] = {
        {"bgm_1.wav", Music},             // background music
        {"ui_click.wav", ButtonClick},    // a button with a click sound pressed
        {"stock_reset.wav", StockReset},  // the waste turned back into the stock
        {"deal_cards.wav", Deal},         // the deal of a new game begins
        {"card_flip.wav", CardFlip},      // a card drawn from the stock, or turned face up
        {"card_pick.wav", CardPick},      // a card drag begins
        {"card_drop.wav", CardDrop},      // a dragged card is released
        {"card_slide.wav", CardSlide},    // a card moves
        {"error_buzz.wav", ErrorBuzz},    // a tapped card cannot move
        {"hint_chime.wav", HintChime},    // a hint is shown
        {"undo.wav", Undo},               // a move is undone
        {"win_fanfare.wav", WinFanfare},  // a new best score
    };
    // card_place.wav, a card landing on a foundation, keeps its own older recipe.
    bool ok = true;
    for (const auto& [file, make] : sounds) {
        if (!WriteWav(dir / file, make())) {
            std::fprintf(stderr, "artgen: cannot write %s\n", file);
            ok = false;
        }
    }
    if (!WriteTapSound(dir / "card_place.wav")) {
        std::fprintf(stderr, "artgen: cannot write card_place.wav\n");
        ok = false;
    }
    return ok;
}

}  // namespace artgen
