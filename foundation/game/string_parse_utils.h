#pragma once
// Text and colour conversions, range labels and the list shuffles of the game.
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/math.h"

namespace sol {

// The game's shared random source for list shuffles; tests seed it.
class KPRandom {
public:
    static std::mt19937_64& Engine();
    static void Seed(uint64_t seed);
};

class StringParseUtils {
public:
    // "255|128|0" -> (1, 0.502, 0, 1); pieces that are not integers are skipped; fewer than three
    // numbers give white; numbers after the third are ignored.
    static engine::Color ParseColor(std::string_view text);
    static std::string BoolToYN(bool value) { return value ? "Y" : "N"; }
    // -1 is the empty id of effects.
    static bool IsValidId(int id) { return id != -1; }
    // The label of value's bucket among ascending thresholds ("<=1", "1-5", ">=10"); with an
    // empty separator only the bound. Empty when the thresholds are not ascending.
    static std::string FormatRangeBucket(float value, std::span<const float> thresholds,
                                         std::string_view separator);

    // Uniform shuffles (Fisher-Yates: step i swaps with a draw from [i, n)).
    template <class T, class Urbg>
    static void ShuffleList(std::vector<T>& list, Urbg& random) {
        ShuffleSpan(std::span<T>(list), random);
    }
    template <class T>
    static void ShuffleList(std::vector<T>& list) {
        ShuffleList(list, KPRandom::Engine());
    }
    template <class T, class Urbg>
    static std::vector<T>& ShuffleArray(std::vector<T>& array, Urbg& random) {
        ShuffleSpan(std::span<T>(array), random);
        return array;
    }
    template <class T>
    static std::vector<T>& ShuffleArray(std::vector<T>& array) {
        return ShuffleArray(array, KPRandom::Engine());
    }

    // A float as general-format decimal text with up to 7 significant digits ("0.5", "10").
    static std::string FloatText(float value);

private:
    template <class T, class Urbg>
    static void ShuffleSpan(std::span<T> items, Urbg& random) {
        const size_t n = items.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            std::uniform_int_distribution<size_t> pick(i, n - 1);
            size_t j = pick(random);
            using std::swap;
            swap(items[i], items[j]);
        }
    }
};

class ColorExtensions {
public:
    static engine::Color InitWithRGBA(int r, int g, int b, int a) {
        return engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // 0xRRGGBBAA.
    static engine::Color InitWithUINT(uint32_t value) {
        return InitWithRGBA(static_cast<int>((value >> 24) & 0xFF), static_cast<int>((value >> 16) & 0xFF),
                            static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF));
    }
};

}  // namespace sol
