/*
 * Checks the UI widgets on real nodes below the fixture's UI area, advancing simulated time or
 * frames where a widget animates or handles input. Simple widgets get a node of fixed size from
 * `Make`. The grid tests build a list with viewport and content, then record through the bind
 * callback which index each pooled item shows. Expected numbers follow from the sizes set here, so
 * changing a size means recomputing them.
 */
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/tween/tween.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "ui/widgets/scroll_view_controller.h"
#include "ui/widgets/ui_widgets.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using nlohmann::json;

class WidgetsTest : public UITest {
protected:
    // The 600 x 60 size matters to the slider test, which turns a pointer offset into a slider
    // value.
    engine::Node* Make(const char* name) {
        engine::Node* n = engine::Node::Create(name, uiArea_);
        n->rect().sizeDelta = {600, 60};
        return n;
    }
};

// The arguments are start, end and seconds. An equal range and a negative start both end at once
// and leave the label alone. Otherwise the end callback waits for the full duration.
TEST_F(WidgetsTest, NumberIncreaseCountsOrEndsAtOnce) {
    engine::Node* n = Make("Count");
    auto* label = n->AddComponent<engine::Text>();
    auto* inc = n->AddComponent<sol::NumberIncrease>();
    int ends = 0;
    inc->SetEndCallback([&] { ++ends; });
    label->SetText("keep");
    inc->StartIncrease(5, 5, 1);
    inc->StartIncrease(-1, 3, 1);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(label->text, "keep");

    inc->SetType(sol::NumberIncreaseType::Time);
    inc->StartIncrease(0, 3700, 1);
    Seconds(0.5);
    EXPECT_EQ(ends, 2);
    Seconds(0.6);
    EXPECT_EQ(ends, 3);
    // 3700 s is 1 h (3600) + 1 min (60) + 40 s.
    EXPECT_EQ(label->text, "01:01:40");
}

TEST_F(WidgetsTest, SliderProgressStopsAtOneButRunsToTheEnd) {
    engine::Node* n = Make("Progress");
    auto* slider = n->AddComponent<engine::Slider>();
    auto* p = n->AddComponent<sol::SliderProgress>();
    std::vector<float> heard;
    bool ended = false;
    p->SetProgressListener([&](float v) { heard.push_back(v); });
    p->SetProgressEndCallback([&] { ended = true; });
    // The range runs past the slider's end on purpose. After 0.6 s the linear value is 0.5 + 0.6 =
    // 1.1, which is shown as 1, yet the end callback still waits for the full second.
    p->StartProgress(0.5f, 1.5f, 1, engine::Ease::Linear);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    EXPECT_FALSE(ended);
    Seconds(0.5);
    EXPECT_TRUE(ended);
    ASSERT_FALSE(heard.empty());
    // The listener gets the limited value too, not 1.5.
    EXPECT_FLOAT_EQ(heard.back(), 1.f);
}

TEST_F(WidgetsTest, UISliderReportsTheValueWhenReleased) {
    engine::Node* n = Make("Volume");
    n->AddComponent<engine::Image>();
    auto* slider = n->AddComponent<engine::Slider>();
    auto* ui = n->AddComponent<sol::UISlider>();
    // A value the slider can't report, so it shows that nothing has been called yet.
    float ended = -1;
    ui->onValueChangeEnd = [&](float v) { ended = v; };
    engine::Vec2 c = n->Position();
    // The slider is 600 wide, so 150 right of its centre is (300 + 150) / 600 = 0.75.
    engine::EventSystem::Instance().InjectPointerDown({c.x + 150, c.y});
    Frames(1);
    EXPECT_EQ(ended, -1);
    engine::EventSystem::Instance().InjectPointerUp({c.x + 150, c.y});
    Frames(1);
    EXPECT_NEAR(slider->value(), 0.75f, 0.01f);
    EXPECT_NEAR(ended, 0.75f, 0.01f);
}

