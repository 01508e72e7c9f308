/*
 * Drives the toggle, layout group and input field widgets through injected clicks, keys and text,
 * then checks the state they leave behind. Injected input is acted on only when a frame runs, so
 * each injection is followed by Frames before anything is read. The input field tests share a
 * fixture that builds one field and gathers the texts of its end-edit listener. A last test
 * overrides the platform locale and checks which language the localization manager picks from it.
 */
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

// The listener runs once for the one accepted click. The second click falls on a toggle that is
// not interactable, so it neither changes the state nor adds to heard.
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

// Positions are child centres measured down from the top of the column. The first child sits at
// -(20 + 50/2) = -45. The second sits at -(20 + 50 + 10 + 50/2) = -105, so the inactive child
// takes neither height nor spacing.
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

// The label and the placeholder are never handed to the field, which has to find them beneath its
// own node. Tests therefore read label_ and placeholder_ to see what the field shows, and ended_
// to see each text it reported when an edit ended, in order.
class InputFieldTest : public EngineWidgetsTest {
protected:
    void SetUp() override {
        EngineWidgetsTest::SetUp();
        engine::Node* n = engine::Node::Create("Field", uiArea_);
        n->AddComponent<engine::Image>();
        label_ = engine::Node::Create("Text", n)->AddComponent<engine::Text>();
        placeholder_ = engine::Node::Create("Placeholder", n);
        field_ = n->AddComponent<engine::InputField>();
        field_->AddEndEditListener([this](const std::string& t) { ended_.push_back(t); });
    }
    // Focus comes from a real click at the field's position, so the Image on the node and the
    // event system take part as well.
    void Focus() {
        engine::EventSystem::Instance().InjectClick(field_->node()->Position());
        Frames(1);
    }
    // Press and release fall in separate frames. Every call is thus a fresh press, even when the
    // same key is sent twice in a row.
    void Key(engine::Key k) {
        engine::Input::InjectKey(k, true);
        Frames(1);
        engine::Input::InjectKey(k, false);
        Frames(1);
    }
    void Type(const std::string& text) {
        engine::Input::InjectText(text);
        Frames(1);
    }
    engine::InputField* field_ = nullptr;
    engine::Text* label_ = nullptr;
    engine::Node* placeholder_ = nullptr;
    std::vector<std::string> ended_;
};

// Text that arrives before the click or after Return is dropped, because only a focused field
// takes it. Return reports the text once and leaves it in the field.
TEST_F(InputFieldTest, TypesCommittedTextWhileFocusedAndEndsOnReturn) {
    EXPECT_TRUE(placeholder_->activeSelf());
    Type("a");  // not focused yet
    Key(engine::Key::A);
    EXPECT_EQ(field_->text(), "");
    Focus();
    Key(engine::Key::H);  // key states type nothing: text comes from the platform's text input
    EXPECT_EQ(field_->text(), "");
    Type("Hi ");
    Type("你好");
    EXPECT_EQ(field_->text(), "Hi 你好");
    EXPECT_EQ(label_->text, "Hi 你好");
    EXPECT_FALSE(placeholder_->activeSelf());
    Key(engine::Key::Backspace);  // one character, its whole sequence
    EXPECT_EQ(field_->text(), "Hi 你");
    Key(engine::Key::Return);
    EXPECT_EQ(ended_, std::vector<std::string>{"Hi 你"});
    EXPECT_FALSE(field_->isFocused());
    Type("more");
    EXPECT_EQ(field_->text(), "Hi 你");
}

TEST_F(InputFieldTest, OnlyWellFormedPrintableTextEnters) {
    struct Case {
        const char* what;
        std::string typed, kept;
    };
    // Literals are split after \x07 and \xAF because a hex escape takes in every hex digit that
    // follows, so the letters c and b would otherwise become part of it. In each case the bad
    // bytes vanish and the good characters around them stay: the cut sequence starts a three-byte
    // character, has only two bytes of it, and leaves just "q".
    const Case cases[] = {
        {"controls",
         "a\tb\x07"
         "c\x7F\r\n",
         "abc"},
        {"C1 control", "x\xC2\x85y", "xy"},
        {"overlong slash",
         "a\xC0\xAF"
         "b",
         "ab"},
        {"overlong three bytes", "\xE0\x80\xAF", ""},
        {"surrogate", "\xED\xA0\x80z", "z"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", ""},
        {"cut sequence", "q\xE4\xB8", "q"},
        {"emoji and accents", "\xF0\x9F\x82\xA1 \xC3\xA9t\xC3\xA9", "\xF0\x9F\x82\xA1 \xC3\xA9t\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        field_->SetText("", false);
        Focus();
        Type(c.typed);
        EXPECT_EQ(field_->text(), c.kept);
    }
}

// The limit of 3 cuts four typed characters to the first three, although those already take nine
// bytes in UTF-8.
TEST_F(InputFieldTest, LimitCountsCharactersAndCompositionsShowUntilCommitted) {
    field_->characterLimit = 3;
    Focus();
    Type("纸牌游戏");
    EXPECT_EQ(field_->text(), "纸牌游");
    field_->SetText("", false);
    // A composition is shown by the label alone. text() stays empty until the commit, yet the
    // placeholder hides so that the two do not overlap.
    engine::Input::InjectComposition("zhi");
    Frames(1);
    EXPECT_EQ(field_->text(), "");
    EXPECT_EQ(label_->text, "zhi");
    EXPECT_FALSE(placeholder_->activeSelf());
    Key(engine::Key::Return);  // confirms the composition, does not end the edit
    Key(engine::Key::Backspace);
    EXPECT_TRUE(field_->isFocused());
    EXPECT_EQ(label_->text, "zhi");
    // The committed character replaces the composition "zhi" instead of being added after it.
    Type("纸");
    EXPECT_EQ(field_->text(), "纸");
    EXPECT_EQ(label_->text, "纸");
    EXPECT_TRUE(ended_.empty());
}

// Escape while typing ends the edit and is not also the back key; the next one is.
class EscapeProbe : public engine::Component {
public:
    int backKeys = 0;
    // Adds one for every frame in which Escape is seen going down by an ordinary component, so a
    // press the field keeps for itself leaves the count alone.
    void Update() override { backKeys += engine::Input::GetKeyDown(engine::Key::Escape); }
};

TEST_F(InputFieldTest, EscapeEndsTheEditWithoutBeingTheBackKey) {
    auto* probe = uiArea_->AddComponent<EscapeProbe>();
    Focus();
    Type("ok");
    Key(engine::Key::Escape);
    EXPECT_FALSE(field_->isFocused());
    EXPECT_EQ(ended_, std::vector<std::string>{"ok"});
    EXPECT_EQ(probe->backKeys, 0);
    // The field has lost focus by now, so this press reaches the probe.
    Key(engine::Key::Escape);
    EXPECT_EQ(probe->backKeys, 1);
    EXPECT_EQ(field_->text(), "ok");
}

TEST_F(EngineWidgetsTest, SystemLanguagePicksTheColumn) {
    engine::platform::SetLocaleOverride("en-US");
    sol::LocalizationManager::Instance().SetLanguageFromSystem();
    EXPECT_EQ(sol::LocalizationManager::Instance().GetText(2), "Cancel");
    engine::platform::SetLocaleOverride("zh-CN");
    sol::LocalizationManager::Instance().SetLanguageFromSystem();
    EXPECT_EQ(sol::LocalizationManager::Instance().GetText(2), "取消");
    // Without this the override would outlive the test and decide the language of later ones.
    engine::platform::SetLocaleOverride(std::nullopt);
}

}  // namespace
}  // namespace uitest
