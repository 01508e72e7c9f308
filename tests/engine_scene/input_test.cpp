/*
 * Feeds pointer and key input into the engine by injection and checks which node receives which
 * event. Boxes with an image serve as targets, and their triggers append "name.event" strings to a
 * shared log that the tests filter by suffix. Injected input takes effect when a frame runs, so
 * checks on its outcome come after Frames. The log keeps growing until it is cleared, so a test
 * that looks at a second gesture clears it first.
 */
#include <gtest/gtest.h>

#include "engine/input/event_trigger.h"
#include "engine/scene/canvas_group.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "scene_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

class PointerTest : public HeadlessTest {
protected:
    // A root image with its centre at a canvas point.
    Node* Box(const std::string& name, Vec2 center, Vec2 size, Node* parent = nullptr) {
        Node* n = Node::Create(name, parent);
        n->SetSize(size);
        // With a parent the point is an offset in the parent's space, so a child at {0, 0} of a
        // box centred at (380, 300) sits at (380, 300) too.
        if (parent) n->SetLocalPosition(center);
        else n->SetPosition(center);
        n->AddComponent<Image>();
        return n;
    }
    void Listen(Node* n) {
        auto* t = n->AddComponent<EventTrigger>();
        // The name is copied into every callback, so logging does not depend on the node's own
        // string.
        std::string name = n->name();
        auto add = [&](EventTriggerType type, const char* what) {
            t->Add(type, [this, name, what](PointerEventData&) { log.push_back(name + "." + what); });
        };
        add(EventTriggerType::PointerDown, "Down");
        add(EventTriggerType::PointerUp, "Up");
        add(EventTriggerType::PointerClick, "Click");
        add(EventTriggerType::BeginDrag, "BeginDrag");
        add(EventTriggerType::Drag, "Drag");
        add(EventTriggerType::EndDrag, "EndDrag");
        add(EventTriggerType::PointerEnter, "Enter");
        add(EventTriggerType::PointerExit, "Exit");
    }
    // Keeps the entries that end in the suffix and have something before it. The leading dot
    // matters: "Drag" also matches "Card.BeginDrag" and "Card.EndDrag", while ".Up" matches the Up
    // event alone.
    Log Only(const std::string& suffix) const {
        Log out;
        for (auto& e : log)
            if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(e);
        return out;
    }
    // Clears the log first, so that what it holds afterwards comes from this one press.
    void Press(Vec2 p) {
        log.clear();
        EventSystem::Instance().InjectClick(p);
        Frames(1);
    }
};