// Each state has its own child with its own animator, and only the child of the current state is
// active.
TEST_F(WidgetsTest, SwitchInitialisedOffAndTappedTurnsOn) {
    json controller = {{"parameters", {{"SwitchStatus", "int"}}},
                       {"states", json::array({{{"name", "Idle"}}})}};
    engine::Node* sw = Make("Switch");
    for (const char* child : {"SwOn", "SwOff"}) {
        auto* a = engine::Node::Create(child, sw)->AddComponent<engine::Animator>();
        a->SetController(std::make_shared<const engine::AnimatorController>(
            *engine::AnimatorController::FromJson(controller, nullptr)));
    }
    auto* s = sw->AddComponent<sol::SwitchButton>();
    s->InitSwitch(false);
    EXPECT_FALSE(sw->Find("SwOn")->activeSelf());
    EXPECT_TRUE(sw->Find("SwOff")->activeSelf());
    s->Click();
    EXPECT_TRUE(s->isOn());
    // The click already changes `isOn()`, but the status is set on the "SwOff" animator, the one
    // visible when the tap came. `animator()` keeps returning it at this point.
    EXPECT_EQ(s->animator()->GetInteger("SwitchStatus"), 2);
    EXPECT_EQ(s->animator(), sw->Find("SwOff")->GetComponent<engine::Animator>());
}

// Targets are multiples of 0.25 and the borders lie halfway between them. A value exactly on the
// border 0.125 goes down, while 0.126 goes up; 0.9 is nearer to 1 than to 0.75.
TEST_F(WidgetsTest, PagerSnapsToQuarters) {
    struct Case {
        float value, target;
    } cases[] = {{0.f, 0.f},     {0.125f, 0.f}, {0.126f, 0.25f}, {0.374f, 0.25f},
                 {0.376f, 0.5f}, {0.8f, 0.75f}, {0.9f, 1.f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(sol::CustomViewPager::SnapTarget(c.value), c.target) << c.value;
}

TEST_F(WidgetsTest, GradientCentreZeroIsAllBottomColour) {
    sol::ColorGradientComponent g;
    g.center = 0;
    g.bottomColor = engine::Color::FromRGBA8(10, 20, 30);
    // Includes t = 1, which gives the top colour once the centre is 0.5.
    for (float t : {0.f, 0.5f, 1.f}) EXPECT_EQ(g.ColorAt(t), g.bottomColor);
    g.center = 0.5f;
    EXPECT_EQ(g.ColorAt(1), g.topColor);
}

class GridTest : public WidgetsTest {
protected:
    // Builds List > Viewport > Content, with the scroll rect added before the controller. Both
    // inner nodes stretch, so the viewport takes the height given here. `scroll_` refers to the
    // most recently built grid only.
    sol::ScrollViewController* MakeGrid(float viewportHeight) {
        engine::Node* list = Make("List");
        list->rect().sizeDelta = {330, viewportHeight};
        engine::Node* viewport = engine::Node::Create("Viewport", list);
        viewport->rect().Stretch();
        engine::Node::Create("Content", viewport)->rect().Stretch();
        scroll_ = list->AddComponent<engine::ScrollRect>();
        auto* grid = list->AddComponent<sol::ScrollViewController>();
        grid->SetItemPrefab(std::make_shared<const engine::prefab::Prefab>(
            *engine::prefab::Prefab::FromJson({{"name", "Item"}}, nullptr)));
        return grid;
    }
    // `bound_` maps a pooled node's name to the index last bound to it. Nodes keep their names
    // when reused, so `bound_["item0"]` tells what that node shows now. Three items need 3 * 100 +
    // 2 * 10 = 320 of the 330; a fourth would need 430.
    void Init(sol::ScrollViewController* grid, int count, int start = 0) {
        bound_.clear();
        // Items 100 x 100, spacing 10, no margins: 3 per row in 330.
        grid->Init(
            count, [this](int i, engine::Node* item) { bound_[item->name()] = i; }, 100, 100, 10, 10, 0, 0, 0,
            0, start);
    }
    engine::ScrollRect* scroll_ = nullptr;
    std::map<std::string, int> bound_;
};

TEST_F(GridTest, PoolsRowsAndScrollsToTheMiddleOfAnItem) {
    auto* grid = MakeGrid(265);  // about 2.5 rows
    Init(grid, 30);
    EXPECT_EQ(grid->itemCountPerRow(), 3);
    EXPECT_EQ(grid->visibleRows(), 3);
    // One row more than can be seen, giving 4 * 3 = 12 nodes for 30 items.
    EXPECT_EQ(grid->pooledRows(), 4);
    EXPECT_EQ(grid->totalRows(), 10);
    ASSERT_EQ(grid->items().size(), 12u);
    EXPECT_EQ(bound_["item0"], 0);
    EXPECT_EQ(bound_["item11"], 11);
    // Content stretches with the viewport, so its size delta is the full height of 1090 less the
    // viewport's 265.
    EXPECT_FLOAT_EQ(grid->content()->rect().sizeDelta.y, 10 * 100 + 9 * 10 - 265);
    // Item 29 is in the last row, so centring it would scroll past the end. The position stops at
    // 825, and 825 / 110 = 7.5 makes row 7 the first, whose first index is 7 * 3 = 21.
    grid->ScrollToShowItemMiddle(29);
    EXPECT_EQ(grid->firstRow(), 7);
    EXPECT_EQ(bound_["item0"], 21);
}

// A list shorter than one row reports its own count as the row length. Seven items take three
// rows, the last holding one.
TEST_F(GridTest, ARowHoldsEveryItemThatFitsIt) {
    const struct Case {
        int count, perRow, totalRows;
    } cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 3, 2}, {7, 3, 3}};
    for (const Case& c : cases) {
        auto* grid = MakeGrid(265);
        Init(grid, c.count);
        EXPECT_EQ(grid->itemCountPerRow(), c.perRow) << c.count << " items";
        EXPECT_EQ(grid->totalRows(), c.totalRows) << c.count << " items";
        int active = 0;
        // Counts active nodes only, since a partly filled last row may have nodes to spare.
        for (const auto& item : grid->items()) active += item->activeSelf() ? 1 : 0;
        EXPECT_EQ(active, c.count) << c.count << " items";
    }
}

