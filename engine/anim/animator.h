#pragma once
// A data-driven animator: states that play clips of keyframe tracks, transitions on triggers and
// int parameters, clip-end callbacks and named animation events that call handlers registered by
// the owning code.
//
//   {"parameters": {"FadeState": "int", "open": "trigger"},
//    "defaultState": "Idle",
//    "states": [{"name": "Idle"}, {"name": "FadeIn", "clip": "fade_in", "loop": false}],
//    "transitions": [{"from": "Any", "to": "FadeIn", "int": "FadeState", "equals": 1},
//                    {"from": "Idle", "to": "Open", "trigger": "open"}],
//    "clips": {"fade_in": {"length": 0.3,
//              "tracks": [{"path": "Panel", "property": "scale", "keys": [[0, 0.8, 0.8], [0.3, 1, 1]]},
//                         {"path": "", "property": "float:canvasAlpha", "keys": [[0, 0], [0.3, 1]]}],
//              "events": [{"time": 0.3, "function": "OnOpened"}]}}}
//
// Track properties: position (anchored, x y), scale (x y), rotation (deg), alpha (the node's alpha
// group, added when missing), active (0/1, stepped), sprite (keys [t, "atlas/name"], stepped) and
// "float:<name>" for a float bound with BindFloat. Paths are relative to the animator's node.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace engine {

struct AnimKey {
    float time = 0;
    float v[2] = {0, 0};
    std::string text;  // sprite keys
};

struct AnimTrack {
    std::string path;
    std::string property;
    std::vector<AnimKey> keys;
};

struct AnimEvent {
    float time = 0;
    std::string function;
};

struct AnimClip {
    std::string name;
    float length = 0;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
};

struct AnimatorController {
    struct State {
        std::string name;
        std::string clip;  // empty: a still state
        bool loop = false;
        float speed = 1;
    };
    struct Transition {
        std::string from;  // "Any" for every state but the target
        std::string to;
        std::string trigger;   // fires when set
        std::string intParam;  // or fires when intParam == equals
        int equals = 0;
    };
    std::map<std::string, bool> parameters;  // name -> is a trigger (else an int)
    std::string defaultState;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::map<std::string, AnimClip> clips;

    // Every animation event name the clips call, once each.
    std::vector<std::string> EventNames() const;
    static std::optional<AnimatorController> FromJson(const nlohmann::json& j, std::string* error);
};

class Animator : public Component {
public:
    using EventHandler = std::function<void()>;
    using SpriteResolver = std::function<SpritePtr(std::string_view atlas, std::string_view sprite)>;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    // Jumps to a state now (its clip from the start).
    bool Play(const std::string& state);
    const std::string& currentStateName() const { return state_; }
    // Time in the current state's clip, seconds.
    float stateTime() const { return time_; }
    bool IsInState(std::string_view name) const { return state_ == name; }

    // Animation events by function name; the owner registers them before the first frame.
    void SetEventHandler(const std::string& function, EventHandler handler);
    // Event names the clips call that have no handler.
    std::vector<std::string> MissingEventHandlers() const;
    // Runs with the state name whenever a non-looping clip reaches its end.
    int AddClipEndListener(std::function<void(const std::string& state)> listener);
    void RemoveClipEndListener(int id);

    void BindFloat(const std::string& name, float* target) { floats_[name] = target; }
    void SetSpriteResolver(SpriteResolver resolver) { spriteResolver_ = std::move(resolver); }

    // Clip player: a clip added by name plays as a state of that name, without a controller's
    // transitions. Play starts it at a speed from a time into the clip.
    void AddClip(const std::string& name, const AnimClip& clip, bool loop = false);
    bool PlayClip(const std::string& name, float speed = 1, float fromTime = 0);
    // Length of the clip of a state; 0 when there is none.
    float ClipLength(const std::string& state) const;

    // Advances by seconds (Update uses the frame's delta time).
    void Step(float seconds);
    void Update() override;

private:
    void Enter(const std::string& state);
    bool EvaluateTransitions();
    void Apply(const AnimClip& clip, float t);
    const AnimatorController::State* FindState(const std::string& name) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::map<std::string, int> ints_;
    std::map<std::string, bool> triggers_;
    std::map<std::string, EventHandler> handlers_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> clipEnd_;
    int nextListener_ = 1;
    std::map<std::string, float*> floats_;
    SpriteResolver spriteResolver_;
    std::string state_;
    float time_ = 0;
    float speed_ = 1;  // the clip player's speed, on top of the state's
    bool ended_ = false;
    bool fresh_ = false;  // entered this frame: sampled, not advanced
};

}  // namespace engine
