/*
 * Plays card quads moving in 3D, drawn by a component placed under the main camera while the card
 * panel is hidden. PlayRoutine does not wait for its assets: a chain of load callbacks fetches the
 * card back, then the materials, then the template, and OnTemplate builds the effect. From then on
 * Update advances the clock, and Draw poses the template's keys at that time, projects the quads
 * and emits their triangles. OnFadedOut removes the effect, shows the panel again and runs the end
 * action; a template that cannot be used takes the same path.
 */
#include "effects/win_anim_material_effect.h"

#include <algorithm>
#include <cmath>

#include "effects/win_anim_picker.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "foundation/log/kp_log.h"
#include "table/table_layout.h"
#include "table/table_theme.h"

namespace sol {
namespace {

// A missing key counts as success and leaves `out` at its default; only a present but malformed
// value fails. `out` is written after all three entries have been checked, so it is never half
// filled.
bool ReadVec3(const nlohmann::json& j, const char* key, Vec3& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != 3) return false;
    for (const auto& e : *it)
        if (!e.is_number()) return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    return true;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }

}  // namespace

std::optional<Card3DTemplate> Card3DTemplate::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    Card3DTemplate t;
    t.length = j.value("length", t.length);
    t.loop = j.value("loop", t.loop);
    t.scale = j.value("scale", t.scale);
    // Pose divides by the length when looping, so zero must not pass. The negated comparisons also
    // reject NaN, which `length <= 0` would let through.
    if (!(t.length > 0) || !std::isfinite(t.length) || !(t.scale > 0)) return std::nullopt;
    if (auto c = j.find("camera"); c != j.end() && c->is_object()) {
        if (!ReadVec3(*c, "position", t.camera.position)) return std::nullopt;
        t.camera.fovDegrees = c->value("fov", t.camera.fovDegrees);
    }
    auto quads = j.find("quads");
    if (quads == j.end() || !quads->is_array()) return std::nullopt;
    for (const auto& qj : *quads) {
        if (!qj.is_object()) return std::nullopt;
        Quad q;
        // Negative cards become 0, which keeps the later `card % 52` within 0 to 51.
        q.card = std::max(0, qj.value("card", 0));
        if (auto s = qj.find("size"); s != qj.end() && s->is_array() && s->size() == 2 && (*s)[0].is_number())
            q.size = {(*s)[0].get<float>(), (*s)[1].get<float>()};
        auto keys = qj.find("keys");
        // Each quad must have at least one key, since Pose reads the first one without a test.
        if (keys == qj.end() || !keys->is_array() || keys->empty()) return std::nullopt;
        for (const auto& kj : *keys) {
            if (!kj.is_object()) return std::nullopt;
            Key k;
            k.time = kj.value("t", 0.f);
            k.scale = kj.value("scale", 1.f);
            if (!ReadVec3(kj, "pos", k.position) || !ReadVec3(kj, "rot", k.rotation)) return std::nullopt;
            q.keys.push_back(k);
        }
        // Pose scans the keys in ascending time. Among keys of equal time the written order stays,
        // and the last of them is the one Pose moves on from.
        std::stable_sort(q.keys.begin(), q.keys.end(),
                         [](const Key& a, const Key& b) { return a.time < b.time; });
        t.quads.push_back(std::move(q));
    }
    return t;
}