TEST_F(GridTest, ScrollingRecyclesOneRowPerNotification) {
    auto* grid = MakeGrid(265);
    Init(grid, 30);
    scroll_->SetContentPosition({0, 50});
    EXPECT_EQ(grid->firstRow(), 0);
    // Rows are 110 apart, so 160 lies in row 1 and 50 was still in row 0.
    scroll_->SetContentPosition({0, 160});  // the first row is out of sight
    EXPECT_EQ(grid->firstRow(), 1);
    EXPECT_EQ(bound_["item0"], 12);  // moved to the end with the indexes of row 4
    EXPECT_FLOAT_EQ(grid->items().back()->rect().anchoredPosition.y, -(4 * 110.f));
    scroll_->SetContentPosition({0, 0});  // back up: the last row returns to the front
    EXPECT_EQ(grid->firstRow(), 0);
    EXPECT_EQ(grid->items().front()->rect().anchoredPosition.y, 0);
    // Looked up through the node's name because recycling reorders `items()`.
    EXPECT_EQ(bound_[grid->items().front()->name()], 0);
}

TEST_F(GridTest, EmptyListCreatesNoItemAndLogs) {
    auto* grid = MakeGrid(265);
    Init(grid, 0);
    EXPECT_TRUE(grid->items().empty());
    // An empty list is reported once through the log and doesn't crash.
    EXPECT_EQ(log_->Fatals(sol::KPErrorDomain::HandledExeption), 1);
}

}  // namespace
}  // namespace uitest
