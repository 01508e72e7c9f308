/*
 * Turns a JSON description into an AnimatorController and plays its clips on a node tree. FromJson
 * checks references between states, clips, transitions and parameters up front, so playback can
 * look up a parsed state's clip directly. Step evaluates transitions, advances the clock, samples
 * the tracks through Apply and fires the events that the clock has passed. State changes go
 * through Enter, which resets the clock and samples the new clip at once. Handlers may change the
 * state in the middle of a step, which Step detects through state_ and fresh_.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/node.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

using nlohmann::json;

// The list to walk when a member is absent (a reference: a member is never copied).
const json& Empty() {
    static const json empty = json::array();
    return empty;
}

// Optional members: absent keeps the default, present with another kind is an error.
bool OptMember(const json& j, const char* key, json::value_t kind, const json*& out) {
    // Cleared first because FromJson reuses one pointer for clips, states and transitions; an
    // absent section must not walk the previous one.
    out = nullptr;
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (it->type() != kind) return false;
    out = &*it;
    return true;
}

// The caller's initial value serves as the default, such as "Any" for a transition's from.
bool OptText(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool OptBool(const json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

using assets::JsonFloat;

bool OptFloat(const json& j, const char* key, float& out) {
    auto it = j.find(key);
    return it == j.end() || JsonFloat(*it, out);
}

bool OptInt(const json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return false;
    // Read as a double so that 3.0 is accepted and 3.5 refused. The range is checked before the
    // cast, because converting an out-of-range double to int is undefined.
    double d = it->get<double>();
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(d);
    return true;
}

// Fills the track's keys from [time, value, value] lists. The track's property must be set
// beforehand, since it decides whether a value is text or numbers.
bool ReadKeys(const json& keys, AnimTrack& track, std::string& error) {
    // The comma expression stores the message and then returns false; the other failures below use
    // the same form.
    if (!keys.is_array()) return error = "keys of " + track.property + " are not a list", false;
    for (const auto& k : keys) {
        AnimKey key;
        if (!k.is_array() || k.size() < 2 || !JsonFloat(k[0], key.time))
            return error = "malformed key in " + track.property, false;
        if (track.property == "sprite") {
            if (!k[1].is_string()) return error = "sprite key without a name", false;
            key.text = k[1].get<std::string>();
        } else {
            for (size_t i = 1; i < k.size() && i <= 2; ++i) {
                if (!JsonFloat(k[i], key.v[i - 1]))
                    return error = "malformed key in " + track.property, false;
            }
            // A single number serves both axes: a scale key [0, 0.8] means 0.8 by 0.8.
            if (k.size() == 2) key.v[1] = key.v[0];
        }
        track.keys.push_back(std::move(key));
    }
    // Around needs the keys in time order. Stability keeps keys of equal time in file order, which
    // allows a jump: with two keys at 1, values run towards the first and continue from the
    // second.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    return true;
}

// The prefix "float:" is six characters long, so the size check demands a name after it.
bool KnownProperty(const std::string& p) {
    return p == "position" || p == "scale" || p == "rotation" || p == "alpha" || p == "active" ||
           p == "sprite" || (p.rfind("float:", 0) == 0 && p.size() > 6);
}

// Linear between the keys around t; steps for active and sprite.
const AnimKey* Around(const std::vector<AnimKey>& keys, float t, const AnimKey** next, float* f) {
    *next = nullptr;
    *f = 0;
    if (keys.empty()) return nullptr;
    // Before the first key its value holds, and after the last key that one's does. In both cases
    // next stays null, which tells the caller not to blend.
    if (t <= keys.front().time) return &keys.front();
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        if (t < keys[i + 1].time) {
            *next = &keys[i + 1];
            // With keys at 0.2 and 0.6, a time of 0.3 gives a fraction of 0.1 / 0.4 = 0.25.
            float span = keys[i + 1].time - keys[i].time;
            *f = span > 0 ? (t - keys[i].time) / span : 1.f;
            return &keys[i];
        }
    }
    return &keys.back();
}

}  // namespace

// Names come in the order of the clip map, then by position in the clip's event list; insert
// reports true only for a name's first appearance.
std::vector<std::string> AnimatorController::EventNames() const {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& [name, clip] : clips)
        for (const auto& e : clip.events)
            if (seen.insert(e.function).second) out.push_back(e.function);
    return out;
}

// Stops at the first problem and returns nullopt, so a half-read controller never reaches the
// caller. The sections are read in dependency order: clips before the states that name them,
// parameters and states before the transitions.
std::optional<AnimatorController> AnimatorController::FromJson(const json& j, std::string* error) {
    std::string why;
    auto fail = [&](std::string w) -> std::optional<AnimatorController> {
        if (error) *error = std::move(w);
        return std::nullopt;
    };
    if (!j.is_object()) return fail("animator is not an object");
    AnimatorController c;
    if (auto it = j.find("parameters"); it != j.end()) {
        if (!it->is_object()) return fail("parameters is not an object");
        for (auto p = it->begin(); p != it->end(); ++p) {
            if (!p->is_string() || (*p != "int" && *p != "trigger"))
                return fail("parameter " + p.key() + " is neither int nor trigger");
            c.parameters[p.key()] = *p == "trigger";
        }
    }
    const json* list = nullptr;
    if (!OptMember(j, "clips", json::value_t::object, list)) return fail("clips is not an object");
    if (list) {
        for (auto cl = list->begin(); cl != list->end(); ++cl) {
            const json& cj = *cl;
            if (!cj.is_object()) return fail("clip " + cl.key() + " is not an object");
            AnimClip clip;
            clip.name = cl.key();
            const json *tracks = nullptr, *events = nullptr;
            if (!OptFloat(cj, "length", clip.length) || clip.length < 0)
                return fail("clip " + clip.name + ": length is not a number of seconds");
            if (!OptMember(cj, "tracks", json::value_t::array, tracks) ||
                !OptMember(cj, "events", json::value_t::array, events))
                return fail("clip " + clip.name + ": tracks or events is not a list");
            for (const auto& tj : tracks ? *tracks : Empty()) {
                AnimTrack t;
                const json* keys = nullptr;
                if (!tj.is_object() || !tj.contains("property") || !tj["property"].is_string() ||
                    !OptText(tj, "path", t.path) || !OptMember(tj, "keys", json::value_t::array, keys))
                    return fail("clip " + clip.name + ": malformed track");
                t.property = tj["property"].get<std::string>();
                if (!KnownProperty(t.property))
                    return fail("clip " + clip.name + ": unknown property " + t.property);
                if (keys && !ReadKeys(*keys, t, why)) return fail("clip " + clip.name + ": " + why);
                clip.tracks.push_back(std::move(t));
            }
            for (const auto& ej : events ? *events : Empty()) {
                AnimEvent e;
                if (!ej.is_object() || !ej.contains("function") || !ej["function"].is_string() ||
                    !OptFloat(ej, "time", e.time))
                    return fail("clip " + clip.name + ": malformed event");
                // Step fires events only up to the clip's length, so an event at 0.5 in a clip of
                // 0.3 is moved to 0.3 to be reached. The length must therefore be read before the
                // events.
                e.time = std::clamp(e.time, 0.f, clip.length);
                e.function = ej["function"].get<std::string>();
                clip.events.push_back(std::move(e));
            }
            // Step walks this list from front to back, so handlers run in time order, and events
            // at the same time run in file order.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
            c.clips[clip.name] = std::move(clip);
        }
    }
    if (!OptMember(j, "states", json::value_t::array, list)) return fail("states is not a list");
    for (const auto& sj : list ? *list : Empty()) {
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string())
            return fail("a state without a name");
        State s;
        s.name = sj["name"].get<std::string>();
        if (!OptText(sj, "clip", s.clip) || !OptBool(sj, "loop", s.loop) || !OptFloat(sj, "speed", s.speed) ||
            s.speed < 0)
            return fail("state " + s.name + ": clip, loop or speed of the wrong kind");
        // A state may have no clip, but a clip it names must exist, because playback fetches it
        // with at(), which throws for a missing key.
        if (!s.clip.empty() && !c.clips.count(s.clip))
            return fail("state " + s.name + " names a missing clip " + s.clip);
        c.states.push_back(std::move(s));
    }
    auto hasState = [&](const std::string& n) {
        return std::any_of(c.states.begin(), c.states.end(), [&](const State& s) { return s.name == n; });
    };
    // The first state is the default unless the JSON names another. An explicitly empty name is
    // accepted and means that SetController enters no state.
    if (!c.states.empty()) c.defaultState = c.states.front().name;
    if (!OptText(j, "defaultState", c.defaultState)) return fail("defaultState is not text");
    if (!c.defaultState.empty() && !hasState(c.defaultState))
        return fail("default state " + c.defaultState + " is missing");
    if (!OptMember(j, "transitions", json::value_t::array, list)) return fail("transitions is not a list");
    for (const auto& tj : list ? *list : Empty()) {
        Transition t;
        t.from = "Any";
        if (!tj.is_object() || !OptText(tj, "from", t.from) || !OptText(tj, "to", t.to) ||
            !OptText(tj, "trigger", t.trigger) || !OptText(tj, "int", t.intParam) ||
            !OptInt(tj, "equals", t.equals))
            return fail("malformed transition");
        if (!hasState(t.to) || (t.from != "Any" && !hasState(t.from)))
            return fail("transition to or from a missing state");
        // The two are equal when both conditions are given or neither is; one transition holds
        // exactly one.
        if (t.trigger.empty() == t.intParam.empty())
            return fail("a transition needs one trigger or one int condition");
        const std::string& p = t.trigger.empty() ? t.intParam : t.trigger;
        auto param = c.parameters.find(p);
        // The stored flag is true for a trigger, so this also refuses a trigger condition on an
        // int parameter and the reverse.
        if (param == c.parameters.end() || param->second != !t.trigger.empty())
            return fail("transition on unknown parameter " + p);
        c.transitions.push_back(std::move(t));
    }
    return c;
}

// Starts over with the new controller: pending triggers and integer values are dropped, while
// event handlers, clip-end listeners, bound floats and the sprite resolver stay. A null controller
// leaves the animator without a state, and Step then does nothing.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    ints_.clear();
    triggers_.clear();
    state_.clear();
    if (!controller_) return;
    for (const auto& [name, isTrigger] : controller_->parameters)
        if (!isTrigger) ints_[name] = 0;
    if (!controller_->defaultState.empty()) Enter(controller_->defaultState);
}

// The pointer leads into controller_, so it must not be kept across SetController or AddClip,
// which replace that object.
const AnimatorController::State* Animator::FindState(const std::string& name) const {
    if (!controller_) return nullptr;
    for (const auto& s : controller_->states)
        if (s.name == name) return &s;
    return nullptr;
}

// A trigger that no transition can use yet stays pending and is tried again on later evaluations,
// until one consumes it or ResetTrigger withdraws it.
void Animator::SetTrigger(const std::string& name) {
    triggers_[name] = true;
    EvaluateTransitions();
}
void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

// The state may already have changed when this returns, with the new clip's first pose applied.
void Animator::SetInteger(const std::string& name, int value) {
    ints_[name] = value;
    EvaluateTransitions();
}

int Animator::GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

// An unknown name leaves the current state running. Pending triggers are kept and may move the
// animator on at the next evaluation.
bool Animator::Play(const std::string& state) {
    if (!FindState(state)) {
        LogWarning("animator: no state " + state);
        return false;
    }
    Enter(state);
    return true;
}

void Animator::SetEventHandler(const std::string& function, EventHandler handler) {
    handlers_[function] = std::move(handler);
}

// Looks only for a registered name, so an empty handler counts as present although Step skips it.
std::vector<std::string> Animator::MissingEventHandlers() const {
    std::vector<std::string> out;
    if (!controller_) return out;
    for (const auto& n : controller_->EventNames())
        if (!handlers_.count(n)) out.push_back(n);
    return out;
}

// The id returned is the one just stored, since the counter moves on only after its value is read.
int Animator::AddClipEndListener(std::function<void(const std::string&)> listener) {
    clipEnd_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Animator::RemoveClipEndListener(int id) {
    clipEnd_.erase(
        std::remove_if(clipEnd_.begin(), clipEnd_.end(), [id](const auto& p) { return p.first == id; }),
        clipEnd_.end());
}

// Transitions are tried in list order and the first that matches wins, so their order in the JSON
// sets the priority.
bool Animator::EvaluateTransitions() {
    if (!controller_) return false;
    // One transition per evaluation: a chain of conditions moves one state per call.
    for (const auto& t : controller_->transitions) {
        // "Any" skips its own target. An integer keeps its value after firing, so without this a
        // matching condition would restart the state on every evaluation.
        if (t.from == "Any" ? t.to == state_ : t.from != state_) continue;
        bool fire = false;
        if (!t.trigger.empty()) {
            auto it = triggers_.find(t.trigger);
            fire = it != triggers_.end() && it->second;
            // Using up the trigger makes one SetTrigger cause at most one transition.
            if (fire) triggers_.erase(it);
        } else {
            fire = GetInteger(t.intParam) == t.equals;
        }
        if (fire) {
            Enter(t.to);
            return true;
        }
    }
    return false;
}

// The controller is const and may be shared with other holders of the pointer, so the change is
// made on a copy that then replaces it. If a state of this name exists, its clip and loop flag are
// overwritten and its speed is kept.
void Animator::AddClip(const std::string& name, const AnimClip& clip, bool loop) {
    auto c = controller_ ? std::make_shared<AnimatorController>(*controller_)
                         : std::make_shared<AnimatorController>();
    AnimClip named = clip;
    named.name = name;
    c->clips[name] = std::move(named);
    auto s = std::find_if(c->states.begin(), c->states.end(),
                          [&](const AnimatorController::State& st) { return st.name == name; });
    if (s == c->states.end())
        s = c->states.insert(c->states.end(), AnimatorController::State{name, name, loop, 1});
    s->clip = name;
    s->loop = loop;
    // The state being played stays where it is.
    controller_ = std::move(c);
}

// Returns false, leaving the current state alone, when the state is missing or has no clip.
bool Animator::PlayClip(const std::string& name, float speed, float fromTime) {
    const auto* s = FindState(name);
    if (!s || s->clip.empty()) {
        LogWarning("animator: no clip " + name);
        return false;
    }
    Enter(name);
    // Must follow Enter, which resets the speed to 1. A negative speed becomes 0 and holds the
    // pose.
    speed_ = std::max(0.f, speed);
    const AnimClip& clip = controller_->clips.at(s->clip);
    // A looping clip accepts a start beyond its end and folds it on the next line: with length 2,
    // a start of 5 becomes 1. A clip that does not loop stops at 2.
    time_ = std::clamp(fromTime, 0.f, s->loop ? std::max(clip.length, fromTime) : clip.length);
    if (s->loop && clip.length > 0) time_ = std::fmod(time_, clip.length);
    Apply(clip, time_);
    return true;
}

// The authored length in seconds, with neither the state's speed nor the player's speed taken into
// account.
float Animator::ClipLength(const std::string& state) const {
    const auto* s = FindState(state);
    if (!s || s->clip.empty()) return 0;
    return controller_->clips.at(s->clip).length;
}

// Sampling at time 0 right away keeps the previous state's pose from lasting until the next Step.
// A state without a clip leaves the nodes as they are. fresh_ also marks a restart of the same
// state, which the name alone would not show.
void Animator::Enter(const std::string& state) {
    state_ = state;
    time_ = 0;
    speed_ = 1;
    ended_ = false;
    fresh_ = true;
    const auto* s = FindState(state);
    if (s && !s->clip.empty()) Apply(controller_->clips.at(s->clip), 0);
}

// Writes the clip's values at time t into the nodes. Paths are looked up on each call, and a track
// whose node is not found or that has no keys is skipped.
void Animator::Apply(const AnimClip& clip, float t) {
    Node* root = node();
    if (!root) return;
    for (const auto& track : clip.tracks) {
        Node* target = track.path.empty() ? root : root->Find(track.path);
        if (!target) continue;
        const AnimKey* next = nullptr;
        float f = 0;
        const AnimKey* k = Around(track.keys, t, &next, &f);
        if (!k) continue;
        // Going from 0.8 to 1 at a fraction of 0.25 gives 0.85. The active and sprite branches
        // read the key directly, so they change in steps.
        auto lerp = [&](int i) { return next ? k->v[i] + (next->v[i] - k->v[i]) * f : k->v[i]; };
        const std::string& p = track.property;
        if (p == "position") {
            target->rect().anchoredPosition = {lerp(0), lerp(1)};
        } else if (p == "scale") {
            target->rect().scale = {lerp(0), lerp(1)};
        } else if (p == "rotation") {
            target->rect().rotation = lerp(0);
        } else if (p == "alpha") {
            auto* group = target->GetComponent<CanvasGroup>();
            if (!group) group = target->AddComponent<CanvasGroup>();
            group->alpha = lerp(0);
        } else if (p == "active") {
            bool on = k->v[0] != 0;
            // The animator's own node is exempt, so an active track with an empty path has no
            // effect. SetActive is called only when the value differs.
            if (target != root && target->activeSelf() != on) target->SetActive(on);
        } else if (p == "sprite") {
            auto* img = target->GetComponent<Image>();
            // The text is split at the first slash: "ui/icons/star" asks for "icons/star" in the
            // atlas "ui". Without a slash, an Image or a resolver, the sprite stays as it is.
            auto slash = k->text.find('/');
            if (img && spriteResolver_ && slash != std::string::npos)
                img->sprite = spriteResolver_(std::string_view(k->text).substr(0, slash),
                                              std::string_view(k->text).substr(slash + 1));
        } else {
            // What remains is "float:<name>", which KnownProperty ensures for parsed clips; clips
            // given to AddClip must keep to the same names. The bound pointer is not owned, so its
            // target must live as long as the binding is in use.
            auto it = floats_.find(p.substr(6));
            if (it != floats_.end() && it->second) *it->second = lerp(0);
        }
    }
}

void Animator::Step(float seconds) {
    if (!controller_ || state_.empty()) return;
    // Evaluated even when the clip has ended or the state is still, since this is how a pending
    // trigger gets its next chance. A state entered here is advanced by this same step.
    EvaluateTransitions();
    const auto* s = FindState(state_);
    if (!s || s->clip.empty() || ended_) {
        fresh_ = false;
        return;
    }
    const AnimClip& clip = controller_->clips.at(s->clip);
    // A copy, because handlers can change state_ while the old name is still needed for the
    // comparison and for the listeners.
    const std::string entered = state_;
    // The start of the range is exclusive, so a newly entered state begins at -1 to let an event
    // at time 0 fire.
    float prev = fresh_ ? -1.f : time_;
    fresh_ = false;
    time_ += seconds * s->speed * speed_;
    // Handlers may switch the state or destroy the node's tree; stop at once when they did.
    auto fire = [&](float from, float to) {
        for (const auto& e : clip.events) {
            // Excluding the start and including the end makes an event fire once: at 0.3 it
            // belongs to the step from 0.2 to 0.3, not to the one from 0.3 to 0.4.
            if (e.time > from && e.time <= to) {
                auto h = handlers_.find(e.function);
                if (h != handlers_.end() && h->second) {
                    // The copy keeps the function alive if the handler replaces its own
                    // registration while running.
                    auto handler = h->second;
                    handler();
                }
                if (state_ != entered || fresh_) return false;
            }
        }
        return true;
    };
    if (s->loop && clip.length > 0) {
        // A step spanning many passes (a clip far shorter than a frame, a huge speed) fires the
        // events of a few passes and folds the rest, so it never spins.
        if (!std::isfinite(time_)) time_ = clip.length;
        // With length 1, a step from 0.9 to 1.2 fires the events after 0.9 up to 1, then goes on
        // at 0.2 with the range reopened at -1. A time equal to the length is not folded, so the
        // final pose can be shown.
        for (int pass = 0; time_ > clip.length; ++pass) {
            if (!fire(prev, clip.length)) return;
            time_ = pass < 8 ? time_ - clip.length : std::fmod(time_, clip.length);
            prev = -1.f;
        }
        // Returning before Apply matters: if a handler has switched the state, sampling the old
        // clip would overwrite the new pose.
        if (!fire(prev, time_)) return;
        Apply(clip, time_);
        return;
    }
    // A looping clip of length 0 also arrives here, since it cannot be folded, and ends like one
    // that does not loop.
    if (time_ >= clip.length) {
        time_ = clip.length;
        // The final pose is set before the events, so handlers find the nodes in their end
        // position and whatever they start is not painted over.
        Apply(clip, time_);
        if (!fire(prev, clip.length)) return;
        // Set before the listeners run, because a listener may call Play, and Enter must have the
        // last word on this flag.
        ended_ = true;
        // Iterating over a copy lets listeners add or remove entries. One removed during this
        // round still gets its call.
        auto listeners = clipEnd_;
        for (auto& [id, l] : listeners)
            if (l) l(entered);
        return;
    }
    Apply(clip, time_);
    // The result is not needed here, since nothing follows that a state change could disturb.
    fire(prev, time_);
}

void Animator::Update() { Step(Time::deltaTime()); }

}  // namespace engine
