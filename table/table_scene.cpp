/*
 * Builds the table's node tree from back to front: background, touch surface, card panel, hint
 * layer and top bar. The table's controllers go on the area node that holds them all, while the
 * top bar's controller sits on the bar and is given its three value texts directly. Building only
 * makes objects; Create then runs the controller's SetUp on the finished tree, so the order of the
 * two is fixed.
 */
#include "table/table_scene.h"

#include <string>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/log/kp_log.h"
#include "table/game_area_controller.h"
#include "table/gesture_controller.h"
#include "table/hand_mode_manager.h"
#include "table/table_layout.h"
#include "table/top_info_controller.h"
#include "table/undo_controller.h"
#include "ui/localization/localization_manager.h"

namespace sol {
namespace {

using engine::Color;
using engine::Node;

engine::Text* AddText(Node* n, const std::string& text, int size, bool bold, engine::TextAlignH h) {
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->settings.fontSize = size;
    t->settings.bold = bold;
    t->settings.wrap = false;
    t->settings.alignH = h;
    t->settings.alignV = engine::TextAlignV::Middle;
    // Some of these texts stretch over a button, such as the back arrow and the reset glyph; as
    // pointer targets they would take the press meant for the button under them.
    t->raycastTarget = false;
    return t;
}

std::string Caption(int textId, const char* fallback) {
    auto text = LocalizationManager::Instance().GetText(textId);
    // A missing or empty text gives the fallback. It is read once at build time, so nothing here
    // updates the caption when the language changes.
    return text && !text->empty() ? *text : fallback;
}

// One caption over one value, centred at x in the bar.
engine::Text* AddInfoGroup(Node* bar, const char* name, int textId, const char* fallback, float x) {
    Node* group = Node::Create(name, bar);
    group->rect().sizeDelta = {300, 130};
    group->rect().anchoredPosition = {x, -6};
    Node* caption = Node::Create("Label", group);
    caption->rect().sizeDelta = {300, 48};
    caption->rect().anchoredPosition = {0, 30};
    AddText(caption, Caption(textId, fallback), 34, false, engine::TextAlignH::Center)->settings.color =
        Color::FromRGBA8(220, 235, 222);
    Node* valueGroup = Node::Create("ValueGroup", group);
    valueGroup->rect().sizeDelta = {300, 64};
    valueGroup->rect().anchoredPosition = {0, -24};
    Node* value = Node::Create("Value", valueGroup);
    value->rect().Stretch();
    // The caller keeps this text to write the value later; the zero shows until then.
    return AddText(value, "0", 50, true, engine::TextAlignH::Center);
}

void BuildTopBar(Node* area) {
    Node* bar = Node::Create("TopInfo", area);
    // Anchored to both ends of the top edge with the pivot on it: a width of 0 means as wide as
    // the area, and the height of 150 hangs down from the edge.
    bar->rect().anchorMin = {0, 1};
    bar->rect().anchorMax = {1, 1};
    bar->rect().pivot = {0.5f, 1};
    bar->rect().sizeDelta = {0, TableScene::TopBarHeight};
    bar->AddComponent<engine::Image>()->color = Color::FromRGBA8(0, 0, 0, 70);
    auto* top = bar->AddComponent<TopInfoController>();
    top->scoreValue = AddInfoGroup(bar, "Score", 100000, "Score", -120);
    top->timeValue = AddInfoGroup(bar, "Time", 100001, "Time", 180);
    top->movesValue = AddInfoGroup(bar, "Moves", 100002, "Moves", 460);
    top->timeValue->SetText("00:00");
    Node* back = Node::Create("BackBtn", bar);
    // Anchored to the left edge: centred 90 from it and 120 wide, the button covers 30 to 150.
    back->rect().anchorMin = {0, 0.5f};
    back->rect().anchorMax = {0, 0.5f};
    back->rect().sizeDelta = {120, 120};
    back->rect().anchoredPosition = {90, 0};
    back->AddComponent<engine::Image>()->color = Color::FromRGBA8(255, 255, 255, 40);
    back->AddComponent<engine::Button>();
    Node* arrow = Node::Create("Arrow", back);
    arrow->rect().Stretch();
    AddText(arrow, "\u2039", 90, true, engine::TextAlignH::Center);
}

}  // namespace

Node* TableScene::Build(Node* parent) {
    Node* area = Node::Create("GameArea", parent);
    area->rect().Stretch();

    // The board picture comes with the theme when the table is set up; until then, its colour.
    Node* bg = Node::Create("Bg", area);
    bg->rect().Stretch();
    auto* bgImage = bg->AddComponent<engine::Image>();
    bgImage->raycastTarget = false;
    bgImage->color = Color::FromRGBA8(22, 110, 52);

    // The touch surface behind the cards: taps and swipes on the empty table.
    Node* gestures = Node::Create("GesturePanel", area);
    gestures->rect().Stretch();
    // Alpha 0 shows nothing, yet the image gives the pointer something to hit; the background
    // behind it has raycastTarget off.
    gestures->AddComponent<engine::Image>()->color = Color::FromRGBA8(0, 0, 0, 0);
    gestures->AddComponent<GestureController>();

    // Both layers get the same rectangle, so a TableLayout position means the same spot in each.
    // The pile row at 1081.5 comes to 1081.5 - 280 = 801.5 above the area's centre.
    auto panelRect = [](Node* n) {
        n->rect().sizeDelta = {engine::Scene::kDesignWidth, engine::Scene::kDesignHeight};
        n->rect().anchoredPosition = {0, CardPanelOffsetY};
    };
    Node* panel = Node::Create("CardPanel", area);
    panelRect(panel);
    // First child of the panel, so cards added after it lie over it. Its place follows the hand
    // mode at build time, and the hand mode component is handed the node below.
    Node* reset = Node::Create("ResetBtn", panel);
    reset->rect().sizeDelta = {TableLayout::CardWidth, TableLayout::CardHeight};
    reset->rect().anchoredPosition = TableLayout::StockPosition();
    reset->AddComponent<engine::Image>()->color = Color::FromRGBA8(255, 255, 255, 90);
    reset->AddComponent<engine::Button>();
    Node* glyph = Node::Create("Glyph", reset);
    glyph->rect().Stretch();
    AddText(glyph, "\u21BB", 96, true, engine::TextAlignH::Center)->settings.color =
        Color::FromRGBA8(255, 255, 255, 200);

    Node* hints = Node::Create("MoveHintArea", area);
    panelRect(hints);

    BuildTopBar(area);
    area->AddComponent<UndoController>();
    area->AddComponent<GameAreaController>();
    area->AddComponent<GameAreaHandModeMgr>()->resetHintBtn = reset;
    return area;
}

GameAreaController* TableScene::Create(Node* parent) {
    Node* area = Build(parent);
    auto* controller = area->GetComponent<GameAreaController>();
    controller->SetUp(area);
    return controller;
}

}  // namespace sol
