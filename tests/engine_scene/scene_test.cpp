/*
 * Checks the scene's per-frame contract: when hooks fire, when destruction takes effect, how
 * active flags pass down the tree, and how nodes are found, reordered and kept across an unload.
 * Most tests build a few nodes, step a chosen number of frames and compare the shared hook log,
 * where both the number of entries and their positions matter. Probes with an onUpdate action
 * change the scene in the middle of the Update pass. Several tests depend on roots updating in
 * creation order, so the order of the Node::Create calls is part of the setup.
 */
#include <gtest/gtest.h>

#include "engine/platform/app_events.h"
#include "engine/routines/routine.h"
#include "engine/routines/timers.h"
#include "engine/scene/component_registry.h"
#include "engine/tween/tween.h"
#include "scene_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

class SceneTest : public HeadlessTest {};

// Matches whole entries, so counting "v.Update" does not pick up "v.LateUpdate".
int Count(const Log& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

TEST_F(SceneTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Node* victim = Node::Create("Victim");
    Node* child = Node::Create("Child", victim);
    AddProbe(victim, log, "v");
    AddProbe(child, log, "c");
    Node* killer = Node::Create("Killer");
    bool seenAlive = false;
    // A Ref turns false once its target is destroyed; the raw pointers would dangle after the
    // frame and could not be tested.
    Ref<Node> ref(victim), childRef(child);
    AddProbe(killer, log, "k")->onUpdate = [&](Probe&) {
        // The action runs again in the second frame, when the victim is already gone.
        if (!ref) return;
        Destroy(ref.get());
        // Still a valid object for the rest of the frame, though no longer found by path.
        seenAlive = ref.get() != nullptr && ref->name() == "Victim";
        EXPECT_EQ(scene().Find("Victim"), nullptr);
    };
    // Killer is after Victim in order, so Victim updated this frame before the request.
    Frames(1);
    EXPECT_TRUE(seenAlive);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Count(log, "v.OnDestroy"), 1);
    EXPECT_EQ(Count(log, "c.OnDestroy"), 1);
    // Destroying an enabled component also disables it, once.
    EXPECT_EQ(Count(log, "v.OnDisable"), 1);
    // OnDestroy comes after this frame's LateUpdate of the other nodes.
    auto pos = [&](const std::string& e) { return std::find(log.begin(), log.end(), e) - log.begin(); };
    // pos gives log.size() for an absent entry, so the count of 1 checked above is what keeps this
    // from passing when v.OnDestroy is missing.
    EXPECT_LT(pos("k.LateUpdate"), pos("v.OnDestroy"));
    // The request came during Update, and from then on the victim is left out of the same frame's
    // later passes even though the object is still valid.
    EXPECT_EQ(Count(log, "v.LateUpdate"), 0);
    Frames(1);
    // The single entry is the one from the first frame, before the request; the second frame adds
    // none.
    EXPECT_EQ(Count(log, "v.Update"), 1);
}

// Tries six ways of taking a component out of play from another node's Update. Killer is created
// before Holder and so updates first, which means the victim's turn is still to come when the
// action runs. Each way must suppress both Update and LateUpdate in that very frame.
TEST_F(SceneTest, AHookThatSwitchesOffALaterComponentKeepsItOutOfThePass) {
    struct Case {
        const char* what;
        std::function<void(Node* holder, Node* victim, Probe* probe)> act;
    };
    const Case cases[] = {
        {"disabled", [](Node*, Node*, Probe* p) { p->SetEnabled(false); }},
        {"node inactive", [](Node*, Node* v, Probe*) { v->SetActive(false); }},
        {"parent inactive", [](Node* h, Node*, Probe*) { h->SetActive(false); }},
        {"node destroyed", [](Node*, Node* v, Probe*) { Destroy(v); }},
        {"component destroyed", [](Node*, Node*, Probe* p) { Destroy(p); }},
        {"moved under an inactive node",
         [](Node*, Node* v, Probe*) {
             Node* off = Node::Create("Off");
             off->SetActive(false);
             v->SetParent(off);
         }},
    };
    for (const Case& c : cases) {
        scene().Clear();
        // Emptied after the scene, so that hooks fired by clearing the previous case's nodes are
        // dropped as well.
        log.clear();
        Node* killer = Node::Create("Killer");
        Node* holder = Node::Create("Holder");
        Node* victim = Node::Create("Victim", holder);
        Probe* probe = AddProbe(victim, log, "v");
        // Gets Start and a first ordinary Update out of the way; a component that had not started
        // yet could miss the pass for that reason alone.
        Frames(1);  // started
        log.clear();
        // The done flag lives inside the lambda, which is why it has to be mutable; the action is
        // applied at most once per case.
        AddProbe(killer, log, "k")->onUpdate = [&, done = false](Probe&) mutable {
            if (done) return;
            done = true;
            c.act(holder, victim, probe);
        };
        Frames(1);
        EXPECT_EQ(Count(log, "v.Update"), 0) << c.what;
        EXPECT_EQ(Count(log, "v.LateUpdate"), 0) << c.what;
    }
}

