/*
 * Parses prefab documents from JSON text and checks the node trees they build, or that a refused
 * document builds none. Prefab::Parse validates structure and component bodies first; Instantiate
 * then creates the nodes under a parent and fetches sprites and textures through the callbacks in
 * PrefabContext. Component types are found by registered name, so the tests register theirs before
 * a prefab needs them. Nodes live in the shared Scene singleton, which the fixture clears after
 * each test.
 */
#include <gtest/gtest.h>

#include "engine/prefab/prefab.h"
#include "engine/prefab/ui_prefab_types.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"

namespace {

// Has no behaviour of its own; it exists so that a class can be registered under the same name as
// the root node of kTree.
class UIPrefabSample : public engine::Component {};

class PrefabTest : public ::testing::Test {
protected:
    // The scene outlives a single test. Without this, nodes left by one test would break the check
    // for empty roots in another.
    void TearDown() override { engine::Scene::Instance().Clear(); }
};

// Three nodes deep: the root, Panel and Card. Card is inactive and carries one known and one
// unknown component, so both the active flag and the skipping of unknown types can be checked from
// the same tree.
const char* kTree = R"({
  "name": "UIPrefabSample",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "children": [
    {"name": "Panel", "tag": "Popup",
     "rect": {"sizeDelta": [600, 400], "anchoredPosition": [0, 120], "scale": [0.5, 0.5], "rotation": 10},
     "components": [{"type": "Image", "color": [1, 0.5, 0, 0.8], "imageType": "sliced",
                     "sprite": {"atlas": "ui_common", "name": "panel"}}],
     "children": [{"name": "Card", "active": false,
                   "components": [{"type": "RawImage", "texture": "front_1", "uvRect": [0.1, 0.2, 0.3, 0.4]},
                                  {"type": "NoSuchThing"}]}]}
  ]})";

TEST_F(PrefabTest, InstantiatesTheTreeUnderItsParentAndBindsTheView) {
    // Has to come before Instantiate, which looks up the root's name among the registered
    // components.
    engine::ComponentRegistry::Register<UIPrefabSample>("UIPrefabSample");
    std::string error;
    auto prefab = engine::prefab::Prefab::Parse(kTree, &error);
    ASSERT_TRUE(prefab) << error;
    EXPECT_EQ(prefab->nodeCount(), 3);

    auto sprite = std::make_shared<engine::Sprite>();
    // The temporary vector lives until the end of this statement, so its bytes are valid for the
    // duration of the call and no longer.
    auto texture = engine::Texture::FromRGBA(1, 1, std::vector<uint8_t>{1, 2, 3, 4}.data());
    std::string askedAtlas, askedSprite;
    engine::prefab::PrefabContext ctx;
    // Records what the Image asked for. The views are copied into strings because they are read
    // long after the callback has returned.
    ctx.sprite = [&](std::string_view atlas, std::string_view name) {
        askedAtlas = atlas;
        askedSprite = name;
        return sprite;
    };
    // Answers any name with the same texture, so the later check shows that the callback was used
    // but not which name it received.
    ctx.texture = [&](std::string_view) { return texture; };

    engine::Node* parent = engine::Node::Create("Canvas");
    engine::Node* root = prefab->Instantiate(parent, ctx);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->parent(), parent);
    EXPECT_TRUE(root->GetComponent<UIPrefabSample>()) << "the root's name binds its view class";

    engine::Node* panel = root->Find("Panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->tag(), "Popup");
    EXPECT_EQ(panel->rect().sizeDelta.x, 600);
    EXPECT_EQ(panel->rect().anchoredPosition.y, 120);
    EXPECT_EQ(panel->rect().scale.x, 0.5f);
    EXPECT_EQ(panel->rect().rotation, 10);
    auto* image = panel->GetComponent<engine::Image>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->sprite, sprite);
    EXPECT_EQ(askedAtlas, "ui_common");
    EXPECT_EQ(askedSprite, "panel");
    EXPECT_EQ(image->type, engine::Image::Type::Sliced);
    EXPECT_FLOAT_EQ(image->color.g, 0.5f);

    // The slash walks from child to child, and the lookup reaches Card although it is inactive.
    engine::Node* card = root->Find("Panel/Card");
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->activeSelf());
    auto* raw = card->GetComponent<engine::RawImage>();
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->texture, texture);
    // The fourth number of uvRect is the height. 0.4 has no exact binary form, so it is compared
    // with a tolerance, unlike 0.5 for the scale above.
    EXPECT_FLOAT_EQ(raw->uvRect.height, 0.4f);
    EXPECT_EQ(card->components().size(), 1u) << "an unknown component type is skipped";

    // Two instances are independent trees.
    engine::Node* second = prefab->Instantiate(parent, ctx);
    EXPECT_NE(second, root);
    // The parent now holds both instances, so the second call did not replace or reuse the first
    // tree.
    EXPECT_EQ(parent->childCount(), 2);
}