TEST_F(PointerTest, TopmostRaycastTargetInReverseDrawOrderTakesTheDown) {
    // Back covers the whole 1242 x 2208 canvas and is created first, so it lies under the rest and
    // catches every press that the other boxes let through.
    Node* back = Box("Back", {621, 1104}, {1242, 2208});
    Node* low = Box("Low", {300, 300}, {200, 200});
    Node* high = Box("High", {380, 300}, {200, 200});
    Node* tilted = Box("Tilted", {900, 900}, {200, 200});
    // Turned by 45 degrees, the box reaches only 100 along the diagonal. The point (990, 990) is
    // about 127 from the centre, so it misses although the upright box would contain it.
    tilted->rect().rotation = 45;
    Node* edgeOn = Box("EdgeOn", {900, 1500}, {200, 200});
    edgeOn->rect().flipAngle = 90;
    Node* ghost = Box("Ghost", {300, 600}, {200, 200});
    ghost->GetComponent<Image>()->raycastTarget = false;
    // A child without handlers passes the event to the nearest ancestor that has them.
    Box("Label", {0, 0}, {50, 50}, high);
    for (Node* n : {back, low, high, tilted, edgeOn, ghost}) Listen(n);

    struct Case {
        Vec2 point;
        const char* receiver;
    };
    // Low spans x 200 to 400 and High 280 to 480. So x 250 is on Low alone, while x 300 lies on
    // both and shows the draw order at work.
    const Case cases[] = {
        {{250, 300}, "Low.Down"},
        {{300, 300}, "High.Down"},  // overlap: High is later in draw order
        {{220, 300}, "Low.Down"},
        {{380, 300}, "High.Down"},  // on High's child Label, which has no handler
        {{900, 900}, "Tilted.Down"},
        {{990, 990}, "Back.Down"},   // inside the unrotated box, outside the rotated one
        {{900, 1500}, "Back.Down"},  // a card edge-on is not hit
        {{300, 600}, "Back.Down"},   // not a raycast target
        {{5, 5}, "Back.Down"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Press(cases[i].point);
        Log got = Only(".Down");
        EXPECT_EQ(got, Log{cases[i].receiver})
            << "case " << i << " at " << cases[i].point.x << "," << cases[i].point.y;
    }
    Press({-10, -10});  // off the canvas: nothing
    EXPECT_TRUE(Only(".Down").empty());
}

TEST_F(PointerTest, TheNodeThatTookTheDownGetsDragAndUp) {
    Node* back = Box("Back", {621, 1104}, {1242, 2208});
    Node* card = Box("Card", {300, 300}, {160, 238});
    Listen(back);
    Listen(card);
    auto& es = EventSystem::Instance();
    es.InjectPointerDown({300, 300});
    // A move of 4 updates the mouse position but must not start a drag.
    es.InjectPointerMove({304, 300});  // under the drag threshold
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(304, 300));
    EXPECT_EQ(Only("Drag"), Log{});
    es.InjectPointerMove({700, 900});  // far off the card, over Back
    es.InjectPointerMove({720, 920});
    Frames(1);
    // The frame's two moves are handled as its last one.
    EXPECT_EQ(Only("Drag"), (Log{"Card.BeginDrag", "Card.Drag"}));
    es.InjectPointerMove({720, 930});
    // The move and the up arrive in the same frame. The move is still delivered before the
    // release, which accounts for the second Card.Drag ahead of Card.EndDrag.
    es.InjectPointerUp({720, 920});
    Frames(1);
    EXPECT_EQ(Only("Down"), Log{"Card.Down"});
    EXPECT_EQ(Only("Drag"), (Log{"Card.BeginDrag", "Card.Drag", "Card.Drag", "Card.EndDrag"}));
    EXPECT_EQ(Only(".Up"), Log{"Card.Up"});
    EXPECT_TRUE(Only("Click").empty());  // released over another node
    // Hovering moved from the card to the back.
    EXPECT_EQ(Only("Exit"), Log{"Card.Exit"});

    // Down and up on the same node is a click, even after a small move.
    log.clear();
    es.InjectPointerDown({300, 300});
    // The pointer moves by (5, 2), about 5.4 units, and stays on the card, so the release still
    // counts as a click.
    es.InjectPointerMove({305, 302});
    es.InjectPointerUp({305, 302});
    Frames(1);
    EXPECT_EQ(Only("Click"), Log{"Card.Click"});
    EXPECT_EQ(Only(".Up"), Log{"Card.Up"});

    // A captured node destroyed mid-press: the rest of the gesture is dropped safely.
    log.clear();
    es.InjectPointerDown({300, 300});
    Frames(1);
    // The frame after Destroy lets the removal take place before more input arrives. Back listens
    // as well, so the empty results also show that the gesture is not handed on to the node
    // underneath.
    Destroy(card);
    Frames(1);
    es.InjectPointerMove({600, 600});
    es.InjectPointerUp({600, 600});
    Frames(1);
    EXPECT_TRUE(Only("Drag").empty());
    EXPECT_TRUE(Only(".Up").empty());
}

TEST_F(PointerTest, OnlyEachPointersLastMoveOfAFrameIsHandled) {
    Node* mouseCard = Box("Mouse", {300, 300}, {160, 238});
    Node* fingerCard = Box("Finger", {900, 300}, {160, 238});
    std::vector<std::pair<std::string, PointerEventData>> drags;
    for (Node* n : {mouseCard, fingerCard}) {
        auto* t = n->AddComponent<EventTrigger>();
        // The handler does nothing, but having one lets the node take the down, and the drags that
        // follow go to the node that took it.
        t->Add(EventTriggerType::PointerDown, [](PointerEventData&) {});
        // The event is stored by value because the handler receives only a reference. The node
        // pointer is captured by value too, as the loop variable changes on the next round.
        t->Add(EventTriggerType::Drag,
               [&drags, n](PointerEventData& e) { drags.emplace_back(n->name(), e); });
    }
    auto& es = EventSystem::Instance();
    es.InjectPointerDown({300, 300});
    // The second argument is the pointer's id. Leaving it out, as the other calls do, means the
    // mouse.
    es.InjectPointerDown({900, 300}, 7);
    Frames(1);
    // Interleaved pointers: each keeps only its own last move; a move before an up still counts.
    es.InjectPointerMove({320, 300});
    es.InjectPointerMove({900, 340}, 7);
    es.InjectPointerMove({340, 300});
    es.InjectPointerMove({360, 310});
    es.InjectPointerMove({900, 380}, 7);
    es.InjectPointerUp({900, 380}, 7);
    Frames(1);
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[0].first, "Mouse");
    EXPECT_EQ(drags[0].second.position, Vec2(360, 310));
    // The delta runs from the last handled position, here the down at (300, 300), to (360, 310).
    // Taking it from the skipped move at (340, 300) would give (20, 10) and lose distance.
    EXPECT_EQ(drags[0].second.delta, Vec2(60, 10));  // the skipped moves' distance included
    EXPECT_EQ(drags[1].first, "Finger");
    EXPECT_EQ(drags[1].second.position, Vec2(900, 380));
    EXPECT_EQ(drags[1].second.delta, Vec2(0, 80));
    // The finger moved last, yet the mouse position follows the mouse pointer alone.
    EXPECT_EQ(Input::mousePosition(), Vec2(360, 310));
}