std::vector<CardQuad3D> Card3DTemplate::Pose(float time) const {
    // With a length of 4, time 9 shows the pose at 1. Without a loop the time runs on, and each
    // quad rests on its last key.
    if (loop) time = std::fmod(std::max(0.f, time), length);
    std::vector<CardQuad3D> out;
    out.reserve(quads.size());
    for (const Quad& q : quads) {
        const Key* a = &q.keys.front();
        const Key* b = a;
        // Finds the keys on both sides of the time. With keys at 0, 1 and 3 and time 2, a is the
        // key at 1, b the key at 3, and f is 0.5. Before the first key or after the last, a and b
        // are the same key, the span is 0 and that key is held.
        for (size_t i = 0; i < q.keys.size(); ++i) {
            if (q.keys[i].time <= time) a = &q.keys[i];
            b = &q.keys[i];
            if (q.keys[i].time > time) break;
        }
        const float span = b->time - a->time;
        const float f = span > 0 ? std::clamp((time - a->time) / span, 0.f, 1.f) : 0.f;
        CardQuad3D c;
        c.position = Lerp(a->position, b->position, f);
        // Each component is blended as a plain number, not along the shorter way round: halfway
        // from 350 to 10 is 180.
        c.rotation = Lerp(a->rotation, b->rotation, f);
        c.scale = Lerp(a->scale, b->scale, f);
        c.size = q.size;
        out.push_back(c);
    }
    return out;
}

void Card3DEffect::Update() { time += engine::Time::deltaTime(); }

std::vector<CardQuad3D> Card3DEffect::Quads() const {
    std::vector<CardQuad3D> quads = effect.Pose(time);
    for (size_t i = 0; i < quads.size(); ++i) {
        // Pose returns one quad per template quad in the same order, so index i means the same
        // card in both lists.
        const UvRect uv = TableLayout::GetCardFrontUvRect(effect.quads[i].card % 52);
        // Atlas cells are y-up from the bottom; vertices take v downward.
        quads[i].frontUv0 = {uv.x, 1 - (uv.y + uv.height)};
        quads[i].frontUv1 = {uv.x + uv.width, 1 - uv.y};
    }
    return quads;
}

void Card3DEffect::Draw(engine::DrawContext& ctx) {
    Camera3D cam = effect.camera;
    cam.viewHeight = ctx.rect.height > 0 ? ctx.rect.height : cam.viewHeight;
    const engine::Vec2 centre{ctx.rect.x + ctx.rect.width / 2, ctx.rect.y + ctx.rect.height / 2};
    for (ProjectedQuad& p : ProjectQuads(Quads(), cam, grid)) {
        // A side without a material is drawn plain white, tinted by the component's draw colour.
        const CardMaterial* m = p.front ? front : back;
        engine::Color c = m ? m->color : engine::Color::White();
        c = c * DrawColor(ctx.alpha);
        if (c.a <= 0) continue;
        for (engine::Vertex& v : p.vertices) {
            // The projected points are relative to the middle of the view. They are shifted there
            // before the world transform, so the scale-in of the node applies to the whole
            // picture.
            v.pos = ctx.world.Apply(v.pos + centre);
            v.color = c;
        }
        ctx.renderer.AddTriangles(m && m->mainTexture ? m->mainTexture.get() : nullptr, p.vertices.data(),
                                  static_cast<int>(p.vertices.size()), p.indices.data(),
                                  static_cast<int>(p.indices.size()));
    }
}

