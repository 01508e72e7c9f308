/*
 * Makes the UI, animation, particle and video components usable in prefabs by giving each a
 * registered class, a body schema and an applier that copies JSON members into fields. Plain UI
 * types go through the Register template, whose schemas test kinds alone. Animator and
 * ParticleSystem are registered by hand because they use the context's sprite lookup and parse
 * their data in the schema check, so a bad controller or effect fails validation before a node
 * exists. RegisterUIPrefabTypes must run before prefabs using these types are parsed, or their
 * bodies miss those checks.
 */
#include "engine/prefab/ui_prefab_types.h"

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/sorting_layer.h"
#include "engine/input/event_trigger.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/video/video_player.h"

namespace engine {
namespace {

using nlohmann::json;

// Leaves out untouched and returns false when the key is absent or the value is not 3 or 4
// numbers. The callers here ignore the result, so the component's default colour stays. Three
// numbers get alpha 1.
bool ReadColor(const json& j, const char* key, Color& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || (it->size() != 3 && it->size() != 4)) return false;
    for (const auto& v : *it)
        if (!v.is_number()) return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
           it->size() == 4 ? (*it)[3].get<float>() : 1.f};
    return true;
}

// Copies a member into a field when its JSON type suits T, and otherwise leaves the field alone,
// so an absent member keeps the component's default. T picks the test at compile time: boolean,
// number, or text for the rest.
template <class T>
void Get(const json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // bool has to be tested first because std::is_arithmetic_v holds for it too. In the number
    // branch a JSON true would fail is_number() and be dropped silently.
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) out = it->get<bool>();
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (it->is_number()) out = it->get<T>();
    } else {
        if (it->is_string()) out = it->get<std::string>();
    }
}

using K = prefab::FieldKind;

// Registers T under name and wraps the typed apply function in the untyped applier that prefabs
// call. A class already registered under the name is kept, while its applier and schema are
// replaced. The context is dropped, so a type that needs sprites or textures can't use this. The
// schema has no deeper check.
template <class T>
void Register(const char* name, std::vector<prefab::FieldSpec> fields,
              std::function<void(T&, const json&)> apply) {
    if (!ComponentRegistry::IsRegistered(name)) ComponentRegistry::Register<T>(name);
    prefab::Prefab::RegisterProperties(name,
                                       [apply](Component& c, const json& j, const prefab::PrefabContext&) {
                                           // The kept class may not be a T; the cast then gives
                                           // null and the body is ignored.
                                           if (auto* t = dynamic_cast<T*>(&c)) apply(*t, j);
                                       },
                                       {std::move(fields), {}});
}

}  // namespace