TEST_F(PointerTest, InactiveSubtreesAndNonBlockingGroupsLetHitsThrough) {
    Node* back = Box("Back", {621, 1104}, {1242, 2208});
    Listen(back);
    Node* overlay = Box("Overlay", {621, 1104}, {1242, 2208});
    // Inner is centred on the overlay and covers x 421 to 821, so the press at (621, 1104) lands
    // on it, and (100, 100) further down reaches only the overlay.
    Node* inner = Box("Inner", {0, 0}, {400, 400}, overlay);
    Listen(overlay);
    Listen(inner);
    auto* group = overlay->AddComponent<CanvasGroup>();

    struct Case {
        const char* what;
        bool active;
        float alpha;
        bool blocks;
        const char* receiver;
    };
    // Each row changes one setting from the first. Alpha 0 hides the overlay but keeps it catching
    // hits; only being inactive or not blocking lets the press through to Back.
    const Case cases[] = {
        {"visible overlay", true, 1, true, "Inner.Down"},
        {"inactive overlay", false, 1, true, "Back.Down"},
        {"group not blocking", true, 1, false, "Back.Down"},
        {"transparent but blocking", true, 0, true, "Inner.Down"},
    };
    for (const Case& c : cases) {
        overlay->SetActive(c.active);
        group->alpha = c.alpha;
        group->blocksRaycasts = c.blocks;
        Press({621, 1104});
        EXPECT_EQ(Only(".Down"), Log{c.receiver}) << c.what;
    }
    // A group below that ignores its parents takes hits again.
    group->blocksRaycasts = false;
    // The parent group still does not block here. The inner group's own setting decides once it
    // ignores its parents.
    auto* own = inner->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    Press({621, 1104});
    EXPECT_EQ(Only(".Down"), Log{"Inner.Down"});
    Destroy(own);
    group->blocksRaycasts = true;
    // Outside Inner but on the overlay's own image.
    group->alpha = 1;
    Press({100, 100});
    EXPECT_EQ(Only(".Down"), Log{"Overlay.Down"});
}

TEST_F(PointerTest, ButtonsClickTintAndRespectGroups) {
    Node* panel = Node::Create("Panel");
    panel->rect().Stretch();
    auto* group = panel->AddComponent<CanvasGroup>();
    Node* ok = Box("Ok", {0, 0}, {300, 120}, panel);
    auto* button = ok->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    Vec2 at = ok->Position();
    const Color own = Color::FromRGBA8(10, 20, 30);
    ok->GetComponent<Image>()->color = own;

    auto& es = EventSystem::Instance();
    es.InjectPointerDown(at);
    // Down and up go in separate frames so that the pressed state and its tint can be seen in
    // between.
    Frames(1);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(ok->GetComponent<Image>()->tint, button->pressedColor);
    es.InjectPointerUp(at);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ok->GetComponent<Image>()->tint, button->normalColor);
    EXPECT_EQ(ok->GetComponent<Image>()->color, own);  // the tint never overwrites the game's colour

    group->interactable = false;
    Press(at);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ok->GetComponent<Image>()->tint, button->disabledColor);
    // The group is restored before the button's own switch is tested, so each of the two is shown
    // to stop the click by itself.
    group->interactable = true;
    button->interactable = false;
    Press(at);
    EXPECT_EQ(clicks, 1);
    button->interactable = true;
    Press(at);
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, BackKeyIsPolledPerFrame) {
    app_->RequestQuit();  // keep Escape from meaning anything to the loop itself
    Input::InjectKey(Key::Escape, true);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    // No new key event comes in this frame, so the down edge has passed while the key still counts
    // as held.
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    Input::InjectKey(Key::Escape, false);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
}

}  // namespace
