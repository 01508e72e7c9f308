#pragma once
// Win animation type 11: a 3D card effect in front of the main camera while the card panel is
// hidden. The effect's quads show the player's card front and the animation's card back through
// the shared materials of 22101; it plays until the manager stops it.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "effects/card_projection.h"
#include "effects/win_anim_base.h"
#include "engine/render/texture.h"
#include "engine/scene/graphic.h"

namespace sol {

// A material of 22101: its main texture and tint.
struct CardMaterial {
    std::string name;
    engine::TexturePtr mainTexture;
    engine::Color color = engine::Color::White();
};

// One effect template: keyframed card quads under a perspective camera, looping over `length`.
struct Card3DTemplate {
    struct Key {
        float time = 0;
        Vec3 position;
        Vec3 rotation;
        float scale = 1;
    };
    struct Quad {
        engine::Vec2 size{180, 252};
        int card = 0;  // which face of the front atlas (k mod 52)
        std::vector<Key> keys;
    };
    float length = 4;
    bool loop = true;
    float scale = 1;  // the copy's x scale
    Camera3D camera;
    std::vector<Quad> quads;

    static std::optional<Card3DTemplate> FromJson(const nlohmann::json& j);
    // The quads at a time into the effect (faces and sides filled in but the texture cells).
    std::vector<CardQuad3D> Pose(float time) const;
};

// Draws the template's quads, projected each frame, far to near.
class Card3DEffect : public engine::Graphic {
public:
    Card3DTemplate effect;
    const CardMaterial* front = nullptr;
    const CardMaterial* back = nullptr;
    float time = 0;
    int grid = 4;

    void Update() override;
    void Draw(engine::DrawContext& ctx) override;
    bool HitTest(engine::Vec2, const engine::Rect&) const override { return false; }
    // The quads of this frame with their atlas cells.
    std::vector<CardQuad3D> Quads() const;
};

class WinAnimMaterialEffect : public WinAnimBase {
public:
    static constexpr int MaterialsResId = 22101;
    static constexpr float ScaleInSeconds = 0.5f;
    static constexpr const char* CameraTag = "MainCamera";

    bool EndsOnFadeOut() const override { return true; }
    engine::Node* Effect() const { return effect_; }
    // Shown at full size at once: 22001 and 22003.
    static bool ShowsAtFullSize(int resId) { return (resId | 2) == 22003; }

protected:
    engine::Routine PlayRoutine(engine::Node* hostTransform, int resId, engine::Component* host) override;
    void OnFadedOut() override;

private:
    void OnTemplate(engine::Node* root, engine::Node* camera, int resId, engine::Component* host,
                    const engine::assets::AssetPtr& asset);

    engine::Node* effect_ = nullptr;
    bool stopped_ = false;
    engine::TexturePtr frontTexture_;
    engine::TexturePtr backTexture_;
    std::vector<CardMaterial> materials_;
    engine::Node* cardPanel_ = nullptr;
};

}  // namespace sol