engine::Routine WinAnimMaterialEffect::PlayRoutine(engine::Node* root, int resId, engine::Component* host) {
    stopped_ = false;
    engine::Node* camera = engine::Scene::Instance().FindWithTag(CameraTag);
    if (!camera) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_UI, "没有找到Tag： MainCamera");
        co_return;
    }
    cardPanel_ = root->Find("CardPanel");
    // Both textures must be known before the materials are read, because they are copied into the
    // entries named "front" and "back". That is why the materials step runs only after the card
    // back has arrived.
    frontTexture_ = TableTheme::Current().front;
    const int backRes = WinAnimPicker::Instance().GetCardBack(animId);
    auto life = Life();
    auto materials = [this, life, root, camera, resId, host] {
        RequestAsset(MaterialsResId, engine::assets::AssetType::Text,
                     [this, life, root, camera, resId, host](engine::assets::AssetPtr a) {
                         if (life.expired()) return;
                         materials_.clear();
                         // Without a usable document the list stays empty and the template is
                         // still requested.
                         if (auto doc = ParseParams(a, MaterialsResId); doc && doc->contains("materials"))
                             for (const auto& mj : (*doc)["materials"]) {
                                 if (!mj.is_object() || !mj.contains("name") || !mj["name"].is_string())
                                     continue;
                                 CardMaterial m;
                                 m.name = mj["name"].get<std::string>();
                                 if (auto c = mj.find("color");
                                     c != mj.end() && c->is_array() && c->size() == 4)
                                     m.color = {(*c)[0].get<float>(), (*c)[1].get<float>(),
                                                (*c)[2].get<float>(), (*c)[3].get<float>()};
                                 if (m.name == "front") m.mainTexture = frontTexture_;
                                 if (m.name == "back") m.mainTexture = backTexture_;
                                 materials_.push_back(std::move(m));
                             }
                         RequestAsset(resId, engine::assets::AssetType::Text,
                                      [this, life, root, camera, resId, host](engine::assets::AssetPtr t) {
                                          if (!life.expired()) OnTemplate(root, camera, resId, host, t);
                                      });
                     });
    };
    // No card back of its own for this animation: the back of the current theme is used and no
    // load is needed.
    if (backRes < 1) {
        backTexture_ = TableTheme::Current().back;
        materials();
    } else {
        RequestAsset(backRes, engine::assets::AssetType::Texture,
                     [this, life, materials](engine::assets::AssetPtr a) {
                         if (life.expired()) return;
                         auto t = engine::assets::As<engine::assets::TextureAsset>(a);
                         // A back that fails to load leaves no texture, and the chain goes on so
                         // that the animation still plays.
                         backTexture_ = t ? t->texture : nullptr;
                         materials();
                     });
    }
}

void WinAnimMaterialEffect::OnTemplate(engine::Node* root, engine::Node* camera, int resId,
                                       engine::Component* host, const engine::assets::AssetPtr& asset) {
    // After a stop the table is the win screen's again.
    if (stopped_) return;
    std::optional<Card3DTemplate> t;
    if (asset)
        if (auto doc = ParseParams(asset, resId)) t = Card3DTemplate::FromJson(*doc);
    if (!t) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res,
                        "win animation {0}: effect template {1} is missing or broken", animId, resId);
        // Ends the animation as a fade-out would, so the end action runs although nothing was
        // shown.
        OnFadedOut();
        return;
    }
    effect_ = engine::Node::Create("Effect3D", camera);
    // Anchored to all four corners with no extra size, the node fills the camera's rect.
    effect_->rect().anchorMin = {0, 0};
    effect_->rect().anchorMax = {1, 1};
    effect_->rect().sizeDelta = {0, 0};
    auto* e = effect_->AddComponent<Card3DEffect>();
    e->effect = std::move(*t);
    // The effect keeps pointers into materials_, so the list must not be cleared or grown while
    // the effect node exists.
    for (const CardMaterial& m : materials_) {
        if (m.name == "front") e->front = &m;
        if (m.name == "back") e->back = &m;
    }
    // The table is cleared only now that the template has proved usable.
    RemoveCardResultParticles(root);
    if (cardPanel_) cardPanel_->SetActive(false);
    const float full = e->effect.scale;
    if (ShowsAtFullSize(resId)) {
        effect_->rect().scale = {full, full};
    } else {
        engine::Node* n = effect_;
        n->rect().scale = {0, 0};
        engine::Tweens::Value(host->ownerId(), 0, full, ScaleInSeconds, [n](float s) {
            n->rect().scale = {s, s};
        });
    }
}

void WinAnimMaterialEffect::OnFadedOut() {
    // Set first so that a template still loading is ignored by OnTemplate. The effect may not
    // exist yet at this point, hence the test below.
    stopped_ = true;
    if (effect_) engine::Destroy(effect_);
    effect_ = nullptr;
    if (cardPanel_) cardPanel_->SetActive(true);
    // Comes last, so no member is touched here after the end action has run.
    InvokeEnd();
}

}  // namespace sol
