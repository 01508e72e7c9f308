// Particle systems as the renderer draws them: batches, layers, spaces and blending, read back
// from the offscreen target.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/fx/sorting_layer.h"
#include "engine/prefab/prefab.h"
#include "engine/prefab/ui_prefab_types.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "tests/engine_scene/scene_fixture.h"

using namespace engine;
using engine::fx::ParticleEffect;
using engine::fx::ParticleSystem;
using engine::fx::SortingLayerHost;

namespace {

// The helpers below build nodes under the running app, and each test then draws a frame with
// Frames before it reads anything. A change to a node or component shows in Pixel or in the draw
// call count only after that next frame.
class ParticleRenderTest : public enginetest::HeadlessTest {
protected:
    // A width of 0, the default, makes the node stretch over its parent, whatever the height says;
    // any other width gives a box of fixed size. Siblings draw in the order they are created, so
    // the sequence of Fill and Emitter calls in a test sets what covers what.
    Node* Fill(const char* name, Color color, Vec2 size = {0, 0}, Node* parent = nullptr) {
        Node* n = Node::Create(name, parent);
        if (size.x == 0) n->rect().Stretch();
        else n->SetSize(size);
        n->AddComponent<Image>()->color = color;
        return n;
    }
    // The emitter is not told to play here: it starts with the first frame drawn after this call.
    // The fixed seed makes random sizes and places repeat from run to run. If the text does not
    // parse, the test is marked failed but the caller still gets a system, one without an effect,
    // so there is no null to check for.
    ParticleSystem* Emitter(const std::string& effect, Vec2 at = {0, 0}, Node* parent = nullptr) {
        std::string error;
        auto e = ParticleEffect::Parse(effect, &error);
        EXPECT_TRUE(e) << error;
        Node* n = Node::Create("Emitter", parent);
        n->SetSize({10, 10});
        n->rect().anchoredPosition = at;
        auto* ps = n->AddComponent<ParticleSystem>();
        ps->seed = 3;
        if (e) ps->SetEffect(std::make_shared<const ParticleEffect>(std::move(*e)));
        return ps;
    }
    // The target's pixel at a canvas point, as r, g, b.
    std::vector<int> Pixel(Vec2 canvasPoint) {
        Renderer* r = app_->renderer();
        Vec2 p = r->scaler().CanvasToWindow(canvasPoint);
        SDL_Surface* s = r->offscreenSurface();
        // The pitch is counted in bytes and may be wider than the visible row, so the row is found
        // through a byte pointer and only then read as 32-bit pixels. Red is taken from bits 16 to
        // 23, green from 8 to 15 and blue from 0 to 7.
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<int>(p.y) * s->pitch;
        uint32_t v = reinterpret_cast<uint32_t*>(row)[static_cast<int>(p.x)];
        return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
                static_cast<int>(v & 255)};
    }
    // The shade fills all four channels, alpha included, so only Solid(255) is opaque; it is plain
    // white and takes on exactly the tint it is drawn with.
    static TexturePtr Solid(uint8_t shade) {
        std::vector<uint8_t> px(16 * 16 * 4, shade);
        return Texture::FromRGBA(16, 16, px.data(), "solid" + std::to_string(shade));
    }
    // Half of a 1242 by 2208 canvas, which is where a node with an anchored position of {0, 0}
    // lands.
    const Vec2 centre{621, 1104};
};

// One motionless particle 400 wide, reaching 200 units to each side of its emitter. It lives 10
// seconds, far longer than the few frames a test draws, and is white because no colour is given.
constexpr const char* kOneBigDot =
    R"({"duration": 5, "lifetime": 10, "speed": 0, "size": 400, "bursts": [{"count": 1}]})";

TEST_F(ParticleRenderTest, EachEmitterIsOneDrawCall) {
    auto a = Solid(200), b = Solid(120);
    auto sprite = [](TexturePtr t) { return Sprite::Whole(std::move(t)); };
    Node* bg = Fill("Bg", Color::FromRGBA8(20, 60, 30));
    const std::string many =
        R"({"duration": 5, "lifetime": 10, "speed": [0, 300], "rotation": [0, 360], "size": [8, 20],
          "bursts": [{"count": 300}], "shape": {"type": "circle", "radius": 200}})";
    // The background alone is measured first, so the later expectations count only what the
    // emitters add.
    Frames(1);
    const int bare = app_->renderer()->drawCallsLastFrame();

    ParticleSystem* first = Emitter(many, {0, 0}, bg);
    first->sprite = sprite(a);
    Frames(1);
    // Without this check a system that emitted nothing, or was capped lower, could make the draw
    // call count below meaningless.
    ASSERT_EQ(first->particleCount(), 300);
    EXPECT_EQ(app_->renderer()->drawCallsLastFrame(), bare + 1) << "300 particles, one batch";

    ParticleSystem* second = Emitter(many, {0, 400}, bg);
    second->sprite = sprite(b);
    // This one gets no sprite and so draws in flat colour, which makes it differ from both
    // textured emitters and keeps it from sharing a batch with them.
    ParticleSystem* flat = Emitter(many, {0, -400}, bg);
    Frames(1);
    EXPECT_EQ(app_->renderer()->drawCallsLastFrame(), bare + 3) << "three emitters of three textures";
    (void)flat;
}

