// Animator controllers: parsing, then every parameter, state and a few steps of play on a node
// with a child for the tracks' paths.
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "fuzz_support.h"

// Runs one input through the life of an animator: bytes that are not JSON end the run, a refused
// document must leave a reason, and an accepted controller is played on a fresh node that is
// destroyed at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    auto doc = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    std::string why;
    auto controller = engine::AnimatorController::FromJson(doc, &why);
    if (!controller) {
        fuzz::Check(!why.empty());
        return 0;
    }
    auto shared = std::make_shared<const engine::AnimatorController>(std::move(*controller));
    engine::Node* root = engine::Node::Create("Anim");
    engine::Node::Create("Child", root);
    auto* a = root->AddComponent<engine::Animator>();
    float bound = 0;
    a->BindFloat("canvasAlpha", &bound);
    // The handler calls Play from within the event, so playback has to bear being restarted there.
    a->SetEventHandler("OnOpened", [a] { a->Play(a->currentStateName()); });
    a->SetController(shared);
    int k = 0;
    for (const auto& [name, isTrigger] : shared->parameters) {
        if (isTrigger) a->SetTrigger(name);
        else a->SetInteger(name, k % 4);
        // The step grows with each parameter: 0.016, then 0.032, then 0.048.
        a->Step(0.016f * static_cast<float>(++k));
    }
    for (const auto& s : shared->states) {
        a->Play(s.name);
        a->Step(0.05f);
        a->Step(10.f);
    }
    (void)a->MissingEventHandlers();
    engine::Destroy(root);
    // Flushed before returning, while bound, whose address the animator was given, still exists.
    engine::Scene::Instance().FlushDestroyed();
    return 0;
}