// Never finishes by itself and adds one tick per resume, so a count that stands still means the
// routine was stopped from outside. It keeps the raw pointer, so the counter has to outlive it.
Routine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame{};
    }
}

TEST_F(SceneTest, DestroyedNodeStopsItsRoutinesTimersAndTweens) {
    Node* n = Node::Create("Owner");
    auto* comp = n->AddComponent<Probe>();
    int ticks = 0, timerFired = 0;
    float value = 0;
    Routines::Start(n, Forever(&ticks));
    // Owned by the component, while the routine and the tween belong to the node: destroying the
    // node has to stop what its components own too. The period is one 1/60 s frame, so three
    // frames are enough for it to fire.
    Timers::Every(comp, 1.0 / 60.0, [&] { ++timerFired; });
    Tweens::Value(n, &value, 100.f, 10.0);
    Frames(3);
    // Without these checks the test would also pass if nothing had ever run.
    ASSERT_GT(ticks, 0);
    ASSERT_GT(timerFired, 0);
    ASSERT_GT(value, 0.f);
    Destroy(n);
    Frames(1);
    // Sampled after the frame that carries out the destruction, so work done earlier in that frame
    // is not mistaken for activity after it.
    int ticksAfter = ticks, firedAfter = timerFired;
    float valueAfter = value;
    Frames(5);
    EXPECT_EQ(ticks, ticksAfter);
    EXPECT_EQ(timerFired, firedAfter);
    EXPECT_EQ(value, valueAfter);
    EXPECT_EQ(Routines::CountOf(n), 0);
    EXPECT_EQ(Tweens::CountOf(n), 0);
    EXPECT_EQ(Timers::Count(), 0);
}

// A component added during Update wakes and is enabled on the spot, but Start, Update and
// LateUpdate wait for the next frame, even when its node sits at a place the current pass could
// still reach.
TEST_F(SceneTest, NodeCreatedDuringAFrameStartsBeforeItsFirstUpdate) {
    Node* spawner = Node::Create("Spawner");
    bool spawned = false;
    AddProbe(spawner, log, "s")->onUpdate = [&](Probe&) {
        if (spawned) return;
        spawned = true;
        // Created as the first root, so a tree walk in progress would reach it this frame.
        Node* fresh = Node::Create("Fresh");
        fresh->SetAsFirstSibling();
        AddProbe(fresh, log, "f");
    };
    Frames(1);
    EXPECT_EQ(Count(log, "f.Awake"), 1);
    EXPECT_EQ(Count(log, "f.OnEnable"), 1);
    EXPECT_EQ(Count(log, "f.Update"), 0);
    EXPECT_EQ(Count(log, "f.LateUpdate"), 0);
    EXPECT_EQ(Count(log, "f.Start"), 0);
    Frames(1);
    auto start = std::find(log.begin(), log.end(), "f.Start");
    auto update = std::find(log.begin(), log.end(), "f.Update");
    ASSERT_NE(start, log.end());
    EXPECT_LT(start, update);
    // One more frame shows that Start is not repeated.
    Frames(1);
    EXPECT_EQ(Count(log, "f.Start"), 1);
}

TEST_F(SceneTest, ActiveFlagsDriveEnableDisableAndDeferAwake) {
    Node* parent = Node::Create("Parent");
    Node* child = Node::Create("Child", parent);
    AddProbe(child, log, "c");
    parent->SetActive(false);
    // Only the parent's flag was changed. The child keeps its own flag and is inactive through its
    // ancestor.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    // Compares the whole log. Awake and OnEnable come from adding the probe to an active node,
    // OnDisable from the parent's switch; no frame was stepped, so there is no Start.
    EXPECT_EQ(log, (Log{"c.Awake", "c.OnEnable", "c.OnDisable"}));

    // A component added under an inactive parent waits for activation to wake.
    log.clear();
    AddProbe(child, log, "late");
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    // The first probe is already awake and is only enabled again, while the late one gets its
    // postponed Awake before its first OnEnable. Both run inside SetActive, with no frame needed.
    EXPECT_EQ(log, (Log{"c.OnEnable", "late.Awake", "late.OnEnable"}));

    // A disabled component gets no Update; its node stays active.
    log.clear();
    // The node holds two probes and the lookup returns the first one added, "c", so "late" goes on
    // updating.
    child->GetComponent<Probe>()->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(Count(log, "c.Update"), 0);
    EXPECT_EQ(Count(log, "late.Update"), 1);
    EXPECT_EQ(Count(log, "c.OnDisable"), 1);
}

// A base and a derived component, used to check that lookups by the base type or its name also
// match the derived one.
struct Marker : Component {};
struct SpecialMarker : Marker {};

