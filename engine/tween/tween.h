#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/lifetime.h"
#include "engine/tween/ease.h"

namespace engine {

struct Float2 {
    float x = 0.f;
    float y = 0.f;
    bool operator==(const Float2&) const = default;
};

enum class LoopType { Restart, Yoyo };

using TweenId = uint64_t;  // 0 is never a live tween

// Handle to a tween or sequence. Every setter is a no-op once the tween has ended or been killed.
// A tween made during a frame shows its start in that frame's tick and advances from the next
// frame on (one made between frames advances at the next tick). Setters of the target (callbacks or float
// pointers) run on the main thread only.
class Tween {
public:
    Tween() = default;
    explicit Tween(TweenId id) : id_(id) {}

    TweenId id() const { return id_; }
    bool IsActive() const;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(double seconds);
    // loops < 0 repeats forever. Yoyo plays every second loop backwards (tweens; a sequence
    // always restarts).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs on unscaled time (menus that must move while the game is paused).
    Tween& SetUnscaled(bool unscaled = true);
    Tween& OnComplete(std::function<void()> callback);

    // Stops the tween. With complete: jumps to its end first (end values, remaining sequence
    // callbacks, on-complete). A tween inside a sequence is governed by the sequence.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // One loop, without the delay.
    double Duration() const;

protected:
    TweenId id_ = 0;
};

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(TweenId id) : Tween(id) {}

    // The tween leaves the top level and is driven by the sequence from then on.
    Sequence& Append(Tween tween);
    Sequence& Insert(double atSeconds, Tween tween);
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(double atSeconds, std::function<void()> callback);
};

class Tweens {
public:
    static Tween Value(OwnerId owner, float from, float to, double duration,
                       std::function<void(float)> setter);
    // Pointer forms read the start value when the tween starts (after its delay).
    static Tween Value(OwnerId owner, float* target, float to, double duration);

    static Tween Move(OwnerId owner, Float2 from, Float2 to, double duration,
                      std::function<void(Float2)> setter);
    static Tween Move(OwnerId owner, Float2* target, Float2 to, double duration);
    static Tween Scale(OwnerId owner, Float2 from, Float2 to, double duration,
                       std::function<void(Float2)> setter);
    static Tween Scale(OwnerId owner, Float2* target, Float2 to, double duration);
    static Tween Fade(OwnerId owner, float from, float to, double duration,
                      std::function<void(float)> setter);
    static Tween Fade(OwnerId owner, float* alpha, float to, double duration);
    // Degrees; no wrapping, so 0 -> 360 turns once.
    static Tween Rotate(OwnerId owner, float from, float to, double duration,
                        std::function<void(float)> setter);
    static Tween Rotate(OwnerId owner, float* degrees, float to, double duration);

    static Sequence NewSequence(OwnerId owner);

    // Kills the tweens of an owner (also those it owns inside other owners' sequences).
    static int KillAll(OwnerId owner, bool complete = false);
    static int KillEverything(bool complete = false);
    // Preallocates room for this many tweens and sequences; more still run, it is no limit.
    static void SetCapacity(int tweeners, int sequences);

    static int Count();  // top-level tweens and sequences alive
    static int CountOf(OwnerId owner);

    static void Tick();
    static void ResetForTests();
};

}  // namespace engine
