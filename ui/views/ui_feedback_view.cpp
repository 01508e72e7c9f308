/*
 * Builds the feedback form from table rows at each opening, reads the answers back from the built
 * nodes and removes those nodes on closing. OnOpening() settles where the form was opened from and
 * calls BuildForm(), which stacks titles, choices and fields by a running offset and then fits the
 * panel around them. CollectAnswers() relies on the row copies stored on the items, so it has to
 * run while they exist. OnClosed() must destroy the items, because BuildForm() merely forgets its
 * lists.
 */
#include "ui/views/ui_feedback_view.h"

#include <algorithm>
#include <map>

#include "config/quillon/kp_quillon.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/game/string_parse_utils.h"
#include "foundation/log/kp_log.h"
#include "ui/app_actions_helper.h"
#include "ui/localization/localization_base.h"
#include "ui/ui_view_manager.h"
#include "ui/widgets/ui_widgets.h"

namespace sol {
namespace {

engine::Button* ButtonAt(engine::Node* root, const char* path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<engine::Button>() : nullptr;
}

void SetTextId(engine::Node* n, int id) {
    if (!n) return;
    if (auto* l = n->GetComponent<LocalizationText>()) l->SetI18N(id);
}

// Null when the templates node, the named template or its UIItemTemplate is missing; callers must
// test the result before placing it.
engine::Node* Make(engine::Node* templates, const char* name, engine::Node* parent) {
    engine::Node* t = templates ? templates->Find(name) : nullptr;
    auto* item = t ? t->GetComponent<UIItemTemplate>() : nullptr;
    return item ? item->Instantiate(parent, UIViewManager::Instance().prefabContext()) : nullptr;
}

// Top-down placement inside `content`: the item's top sits `gap` below the running offset.
void Place(engine::Node* item, float& offset, float gap) {
    item->rect().anchorMin = {0.5f, 1};
    item->rect().anchorMax = {0.5f, 1};
    item->rect().pivot = {0.5f, 1};
    item->rect().anchoredPosition.y = -(offset + gap);
    // Leaves the offset at the item's bottom edge. With offset 100, gap 55 and a height of 80, y
    // becomes -155 and the new offset is 80 + 155 = 235. The height must be final before this
    // call.
    offset = item->rect().sizeDelta.y - item->rect().anchoredPosition.y;
}

engine::Toggle* ToggleOf(engine::Node* choice) {
    engine::Node* n = choice ? choice->Find("Toggle/CheckBg") : nullptr;
    return n ? n->GetComponent<engine::Toggle>() : nullptr;
}

}  // namespace

// "1_2" belongs to "1". "12_1" does not, because the character after the prefix must be "_", and
// neither does "1_", which has nothing after it.
bool UIFeedbackView::BelongsTo(const std::string& rowId, const std::string& questionId) {
    return rowId.size() > questionId.size() + 1 && rowId.compare(0, questionId.size(), questionId) == 0 &&
           rowId[questionId.size()] == '_';
}

bool UIFeedbackView::Init() {
    if (!UIBaseView::Init()) return false;
    engine::Ref<UIFeedbackView> self(this);
    if (auto* b = ButtonAt(node(), "Bg/closeFeedback"))
        b->AddListener([self] {
            if (auto* v = self.get()) v->OnCloseClick();
        });
    if (auto* b = ButtonAt(node(), "Bg/content/submitFeedback"))
        b->AddListener([self] {
            if (auto* v = self.get()) v->OnSubmitClick();
        });
    return true;
}

void UIFeedbackView::OnOpening() {
    UIBaseView::OnOpening();
    if (auto* from = MsgAs<FromMsg>()) {
        fromSetting_ = from->fromPage == OpenFromPage::Setting;
    } else {
        // Without the message the form counts as opened from the settings, so closing it does not
        // invoke the rate-finished callback.
        fromSetting_ = true;
        KPLog::LogFatal(7, "msg 传递错误，UIFeedbackView");
    }
    UIHooks::Get().Log("FeedbackViewed", {{"from_setting", StringParseUtils::BoolToYN(fromSetting_)}});
    BuildForm();
}

void UIFeedbackView::BuildForm() {
    titles_.clear();
    choices_.clear();
    fields_.clear();
    offset_ = 0;
    engine::Node* bg = node()->Find("Bg");
    engine::Node* content = node()->Find("Bg/content");
    engine::Node* templates = node()->Find("Templates");
    engine::Node* submit = node()->Find("Bg/content/submitFeedback");
    engine::Node* close = node()->Find("Bg/closeFeedback");
    if (!bg || !content || !submit) return;
    // Taken once, before the first layout changes the panel. Later openings find the panel already
    // resized, and measuring again would shift the close button from a wrong base.
    if (!measured_) {
        measured_ = true;
        bgHeight_ = bg->rect().sizeDelta.y;
        closeY_ = close ? close->rect().anchoredPosition.y : 0;
    }
    std::vector<FeedbackModel> questions, options, inputs;
    for (auto& row : KPQuillon::GetTableList<FeedbackModel>()) {
        if (row.type == 1) questions.push_back(row);
        else if (row.type == 2) options.push_back(row);
        else if (row.type == 3) inputs.push_back(row);
        else
            KPLog::LogWarning("feedback: row " + row.id + " has the unknown type " +
                              std::to_string(row.type));
    }
    auto byId = [](const FeedbackModel& a, const FeedbackModel& b) { return a.id < b.id; };
    // Ids sort as text; this order fixes the sequence of the questions and of the fields under
    // them.
    std::sort(questions.begin(), questions.end(), byId);
    std::sort(options.begin(), options.end(), byId);
    std::sort(inputs.begin(), inputs.end(), byId);
    StringParseUtils::ShuffleList(options);
    // This pass only reports. Rows without a question drop out below because no question's loop
    // picks them up.
    for (const auto* rows : {&options, &inputs})
        for (const auto& row : *rows) {
            const bool owned = std::any_of(questions.begin(), questions.end(),
                                           [&](const FeedbackModel& q) { return BelongsTo(row.id, q.id); });
            if (!owned)
                KPLog::LogWarning("feedback: row " + row.id + " belongs to no question and is left out");
        }
    // Read after the shuffle, so it names the choice in front at this opening. That item gets
    // kFirstGap, the other choices kGap.
    const std::string firstChoice = options.empty() ? std::string() : options.front().id;
    for (const auto& q : questions) {
        if (engine::Node* title = Make(templates, "questionTitle", content)) {
            SetTextId(title, q.content);
            Place(title, offset_, kTitleGap);
            titles_.emplace_back(title);
        }
        for (const auto& row : options) {
            if (!BelongsTo(row.id, q.id)) continue;
            engine::Node* choice = Make(templates, "questionChoice", content);
            // The template is the same for each choice, so once it fails the rest of this
            // question's choices are given up; its fields are still tried.
            if (!choice) break;
            choice->SetName("choice_" + row.id);
            engine::Node* label = choice->Find("Text");
            SetTextId(label, row.content);
            // The copy on the item is what lets CollectAnswers() name the answer by its row id.
            if (auto* qc = choice->GetComponent<QuestionChoice>()) qc->choiceModel = row;
            if (auto* scope = choice->GetComponent<ClickScopeHelper>())
                scope->Init(choice->Find("Toggle/CheckBg"));
            // A long text grows its item.
            auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
            // Must come after the text is set and before Place(), which takes the item's height
            // into the offset. A preferred height of 150 asks for 190; a taller item keeps its
            // size.
            if (text) {
                const float preferred = text->PreferredSize().y + 40;
                if (preferred > choice->rect().sizeDelta.y) choice->rect().sizeDelta.y = preferred;
            }
            Place(choice, offset_, row.id == firstChoice ? kFirstGap : kGap);
            choices_.emplace_back(choice);
        }
        for (const auto& row : inputs) {
            if (!BelongsTo(row.id, q.id)) continue;
            engine::Node* field = Make(templates, "questionInputField", content);
            if (!field) break;
            field->SetName("field_" + row.id);
            SetTextId(field->Find("Placeholder"), row.content);
            if (auto* qf = field->GetComponent<QuestionInputField>()) qf->inputFieldModel = row;
            Place(field, offset_, kFirstGap);
            fields_.emplace_back(field);
        }
    }
    // The submit button is part of the page and is only moved. Its position is set outright, so
    // repeated openings do not add up.
    Place(submit, offset_, kFirstGap);
    content->rect().sizeDelta.y = offset_;
    // The panel spans the content's distance from its anchor, the content and a margin of 40:
    // offset 900 with the content at y -120 gives 1060.
    const float height = offset_ - content->rect().anchoredPosition.y + 40;
    bg->rect().sizeDelta.y = height;
    // The button moves by half the panel's growth, counted from the first measurement: a panel
    // grown from 1000 to 1400 puts it 200 above closeY_.
    if (close) close->rect().anchoredPosition.y = closeY_ + (height - bgHeight_) * 0.5f;
}

// Each choice is reported, chosen or not, and one without a toggle counts as not chosen. Text
// fields are reported only when something was typed.
EventParams UIFeedbackView::CollectAnswers() const {
    EventParams answers;
    for (const auto& ref : choices_) {
        engine::Node* choice = ref.get();
        auto* qc = choice ? choice->GetComponent<QuestionChoice>() : nullptr;
        if (!qc) continue;
        auto* toggle = ToggleOf(choice);
        answers.emplace_back("answer_id_" + qc->choiceModel.id,
                             StringParseUtils::BoolToYN(toggle && toggle->isOn()));
    }
    for (const auto& ref : fields_) {
        engine::Node* field = ref.get();
        auto* qf = field ? field->GetComponent<QuestionInputField>() : nullptr;
        auto* input = field ? field->GetComponent<engine::InputField>() : nullptr;
        if (qf && input && !input->text().empty())
            answers.emplace_back("feedback_text_" + qf->inputFieldModel.id, input->text());
    }
    return answers;
}

void UIFeedbackView::OnCloseClick() {
    UIHooks::Get().Log("FeedbackCloseClicked");
    if (!fromSetting_) ui::AppActionsHelper::Instance().InvokeRateFinishedCallback();
    Close();
}

void UIFeedbackView::OnSubmitClick() {
    EventParams params{{"from_setting", StringParseUtils::BoolToYN(fromSetting_)}};
    // The answers are gathered before Close(), since OnClosed() destroys the nodes they are read
    // from.
    for (auto& answer : CollectAnswers()) params.push_back(std::move(answer));
    UIHooks::Get().Log("FeedbackSubmitClicked", params);
    Close();
    if (!fromSetting_) ui::AppActionsHelper::Instance().InvokeRateFinishedCallback();
}

// The destroyed items are the ones BuildForm() made; the submit button is in none of the lists and
// stays for the next opening.
void UIFeedbackView::OnClosed() {
    UIBaseView::OnClosed();
    for (auto* list : {&titles_, &choices_, &fields_}) {
        for (auto& ref : *list)
            if (engine::Node* n = ref.get()) engine::Destroy(n);
        list->clear();
    }
}

}  // namespace sol