TEST_F(SceneTest, FindsByPathTagTypeAndRegisteredName) {
    Node* root = Node::Create("UI");
    Node* panel = Node::Create("Panel", root);
    Node* button = Node::Create("Ok", panel);
    button->SetTag("Confirm");
    button->AddComponent<SpecialMarker>();
    ComponentRegistry::Register<Marker>("Marker");
    ComponentRegistry::Register<SpecialMarker>("SpecialMarker");

    EXPECT_EQ(scene().Find("UI/Panel/Ok"), button);
    // A leading slash makes no difference.
    EXPECT_EQ(scene().Find("/UI/Panel/Ok"), button);
    // On a node the path is relative and starts with the name of a child.
    EXPECT_EQ(root->Find("Panel/Ok"), button);
    EXPECT_EQ(root->Find("Panel/Missing"), nullptr);
    EXPECT_EQ(button->Path(), "UI/Panel/Ok");
    EXPECT_EQ(scene().FindWithTag("Confirm"), button);
    // Only a SpecialMarker was added, and two levels below root; it is found through its base
    // type.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), button->GetComponent<SpecialMarker>());
    EXPECT_EQ(button->GetComponentByName("Marker"), button->GetComponent<Marker>());
    // The lookup by name covers the node itself and not its children: Ok, below Panel, does have a
    // match.
    EXPECT_EQ(panel->GetComponentByName("Marker"), nullptr);

    // The registered name picks the concrete type to create; an unregistered one gives null, as
    // checked below.
    Component* added = panel->AddComponentByName("SpecialMarker");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->className(), "SpecialMarker");
    EXPECT_NE(dynamic_cast<SpecialMarker*>(added), nullptr);
    EXPECT_EQ(panel->AddComponentByName("NoSuchClass"), nullptr);

    // Inactive nodes are not found by tag.
    panel->SetActive(false);
    // The button's own flag is still on; it is left out because its parent is inactive.
    EXPECT_EQ(scene().FindWithTag("Confirm"), nullptr);
}

TEST_F(SceneTest, SiblingOrderAndReparenting) {
    Node* p = Node::Create("P");
    Node* a = Node::Create("A", p);
    Node* b = Node::Create("B", p);
    Node* c = Node::Create("C", p);
    // The order goes from A, B, C to B, C, A here, and SetSiblingIndex(0) below brings it back to
    // A, B, C, which puts C at index 2.
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_EQ(p->GetChild(2), a);
    a->SetSiblingIndex(0);
    EXPECT_EQ(a->GetSiblingIndex(), 0);
    EXPECT_EQ(c->GetSiblingIndex(), 2);

    Node* q = Node::Create("Q");
    q->SetLocalPosition({100, 100});
    b->SetLocalPosition({10, 20});
    Vec2 before = b->Position();
    // The true argument keeps the world position, so b's local position has to absorb Q's offset
    // of (100, 100). The comparison allows 1e-3 for float rounding.
    b->SetParent(q, true);
    EXPECT_EQ(b->parent(), q);
    EXPECT_EQ(p->childCount(), 2);
    EXPECT_NEAR(b->Position().x, before.x, 1e-3);
    EXPECT_NEAR(b->Position().y, before.y, 1e-3);
    // A node cannot move under its own subtree.
    q->SetParent(b);
    EXPECT_EQ(q->parent(), nullptr);
}

TEST_F(SceneTest, PersistentRootsSurviveUnloadScene) {
    Node* keep = Node::Create("Keep");
    // Nested under Screen on purpose: a persistent node has to leave a parent that the unload
    // destroys.
    Node* inner = Node::Create("Inner", Node::Create("Screen"));
    scene().DontDestroyOnLoad(keep);
    scene().DontDestroyOnLoad(inner);  // moved to the roots first
    AddProbe(Node::Create("Gone"), log, "g");
    EXPECT_EQ(inner->parent(), nullptr);
    scene().UnloadScene();
    // Destruction takes effect at the end of a frame, so one is stepped before the lookups.
    Frames(1);
    EXPECT_NE(scene().Find("Keep"), nullptr);
    EXPECT_NE(scene().Find("Inner"), nullptr);
    EXPECT_EQ(scene().Find("Screen"), nullptr);
    EXPECT_EQ(scene().Find("Gone"), nullptr);
    EXPECT_EQ(Count(log, "g.OnDestroy"), 1);
}

}  // namespace

namespace {

TEST_F(SceneTest, FocusAndPauseReachLiveComponents) {
    // Puts focus and pause into a known state while there is no probe to record it.
    platform::AppEvents::SetFocus(true);
    platform::AppEvents::SetPaused(false);
    AddProbe(Node::Create("On"), log, "on");
    Node* off = Node::Create("Off");
    AddProbe(off, log, "off");
    off->SetActive(false);
    log.clear();
    platform::AppEvents::SetFocus(false);
    platform::AppEvents::SetPaused(true);
    platform::AppEvents::SetPaused(false);
    // Only the active node's probe hears the events. No frame is stepped, so they are delivered
    // inside the calls themselves.
    EXPECT_EQ(log, (Log{"on.Blur", "on.Pause", "on.Resume"}));
    // Focus is process-wide state, so it is given back at the end.
    platform::AppEvents::SetFocus(true);
}

}  // namespace
