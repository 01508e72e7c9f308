#include "engine/input/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui/localization/localization_manager.h"
#include "engine/platform/locale.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class EngineWidgetsTest : public UITest {};

TEST_F(EngineWidgetsTest, ToggleFlipsOnClickUnlessNotInteractable) {
  engine::Node* n = engine::Node::Create("Toggle", uiArea_);
  n->AddComponent<engine::Image>();
  engine::Node* check = engine::Node::Create("Checkmark", n);
  auto* t = n->AddComponent<engine::Toggle>();
  std::vector<bool> heard;
  t->AddListener([&](bool on) { heard.push_back(on); });
  EXPECT_FALSE(check->activeSelf());
  engine::EventSystem::Instance().InjectClick(n->Position());
  Frames(1);
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(check->activeSelf());
  t->interactable = false;
  engine::EventSystem::Instance().InjectClick(n->Position());
  Frames(1);
  EXPECT_TRUE(t->isOn());
  EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(EngineWidgetsTest, LayoutStacksActiveChildrenTopDown) {
  engine::Node* col = engine::Node::Create("Column", uiArea_);
  col->rect().sizeDelta = {400, 1000};
  auto* g = col->AddComponent<engine::LayoutGroup>();
  g->spacing = 10;
  g->paddingTop = 20;
  for (const char* name : {"a", "hidden", "b"}) {
    engine::Node* c = engine::Node::Create(name, col);
    c->rect().sizeDelta = {100, 50};
  }
  col->Find("hidden")->SetActive(false);
  Frames(1);
  EXPECT_FLOAT_EQ(col->Find("a")->rect().anchoredPosition.y, -45);
  EXPECT_FLOAT_EQ(col->Find("b")->rect().anchoredPosition.y, -105);
}

TEST_F(EngineWidgetsTest, InputFieldTypesWhileFocusedAndEndsOnReturn) {
  engine::Node* n = engine::Node::Create("Field", uiArea_);
  n->AddComponent<engine::Image>();
  engine::Node* label = engine::Node::Create("Text", n);
  label->AddComponent<engine::Text>();
  engine::Node* placeholder = engine::Node::Create("Placeholder", n);
  auto* f = n->AddComponent<engine::InputField>();
  f->characterLimit = 2;
  std::string ended;
  f->AddEndEditListener([&](const std::string& t) { ended = t; });
  EXPECT_TRUE(placeholder->activeSelf());
  auto key = [&](engine::Key k) {
    engine::Input::InjectKey(k, true);
    Frames(1);
    engine::Input::InjectKey(k, false);
    Frames(1);
  };
  key(engine::Key::A);  // not focused yet
  EXPECT_EQ(f->text(), "");
  engine::EventSystem::Instance().InjectClick(n->Position());
  Frames(1);
  for (auto k : {engine::Key::H, engine::Key::I, engine::Key::X}) key(k);
  EXPECT_EQ(f->text(), "hi");
  EXPECT_EQ(label->GetComponent<engine::Text>()->text, "hi");
  EXPECT_FALSE(placeholder->activeSelf());
  key(engine::Key::Backspace);
  key(engine::Key::Return);
  EXPECT_EQ(ended, "h");
  EXPECT_FALSE(f->isFocused());
}

TEST_F(EngineWidgetsTest, SystemLanguagePicksTheColumn) {
  engine::platform::SetLocaleOverride("en-US");
  sol::LocalizationManager::Instance().SetLanguageFromSystem();
  EXPECT_EQ(sol::LocalizationManager::Instance().GetText(2), "Cancel");
  engine::platform::SetLocaleOverride("zh-CN");
  sol::LocalizationManager::Instance().SetLanguageFromSystem();
  EXPECT_EQ(sol::LocalizationManager::Instance().GetText(2), "取消");
  engine::platform::SetLocaleOverride(std::nullopt);
}

}  // namespace
}  // namespace uitest