// The tree order is board, host, cover, emitter. On its layer the dot is drawn at the host's
// place, between board and cover; without the layer or the host it is drawn at its own place, on
// top of the cover.
TEST_F(ParticleRenderTest, ALayerDrawsWhereItsHostStands) {
    Fill("Bg", Color::FromRGBA8(200, 0, 0));
    Node* hostNode = Node::Create("ParticleLayer");
    auto* host = hostNode->AddComponent<SortingLayerHost>();
    host->layer = "ParticleBgLayer";
    Fill("Cover", Color::FromRGBA8(0, 0, 200), {200, 200});
    ParticleSystem* ps = Emitter(kOneBigDot);  // after the cover in the tree
    ps->sortingLayer = "ParticleBgLayer";

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<int> atCentre, besideCover;
    };
    const std::vector<int> red{200, 0, 0}, blue{0, 0, 200}, white{255, 255, 255};
    // The steps build on each other: each change starts from the state the one before left, so
    // they cannot be reordered or run alone. The fourth hides the host, for instance, and the last
    // has to show it again before it hides the emitter.
    const Step steps[] = {
        {"hosted: under the cover, over the board", [] {}, blue, white},
        {"on the default layer it draws in tree order", [&] { ps->sortingLayer = "Default"; }, white, white},
        {"back on the layer", [&] { ps->sortingLayer = "ParticleBgLayer"; }, blue, white},
        {"with its host gone it draws in place", [&] { hostNode->SetActive(false); }, white, white},
        {"a layer of an inactive branch stays hidden with it",
         [&] {
             hostNode->SetActive(true);
             ps->node()->SetActive(false);
         },
         blue, red},
    };
    for (const Step& s : steps) {
        s.change();
        Frames(1);
        EXPECT_EQ(Pixel(centre), s.atCentre) << s.what;
        // The cover reaches 100 units from the centre and the dot 200, so a point 150 away is
        // beside the cover but still on the dot. The centre tells whether the dot is above the
        // cover, and this point whether it is drawn at all.
        EXPECT_EQ(Pixel(centre + Vec2{150, 0}), s.besideCover) << s.what;
    }
}

// Both hosts sit on one node, so the tree gives them no order. The host of the upper layer is
// added first and its emitter is created first; drawing by component order or by tree order would
// therefore put the white dot on top and fail at the centre.
TEST_F(ParticleRenderTest, HostsOnOneNodeDrawInTheLayersOrder) {
    Node* hosts = Node::Create("Layers");
    auto* top = hosts->AddComponent<SortingLayerHost>();
    top->layer = "TopParticleBgLayer";
    auto* bgLayer = hosts->AddComponent<SortingLayerHost>();
    bgLayer->layer = "ParticleBgLayer";
    ParticleSystem* over =
        Emitter(R"({"duration": 5, "lifetime": 10, "speed": 0, "size": 100, "bursts": [{"count": 1}],
                                     "startColor": [0, 1, 0]})");
    over->sortingLayer = "TopParticleBgLayer";
    ParticleSystem* under = Emitter(kOneBigDot);  // later in the tree, lower layer
    under->sortingLayer = "ParticleBgLayer";
    Frames(1);
    // The green dot reaches only 50 units out and the white one 200. Green at the centre shows
    // which is on top, and white at 150 shows that the lower one was drawn too.
    EXPECT_EQ(Pixel(centre), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(Pixel(centre + Vec2{150, 0}), (std::vector<int>{255, 255, 255}));
}

TEST_F(ParticleRenderTest, LocalParticlesFollowTheEmitterWorldOnesStay) {
    Fill("Bg", Color::Black());
    struct Case {
        const char* space;
        bool atNewPlace;
    };
    for (const Case c : {Case{"local", true}, Case{"world", false}}) {
        ParticleSystem* ps = Emitter(std::string(R"({"duration": 5, "lifetime": 10, "speed": 0, "size": 60,
        "bursts": [{"count": 1}], "space": ")") +
                                         c.space + "\"}",
                                     {-300, 0});
        // The particle has to be emitted before the emitter moves; otherwise a world particle
        // would be born at the new place and both spaces would look the same.
        Frames(1);
        ps->node()->rect().anchoredPosition = {300, 0};
        Frames(1);
        const std::vector<int> white{255, 255, 255}, black{0, 0, 0};
        // The dot is 60 wide and the two places are 600 apart, so it can cover only one of them.
        // Checking both also catches a particle that is drawn twice or left behind in the picture.
        EXPECT_EQ(Pixel(centre + Vec2{300, 0}), c.atNewPlace ? white : black) << c.space;
        EXPECT_EQ(Pixel(centre + Vec2{-300, 0}), c.atNewPlace ? black : white) << c.space;
        // The next case uses the same two places, so this emitter must be gone before it draws.
        Destroy(ps->node());
    }
}