TEST_F(PrefabTest, MalformedPrefabsInstantiateNothing) {
    // Each pair is a label and a document with one fault. The value 1e300 is a valid JSON number
    // that fits a double, but it lies beyond the float maximum of about 3.4e38 and beyond int, so
    // a range check has to refuse it.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"not JSON", "{"},
        {"root without a name", R"({"children": []})"},
        {"child without a name", R"({"name": "A", "children": [{"rect": {}}]})"},
        {"rect of the wrong shape", R"({"name": "A", "rect": {"pivot": [1]}})"},
        {"component without a type", R"({"name": "A", "components": [{"color": [1, 1, 1]}]})"},
        {"children not a list", R"({"name": "A", "children": {}})"},
        // Component bodies are checked against their type before anything is built.
        {"sprite as text", R"({"name": "A", "components": [{"type": "Image", "sprite": "panel"}]})"},
        {"sprite name as a number",
         R"({"name": "A", "components": [{"type": "Image", "sprite": {"name": 3}}]})"},
        {"colour beyond float",
         R"({"name": "A", "components": [{"type": "Image", "color": [1e300, 0, 0]}]})"},
        {"uv rect of three", R"({"name": "A", "components": [{"type": "RawImage", "uvRect": [0, 0, 1]}]})"},
        {"font size as text", R"({"name": "A", "components": [{"type": "Text", "fontSize": "big"}]})"},
        {"font size beyond int", R"({"name": "A", "components": [{"type": "Text", "fontSize": 1e300}]})"},
        {"alignment as a number", R"({"name": "A", "components": [{"type": "Text", "alignH": 1}]})"},
        {"layout axis as a list", R"({"name": "A", "components": [{"type": "LayoutGroup", "axis": []}]})"},
        {"alpha as text", R"({"name": "A", "components": [{"type": "CanvasGroup", "alpha": "1"}]})"},
        {"controller not an object",
         R"({"name": "A", "components": [{"type": "Animator", "controller": []}]})"},
        {"loop as text",
         R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Animator", "controller":
           {"states": [{"name": "S", "loop": "yes"}]}}]}]})"},
        {"rotation beyond float", R"({"name": "A", "rect": {"rotation": 1e300}})"},
    };
    // Runs before the loop so that the UI component types are in place when their bodies are
    // checked.
    engine::RegisterUIPrefabTypes();
    for (const auto& [what, text] : cases) {
        // Declared inside the loop, so a message from an earlier case cannot satisfy the check for
        // this one.
        std::string error;
        EXPECT_FALSE(engine::prefab::Prefab::Parse(text, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    std::string error;
    // Validate takes JSON that is already parsed. The message must name the node that holds the
    // fault, here child B and not root A, then the component, the field and the reason.
    EXPECT_FALSE(engine::prefab::Prefab::Validate(
        nlohmann::json::parse(
            R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Text", "fontSize": "big"}]}]})"),
        &error));
    EXPECT_EQ(error, "B: Text.fontSize is not a whole number");
    std::string deep = R"({"name": "n"})";
    // Each round wraps the text in one more parent, giving 101 nested nodes in the end. The
    // expected word shows that the depth was refused, not the syntax.
    for (int i = 0; i < 100; ++i) deep = R"({"name": "n", "children": [)" + deep + "]}";
    EXPECT_FALSE(engine::prefab::Prefab::Parse(deep, &error));
    EXPECT_NE(error.find("deeper"), std::string::npos) << error;
    // Looks at the scene after all the refusals: neither Parse nor Validate may have created a
    // node.
    EXPECT_TRUE(engine::Scene::Instance().roots().empty());
}

// A type that declared no schema and throws on a body it cannot take.
class UIThrowingProbe : public engine::Component {};

// With no schema to check against, Parse accepts the body, and the fault shows up during
// Instantiate. By then Window and Built can already exist, so returning null is not enough: the
// partial tree must be removed as well.
TEST_F(PrefabTest, AComponentThatRefusesItsBodyLeavesNoHalfBuiltTree) {
    engine::ComponentRegistry::Register<UIThrowingProbe>("UIThrowingProbe");
    // The component body holds just its type, so at("needed") throws before the conversion to int
    // is reached.
    engine::prefab::Prefab::RegisterProperties(
        "UIThrowingProbe", [](engine::Component&, const nlohmann::json& j,
                              const engine::prefab::PrefabContext&) { (void)j.at("needed").get<int>(); });
    std::string error;
    auto prefab = engine::prefab::Prefab::Parse(
        R"({"name": "Window", "children": [{"name": "Built"}, {"name": "Last", "components": [{"type": "UIThrowingProbe"}]}]})",
        &error);
    ASSERT_TRUE(prefab) << error;
    engine::Node* parent = engine::Node::Create("Canvas");
    EXPECT_EQ(prefab->Instantiate(parent), nullptr);
    // Destroyed nodes are flushed before the children are counted, so the count reflects the tree
    // after removal.
    engine::Scene::Instance().FlushDestroyed();
    EXPECT_EQ(parent->childCount(), 0);
}

}  // namespace