// Works once. A later call returns at once, so it does not overwrite an applier that someone
// registered for one of these names in the meantime.
void RegisterUIPrefabTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Register<Text>("Text",
                   {{"text", K::Text},
                    {"color", K::Color},
                    {"raycastTarget", K::Bool},
                    {"fontSize", K::Int},
                    {"bold", K::Bool},
                    {"wrap", K::Bool},
                    {"richText", K::Bool},
                    {"lineSpacing", K::Number},
                    {"alignH", K::Text},
                    {"alignV", K::Text}},
                   [](Text& t, const json& j) {
                       Get(j, "text", t.text);
                       ReadColor(j, "color", t.color);
                       Get(j, "raycastTarget", t.raycastTarget);
                       // The schema's Int kind has already refused 14.5, so the conversion to the
                       // field's type drops no fraction; 14.0 gives 14.
                       Get(j, "fontSize", t.settings.fontSize);
                       Get(j, "bold", t.settings.bold);
                       Get(j, "wrap", t.settings.wrap);
                       Get(j, "richText", t.settings.richText);
                       Get(j, "lineSpacing", t.settings.lineSpacing);
                       // Both alignments are written even when absent, as left and top, and an
                       // unlisted word gives the same. value() would throw on a member that is not
                       // text, which the Text kind rules out beforehand.
                       std::string h = j.value("alignH", "left"), v = j.value("alignV", "top");
                       t.settings.alignH = h == "center"  ? TextAlignH::Center
                                           : h == "right" ? TextAlignH::Right
                                                          : TextAlignH::Left;
                       t.settings.alignV = v == "middle"   ? TextAlignV::Middle
                                           : v == "bottom" ? TextAlignV::Bottom
                                                           : TextAlignV::Top;
                   });
    Register<Button>("Button", {{"interactable", K::Bool}, {"pressedColor", K::Color}},
                     [](Button& b, const json& j) {
                         Get(j, "interactable", b.interactable);
                         ReadColor(j, "pressedColor", b.pressedColor);
                     });
    Register<CanvasGroup>("CanvasGroup",
                          {{"alpha", K::Number}, {"interactable", K::Bool}, {"blocksRaycasts", K::Bool}},
                          [](CanvasGroup& g, const json& j) {
                              Get(j, "alpha", g.alpha);
                              Get(j, "interactable", g.interactable);
                              Get(j, "blocksRaycasts", g.blocksRaycasts);
                          });
    // No members and nothing to apply: the entry exists so that a prefab can name the class and
    // have it added.
    Register<EventTrigger>("EventTrigger", {}, [](EventTrigger&, const json&) {});
    Register<Toggle>("Toggle", {{"interactable", K::Bool}, {"graphic", K::Text}, {"isOn", K::Bool}},
                     [](Toggle& t, const json& j) {
                         Get(j, "interactable", t.interactable);
                         Get(j, "graphic", t.graphicPath);
                         // Starts from false and not from the toggle's current state, so a body
                         // without isOn sets the toggle off explicitly.
                         bool on = false;
                         Get(j, "isOn", on);
                         t.SetIsOn(on, false);
                     });
    Register<Slider>("Slider",
                     {{"interactable", K::Bool},
                      {"minValue", K::Number},
                      {"maxValue", K::Number},
                      {"wholeNumbers", K::Bool},
                      {"fill", K::Text},
                      {"handle", K::Text},
                      {"value", K::Number}},
                     [](Slider& s, const json& j) {
                         Get(j, "interactable", s.interactable);
                         Get(j, "minValue", s.minValue);
                         Get(j, "maxValue", s.maxValue);
                         Get(j, "wholeNumbers", s.wholeNumbers);
                         Get(j, "fill", s.fillPath);
                         Get(j, "handle", s.handlePath);
                         // Starts from the slider's own value, so a body without "value" hands the
                         // current one back. SetValue comes last, when the range and whole-number
                         // fields hold the body's settings: with minValue 0, maxValue 10 and value
                         // 7, it runs with 0 and 10 in place.
                         float v = s.value();
                         Get(j, "value", v);
                         s.SetValue(v, false);
                     });
    Register<ScrollRect>(
        "ScrollRect",
        {{"horizontal", K::Bool}, {"vertical", K::Bool}, {"viewport", K::Text}, {"content", K::Text}},
        [](ScrollRect& s, const json& j) {
            Get(j, "horizontal", s.horizontal);
            Get(j, "vertical", s.vertical);
            Get(j, "viewport", s.viewportPath);
            Get(j, "content", s.contentPath);
        });
    Register<InputField>("InputField",
                         {{"interactable", K::Bool}, {"characterLimit", K::Int}, {"text", K::Text}},
                         [](InputField& f, const json& j) {
                             Get(j, "interactable", f.interactable);
                             Get(j, "characterLimit", f.characterLimit);
                             // A body without text sets an empty string. SetText follows
                             // characterLimit, so the field's limit is in place when the text
                             // arrives.
                             std::string t;
                             Get(j, "text", t);
                             f.SetText(t, false);
                         });
    Register<LayoutGroup>("LayoutGroup",
                          {{"axis", K::Text},
                           {"spacing", K::Number},
                           {"paddingLeft", K::Number},
                           {"paddingRight", K::Number},
                           {"paddingTop", K::Number},
                           {"paddingBottom", K::Number},
                           {"centerCross", K::Bool}},
                          [](LayoutGroup& g, const json& j) {
                              // The comparison is exact and anything else means vertical:
                              // "horizontal" gives Horizontal, while "Horizontal" or an absent
                              // axis gives Vertical.
                              g.axis = j.value("axis", "vertical") == "horizontal"
                                           ? LayoutGroup::Axis::Horizontal
                                           : LayoutGroup::Axis::Vertical;
                              Get(j, "spacing", g.spacing);
                              Get(j, "paddingLeft", g.paddingLeft);
                              Get(j, "paddingRight", g.paddingRight);
                              Get(j, "paddingTop", g.paddingTop);
                              Get(j, "paddingBottom", g.paddingBottom);
                              Get(j, "centerCross", g.centerCross);
                          });
    // These three have no run-once guard of their own. Calling one again keeps the registered
    // class and replaces its applier and schema.
    RegisterAnimatorPrefabType();
    fx::RegisterParticlePrefabType();
    video::RegisterVideoPrefabType();
}

// Registers the animator with a schema that parses the controller in full. That parse keeps just a
// yes or no with its reason, so the applier parses the same object again to get the controller
// itself.
void RegisterAnimatorPrefabType() {
    if (!ComponentRegistry::IsRegistered("Animator")) ComponentRegistry::Register<Animator>("Animator");
    prefab::Prefab::RegisterProperties(
        "Animator",
        [](Component& c, const nlohmann::json& j, const prefab::PrefabContext& ctx) {
            auto* a = dynamic_cast<Animator*>(&c);
            if (!a) return;
            // Set before the early return below, so an animator whose body names no controller
            // still has the resolver for one given later.
            if (ctx.sprite) a->SetSpriteResolver(ctx.sprite);
            auto it = j.find("controller");
            if (it == j.end()) return;
            std::string why;
            auto controller = AnimatorController::FromJson(*it, &why);
            if (!controller) {
                // A controller that does not parse is logged and not thrown: the animator stays
                // without it and the rest of the prefab is built. The "?" covers a component with
                // no node.
                LogError("animator on " + (c.node() ? c.node()->name() : std::string("?")) + ": " + why);
                return;
            }
            a->SetController(std::make_shared<const AnimatorController>(std::move(*controller)));
        },
        {{{"controller", prefab::FieldKind::Object}}, [](const nlohmann::json& j, std::string& error) {
             // An absent controller is valid. Otherwise the parser writes its reason straight into
             // error, and ValidateBody puts the node and type in front.
             auto it = j.find("controller");
             return it == j.end() || AnimatorController::FromJson(*it, &error).has_value();
         }});
}

}  // namespace engine