// The start colour 0.502 is 128 of 255. Over a board of {128, 0, 0}, alpha blending at full
// opacity replaces the red and gives {0, 128, 0}, while adding keeps it and gives {128, 128, 0}.
TEST_F(ParticleRenderTest, AdditiveBlendAddsToWhatIsBelow) {
    Fill("Bg", Color::FromRGBA8(128, 0, 0));
    const Color green = Color::FromRGBA8(0, 128, 0);
    auto white = Sprite::Whole(Solid(255));
    struct Case {
        const char* blend;
        bool textured;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"alpha", false, {0, 128, 0}},
        {"add", false, {128, 128, 0}},
        {"add", true, {128, 128, 0}},
        {"alpha", true, {0, 128, 0}},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Emitter(std::string(R"({"duration": 5, "lifetime": 10, "speed": 0, "size": 100,
        "bursts": [{"count": 1}], "startColor": [0, 0.502, 0], "blend": ")") +
                                     c.blend + "\"}");
        if (c.textured) ps->sprite = white;
        Frames(1);
        std::vector<int> got = Pixel(centre);
        // The tolerance of 2 leaves room for rounding when the colour goes from float to bytes and
        // is blended.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 2) << c.blend << (c.textured ? " textured" : "");
        Destroy(ps->node());
        // What draws next with the same texture, or in flat colour, blends by alpha again.
        Node* after = Fill("After", green, {100, 100});
        // The same sprite as the textured particles, so a blend mode left on the texture would
        // show here as red 128 from the board. The box beside it, without a sprite, checks the
        // same for flat colour.
        after->GetComponent<Image>()->sprite = white;
        Node* flat = Fill("Flat", green, {100, 100});
        flat->rect().anchoredPosition = {300, 0};
        Frames(1);
        EXPECT_EQ(Pixel(centre), (std::vector<int>{0, 128, 0})) << c.blend;
        EXPECT_EQ(Pixel(centre + Vec2{300, 0}), (std::vector<int>{0, 128, 0})) << c.blend;
        Destroy(after);
        Destroy(flat);
    }
}

TEST_F(ParticleRenderTest, PrefabsCarryParticleSystems) {
    // Registered before parsing, because the prefab text names its component by type.
    RegisterUIPrefabTypes();
    std::string error;
    auto prefab = prefab::Prefab::Parse(R"({"name": "81000", "children": [{"name": "MoveToResultAnimation",
      "components": [{"type": "ParticleSystem", "duration": 1, "lifetime": 2, "bursts": [{"count": 12}],
                      "sprite": {"atlas": "fx", "name": "dot"}, "blend": "add", "seed": 5,
                      "sortingLayer": "ParticleBgLayer", "sortingOrder": 2, "color": [1, 1, 1, 0.5]}]}]})",
                                        &error);
    ASSERT_TRUE(prefab) << error;
    auto dot = Sprite::Whole(Solid(255));
    std::string asked;
    prefab::PrefabContext ctx;
    // The context turns the atlas and name from the text into a sprite. The callback notes what it
    // was asked for, copied into a string because the views may not outlive the call.
    ctx.sprite = [&](std::string_view atlas, std::string_view name) {
        asked = std::string(atlas) + "/" + std::string(name);
        return dot;
    };
    Node* root = prefab->Instantiate(nullptr, ctx);
    ASSERT_TRUE(root);
    auto* ps = root->Find("MoveToResultAnimation")->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    EXPECT_EQ(asked, "fx/dot");
    EXPECT_EQ(ps->sprite, dot);
    EXPECT_EQ(ps->seed, 5u);
    EXPECT_EQ(ps->sortingLayer, "ParticleBgLayer");
    EXPECT_EQ(ps->sortingOrder, 2);
    EXPECT_FLOAT_EQ(ps->color.a, 0.5f);
    EXPECT_EQ(ps->effect()->blend, BlendMode::Additive);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12) << "plays on its first frame";

    // Each body is put into a component of a node called Fx, and the message must name both that
    // node and the field at fault, down to the list index as in bursts[0].count.
    struct Bad {
        const char* body;
        const char* named;
    };
    const Bad bad[] = {
        {R"("duration": -1)", "duration"},
        {R"("sortingLayer": "Nope")", "sortingLayer"},
        {R"("sortingLayer": 3)", "sortingLayer"},
        {R"("seed": -3)", "seed"},
        {R"("seed": "x")", "seed"},
        {R"("bursts": [{"count": "many"}])", "bursts[0].count"},
    };
    for (const Bad& b : bad) {
        std::string why;
        std::string text =
            std::string(R"({"name": "Fx", "components": [{"type": "ParticleSystem", )") + b.body + "}]}";
        EXPECT_FALSE(prefab::Prefab::Parse(text, &why)) << b.body;
        EXPECT_NE(why.find("Fx"), std::string::npos) << why;
        EXPECT_NE(why.find(b.named), std::string::npos) << why;
    }
}

}  // namespace
