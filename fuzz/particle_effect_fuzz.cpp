// Effect files: parsing, then a few steps of play (a huge and a NaN step among them) and the
// quads of the result drawn to a small offscreen target.
#include <limits>
#include <memory>

#include "engine/fx/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    static std::unique_ptr<engine::Renderer> renderer = engine::Renderer::CreateOffscreen(64, 64);
    std::string why;
    auto effect = engine::fx::ParticleEffect::Parse(fuzz::Text(data, size), &why);
    if (!effect) {
        fuzz::Check(!why.empty());
        return 0;
    }
    const int cap = effect->maxParticles;
    engine::Node* node = engine::Node::Create("Emitter");
    auto* ps = node->AddComponent<engine::fx::ParticleSystem>();
    ps->SetEffect(std::make_shared<const engine::fx::ParticleEffect>(std::move(*effect)));
    ps->seed = 7;
    ps->Play();
    for (float dt : {0.f, 1.f / 60, 0.25f, std::numeric_limits<float>::quiet_NaN(), 1e30f, 1.f / 60}) {
        ps->Step(dt);
        fuzz::Check(ps->particleCount() <= cap);
    }
    if (renderer) {
        renderer->BeginFrame();
        ps->DrawParticles(*renderer, node->WorldMatrix(), 1.f);
        renderer->EndFrame();
    }
    engine::Destroy(node);
    engine::Scene::Instance().FlushDestroyed();
    return 0;
}
