/*
 * Checks how text ids become shown strings: the choice of column by language, the undoing of table
 * escapes, the filling of numbered placeholders, and the components that put a text or picture on
 * a node. Tests add their own rows to the fixture's rows_ under high ids and read them through the
 * localization manager. Components get an id through SetI18N and look the text up again when the
 * language changes. Lookups that fail are judged by the fixture's log, which is cleared first so
 * that only the new lines count.
 */
#include "engine/scene/node.h"
#include "ui/localization/localization_base.h"
#include "ui/views/ui_message_box_view.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using sol::LocalizationManager;

class LocalizationTest : public UITest {
protected:
    LocalizationManager& lm() { return LocalizationManager::Instance(); }
};

TEST_F(LocalizationTest, TableEscapesAreUndone) {
    // The two last columns are the ones read for languages 40 and 10. In them a backslash followed
    // by m stands for a line break and ^ for a comma, so the third column comes out as a, line
    // break, b, comma, c.
    rows_[900001] = {900001, "", "a\\mb^c", "x^y\\m"};
    lm().SetLanguage(40);
    EXPECT_EQ(lm().GetText(900001), "a\nb,c");
    lm().SetLanguage(10);
    EXPECT_EQ(lm().GetText(900001), "x,y\n");
    EXPECT_EQ(LocalizationManager::Unescape("\\"), "\\");  // a lone backslash stays
}

TEST_F(LocalizationTest, LanguageChoosesTheColumn) {
    // Of the languages tried, 6 and 40 take the Chinese column and the others, 0 included, fall to
    // the English one.
    struct Case {
        int language;
        const char* text;
    } cases[] = {{6, "确定"}, {40, "确定"}, {41, "OK"}, {10, "OK"}, {22, "OK"}, {0, "OK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        lm().SetLanguage(c.language);
        EXPECT_EQ(lm().GetText(1), c.text);
    }
}

TEST_F(LocalizationTest, MissingIdLogsItsFatalLineAndEmptiesTheLabel) {
    engine::Node* n = engine::Node::Create("Label", uiArea_);
    auto* label = n->AddComponent<engine::Text>();
    auto* loc = n->AddComponent<sol::LocalizationText>();
    loc->SetI18N(3);
    EXPECT_EQ(label->text, "新游戏");
    // Drops what earlier steps logged, so the count of one fatal line below belongs to the missing
    // id alone.
    log_->lines.clear();
    loc->SetI18N(424242);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(log_->Fatals(sol::KPErrorDomain::KPErrorDomain_MultiLanguage), 1);
    EXPECT_TRUE(log_->Has("LanguageModel error: no ID: 424242."));
    // Id 0 is "no text": no lookup, no log.
    log_->lines.clear();
    EXPECT_EQ(lm().GetText(0), std::nullopt);
    EXPECT_TRUE(log_->lines.empty());
}

// The label does not exist yet when the component is added, so it cannot be looked up once at that
// moment and kept as missing. Setting the id also turns rich text on.
TEST_F(LocalizationTest, ComponentAddedBeforeItsLabelStillFillsIt) {
    engine::Node* n = engine::Node::Create("Label", uiArea_);
    auto* loc = n->AddComponent<sol::LocalizationRichText>();
    auto* label = n->AddComponent<engine::Text>();
    label->settings.richText = false;
    loc->SetI18N(2);
    EXPECT_EQ(label->text, "取消");
    EXPECT_TRUE(label->settings.richText);
}

TEST_F(LocalizationTest, LanguageChangeRefreshesTheTextsOfAShownView) {
    vm().Open("UIMessageBoxView",
              std::make_shared<sol::MessageBoxMsg>(102092, nullptr, -1, nullptr, -1, nullptr));
    auto* box = dynamic_cast<sol::UIMessageBoxView*>(vm().GetView("UIMessageBoxView"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text()->text, "登录奖励暂未开放");
    lm().SetLanguage(10);
    // No frame has run since SetLanguage, so the shown text is refreshed within that call.
    EXPECT_EQ(box->text()->text, "Login rewards are not open yet");
    vm().Close("UIMessageBoxView");
    // Gives the closing view time to be destroyed. Only then does the next language change show
    // that nothing still writes to its label.
    Seconds(0.5);
    lm().SetLanguage(40);  // the destroyed view's component is unsubscribed
}

TEST_F(LocalizationTest, RemoteTextsAreFilledAsTemplatesOnly) {
    // Two arguments are given, so {2} has no value and stays as written, as do names, empty braces
    // and an unclosed brace. In {{0}} only the inner {0} is filled, which gives {3}. Percent signs
    // mean nothing here.
    struct Case {
        const char* text;
        const char* filled;
    } cases[] = {
        {"{0} of {1}", "3 of 7"}, {"%s%n%d {0}", "%s%n%d 3"}, {"{2} {x} {} {0", "{2} {x} {} {0"},
        {"{{0}}", "{3}"},         {"{1}{0}", "73"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalizationManager::FillText(c.text, {"3", "7"}), c.filled) << c.text;
    // An argument is never read as a template itself.
    EXPECT_EQ(LocalizationManager::FillText("{0}", {"{0}{1}"}), "{0}{1}");
}

// Three paths fail for different reasons: one climbs out of the package, one names a file that is
// not an image, one names an image that does not exist. Each leaves the texture null and logs
// exactly one fatal line.
TEST_F(LocalizationTest, ImagePathMustNameAPackagedImage) {
    rows_[900010] = {900010, "", "../../etc/passwd.png", ""};
    rows_[900011] = {900011, "", "ui/views/UIMessageBoxView.prefab", ""};
    rows_[900012] = {900012, "", "ui/missing.png", ""};
    engine::Node* n = engine::Node::Create("Pic", uiArea_);
    n->AddComponent<engine::RawImage>();
    auto* loc = n->AddComponent<sol::LocalizationImage>();
    for (int id : {900010, 900011, 900012}) {
        log_->lines.clear();
        loc->SetI18N(id);
        EXPECT_EQ(n->GetComponent<engine::RawImage>()->texture, nullptr) << id;
        EXPECT_EQ(log_->Fatals(sol::KPErrorDomain::KPErrorDomain_MultiLanguage), 1) << id;
    }
}

}  // namespace
}  // namespace uitest