namespace engine::fx {

// Registers the particle system. Its whole component body doubles as the effect description:
// ParticleEffect::FromJson gets the same object that holds seed, color and the sorting members,
// both in the check and in the applier.
void RegisterParticlePrefabType() {
    using prefab::FieldKind;
    if (!ComponentRegistry::IsRegistered("ParticleSystem"))
        ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    prefab::Prefab::RegisterProperties(
        "ParticleSystem",
        [](Component& c, const nlohmann::json& j, const prefab::PrefabContext& ctx) {
            auto* ps = dynamic_cast<ParticleSystem*>(&c);
            if (!ps) return;
            std::string why;
            auto effect = ParticleEffect::FromJson(j, &why);
            if (!effect) {
                LogError("particle system on " + (c.node() ? c.node()->name() : std::string("?")) + ": " +
                         why);
                return;
            }
            // The lookup runs when the effect names a sprite and the context can resolve one;
            // otherwise the component keeps the sprite it has. It must come before the next
            // statement, which moves the effect away.
            if (!effect->spriteName.empty() && ctx.sprite)
                ps->sprite = ctx.sprite(effect->spriteAtlas, effect->spriteName);
            ps->SetEffect(std::make_shared<const ParticleEffect>(std::move(*effect)));
            // Size is tested before the elements are read. The schema's Color kind has already
            // limited it to 3 or 4 numbers, so the reads do not throw.
            if (auto it = j.find("color"); it != j.end() && it->is_array() && it->size() >= 3) {
                ps->color = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                             it->size() == 4 ? (*it)[3].get<float>() : 1.f};
            }
            // The check below refuses negative seeds, because this cast would wrap them: -1 would
            // become 4294967295. The Int kind caps the seed at 2147483647.
            ps->seed = static_cast<uint32_t>(j.value("seed", 0));
            // Unlike the Get helper, these lines write a value even for an absent member: true
            // here, the default layer and order 0 below, whatever the component held before.
            ps->playOnAwake = j.value("playOnAwake", true);
            ps->sortingLayer = j.value("sortingLayer", std::string(SortingLayers::kDefault));
            ps->sortingOrder = j.value("sortingOrder", 0);
        },
        {{{"seed", FieldKind::Int},
          {"playOnAwake", FieldKind::Bool},
          {"sortingLayer", FieldKind::Text},
          {"sortingOrder", FieldKind::Int},
          {"color", FieldKind::Color}},
         [](const nlohmann::json& j, std::string& error) {
             // Kinds are tested before this function runs, so seed is known to be a number and
             // get<double>() does not throw. Reading it as a double takes 7 and 7.0 alike.
             if (auto it = j.find("seed"); it != j.end() && it->get<double>() < 0) {
                 error = "seed is below 0";
                 return false;
             }
             // A negative order is taken as "no such layer". Testing it here makes a misspelt
             // layer name fail validation with the name in the message.
             if (auto it = j.find("sortingLayer");
                 it != j.end() && SortingLayers::Order(it->get<std::string>()) < 0) {
                 error = "sortingLayer " + it->get<std::string>() + " is not a layer";
                 return false;
             }
             // The effect parse comes last, after the two cheap tests, and its reason becomes the
             // error text.
             return ParticleEffect::FromJson(j, &error).has_value();
         }});
}

}  // namespace engine::fx

namespace engine::video {

// Registers the video player with a schema of kinds alone. The applier tests each type again and
// skips what is absent, so the player's own defaults stay.
void RegisterVideoPrefabType() {
    if (!ComponentRegistry::IsRegistered("VideoPlayer"))
        ComponentRegistry::Register<VideoPlayer>("VideoPlayer");
    prefab::Prefab::RegisterProperties(
        "VideoPlayer",
        [](Component& c, const nlohmann::json& j, const prefab::PrefabContext&) {
            auto* v = dynamic_cast<VideoPlayer*>(&c);
            if (!v) return;
            if (auto it = j.find("loop"); it != j.end() && it->is_boolean()) v->isLooping = it->get<bool>();
            if (auto it = j.find("playOnAwake"); it != j.end() && it->is_boolean())
                v->playOnAwake = it->get<bool>();
            // An empty url counts as none and SetPackageUrl is not called. It follows the two
            // flags, so looping and playOnAwake are already set when the player gets its source.
            if (auto it = j.find("url"); it != j.end() && it->is_string() && !it->get<std::string>().empty())
                v->SetPackageUrl(it->get<std::string>());
        },
        {{{"url", prefab::FieldKind::Text},
          {"loop", prefab::FieldKind::Bool},
          {"playOnAwake", prefab::FieldKind::Bool}},
         {}});
}

}  // namespace engine::video
