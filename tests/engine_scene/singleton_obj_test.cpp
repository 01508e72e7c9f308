/*
 * Checks the registry that keeps one component per type: creation, lookup, release, and recovery
 * when the component was destroyed by other means. The registry is static, so it is emptied before
 * and after each test. A release drops the entry at once while the component itself goes at the
 * end of the frame, so tests step a frame before looking at what is left in the scene.
 */
#include <gtest/gtest.h>

#include "foundation/singleton_obj.h"
#include "scene_fixture.h"

using namespace engine;
using namespace enginetest;

namespace sol::testing_ns {
// Sits in a nested namespace, yet its node is expected to be called plain "ResourcesManager": the
// qualifiers are not part of the name.
struct ResourcesManager : Component {
    // Tells a reused instance from a newly created one whose Awake ran again.
    int awakes = 0;
    void Awake() override { ++awakes; }
};
struct ThemeManager : Component {};
}  // namespace sol::testing_ns

namespace {

using sol::SingletonObj;
using sol::testing_ns::ResourcesManager;
using sol::testing_ns::ThemeManager;

class SingletonObjTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        SingletonObj::ReleaseAll();
        // Lets destruction requested by the release take effect before the test starts.
        Frames(1);
    }
    void TearDown() override {
        // Has to come before the base tear-down, while the application and its scene still exist.
        SingletonObj::ReleaseAll();
        HeadlessTest::TearDown();
    }
    int RootsNamed(const std::string& name) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (auto& r : scene().roots()) n += r->name() == name;
        return n;
    }
};

TEST_F(SingletonObjTest, CreateOnceOnAPersistentObjectNamedAfterTheClass) {
    EXPECT_EQ(SingletonObj::GetIns<ResourcesManager>(), nullptr);
    auto* a = SingletonObj::CreateIns<ResourcesManager>();
    auto* b = SingletonObj::CreateIns<ResourcesManager>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->awakes, 1);  // the creation hook ran when it was added
    EXPECT_EQ(SingletonObj::GetIns<ResourcesManager>(), a);
    EXPECT_EQ(RootsNamed("ResourcesManager"), 1);
    EXPECT_EQ(a->node()->parent(), nullptr);
    EXPECT_TRUE(a->node()->persistent());
    scene().UnloadScene();
    Frames(1);
    EXPECT_EQ(SingletonObj::GetIns<ResourcesManager>(), a);
    // A lookup never creates: the type nobody asked to create stays null.
    EXPECT_EQ(SingletonObj::GetIns<ThemeManager>(), nullptr);
}

TEST_F(SingletonObjTest, CreateUnderAHolder) {
    Node* holder = Node::Create("GameLibMgr");
    scene().DontDestroyOnLoad(holder);
    auto* theme = SingletonObj::CreateIns<ThemeManager>(holder);
    // With a holder given, the new node becomes its child instead of a root.
    EXPECT_EQ(theme->node()->parent(), holder);
    EXPECT_EQ(theme->node()->name(), "ThemeManager");
    EXPECT_EQ(scene().Find("GameLibMgr/ThemeManager"), theme->node());
}

TEST_F(SingletonObjTest, ReleaseDestroysTheComponentAndKeepsItsObject) {
    auto* first = SingletonObj::CreateIns<ResourcesManager>();
    Ref<Component> firstRef(first);
    Node* holder = first->node();
    SingletonObj::Release<ResourcesManager>();
    // Already null before the frame that destroys the component.
    EXPECT_EQ(SingletonObj::GetIns<ResourcesManager>(), nullptr);
    Frames(1);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(holder->GetComponent<ResourcesManager>(), nullptr);  // object stays, empty
    auto* second = SingletonObj::CreateIns<ResourcesManager>();
    EXPECT_NE(second, nullptr);
    // A fresh instance whose Awake ran once, not the released one brought back.
    EXPECT_EQ(second->awakes, 1);
    EXPECT_EQ(SingletonObj::GetIns<ResourcesManager>(), second);

    // Releasing what is not registered, and everything twice, does nothing.
    SingletonObj::Release<ThemeManager>();
    SingletonObj::ReleaseAll();
    SingletonObj::ReleaseAll();
    EXPECT_EQ(SingletonObj::Count(), 0u);
    Frames(1);
}

TEST_F(SingletonObjTest, AComponentDestroyedElsewhereIsReplacedOnTheNextCreate) {
    auto* first = SingletonObj::CreateIns<ThemeManager>();
    Destroy(first->node());
    Frames(1);
    EXPECT_EQ(SingletonObj::GetIns<ThemeManager>(), nullptr);
    auto* second = SingletonObj::CreateIns<ThemeManager>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SingletonObj::GetIns<ThemeManager>(), second);
    // The node destroyed above is replaced, not joined by a second one, and the stale entry does
    // not add to the count.
    EXPECT_EQ(RootsNamed("ThemeManager"), 1);
    EXPECT_EQ(SingletonObj::Count(), 1u);
}

}  // namespace
