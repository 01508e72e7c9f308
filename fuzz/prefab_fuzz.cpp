// Prefabs: parsing with every registered component type, then building the tree.
#include "engine/prefab/prefab.h"
#include "engine/scene/scene.h"
#include "fuzz_support.h"
#include "ui/ui_registration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The lambda runs once, on the first input, so the component types are registered before any
    // Parse and not again for later inputs.
    static bool ready = [] {
        fuzz::Quiet();
        sol::RegisterUIComponents();
        return true;
    }();
    (void)ready;
    std::string why;
    auto prefab = engine::prefab::Prefab::Parse(fuzz::Text(data, size), &why);
    if (!prefab) {
        fuzz::Check(!why.empty());
        return 0;
    }
    engine::Node* parent = engine::Node::Create("Canvas");
    engine::prefab::PrefabContext context;
    context.sprite = [](std::string_view, std::string_view) { return std::make_shared<engine::Sprite>(); };
    // A prefab may parse and still yield no root; a root that does come back must hang under the
    // given parent.
    if (engine::Node* root = prefab->Instantiate(parent, context)) fuzz::Check(root->parent() == parent);
    engine::Destroy(parent);
    engine::Scene::Instance().FlushDestroyed();
    return 0;
}
