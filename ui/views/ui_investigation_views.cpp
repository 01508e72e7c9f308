/*
 * Builds a questionnaire from table rows and logs what the player chose.
 * UIInvestigationView::OnOpening makes a QuestionItem per row, which in turn makes a
 * TextToggleController per option. A tap travels from the toggle's listener to ToggleClicked,
 * which updates count and look, then through the `changed` callback to CheckSubmitState, which
 * decides whether submit is unlocked. How submit and exit end depends on fromSetting_, fixed at
 * opening: without it ContinueAfterWin reports the finish to the controller before the view
 * closes, with it submit hands over to the wait view and exit just closes.
 */
#include "ui/views/ui_investigation_views.h"

#include <algorithm>
#include <cstdlib>

#include "config/quillon/kp_quillon.h"
#include "core/player/user_behaviour_counters.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "foundation/game/string_parse_utils.h"
#include "foundation/log/kp_log.h"
#include "ui/investigation_controller.h"
#include "ui/localization/localization_base.h"
#include "ui/ui_hooks.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"
#include "ui/widgets/ui_widgets.h"

namespace sol {
namespace {

// Instantiates the UIItemTemplate found at templatePath below root and puts the result under
// parent. A missing root, path or component gives null, so callers test the result before using
// it.
engine::Node* Make(engine::Node* root, const char* templatePath, engine::Node* parent) {
    engine::Node* t = root ? root->Find(templatePath) : nullptr;
    auto* item = t ? t->GetComponent<UIItemTemplate>() : nullptr;
    return item ? item->Instantiate(parent, UIViewManager::Instance().prefabContext()) : nullptr;
}

// A path that leads to no button is skipped silently, so a view's Init still succeeds without that
// control.
void BindButton(engine::Node* root, const char* path, std::function<void()> f) {
    engine::Node* n = root ? root->Find(path) : nullptr;
    if (auto* b = n ? n->GetComponent<engine::Button>() : nullptr) b->AddListener(std::move(f));
}

// Linear search returning a copy, so the result does not depend on the life of `rows`. With
// duplicate ids the first row wins.
std::optional<InvestigationModel> RowById(const std::vector<InvestigationModel>& rows, int id) {
    for (const auto& r : rows)
        if (r.id == id) return r;
    return std::nullopt;
}

}  // namespace

// ---- one option --------------------------------------------------------------------------------

engine::Toggle* TextToggleController::toggle() const {
    // Looked up anew on each call; null when the node or its component is absent, which callers
    // check.
    engine::Node* n = node()->Find("Toggle");
    return n ? n->GetComponent<engine::Toggle>() : nullptr;
}

// Keeps its own copy of the row because GetCurrentQuestionInfo hands it out as the answer.
// isSingle must be set before ChangeToggleUi runs, which picks the round or the square mark by it.
void TextToggleController::Init(const InvestigationModel& row, int clickNum) {
    option = row;
    isSingle = clickNum == 1;
    if (engine::Node* label = node()->Find("Toggle/Label"))
        if (auto* l = label->GetComponent<LocalizationText>()) l->SetI18N(row.languageId);
    ChangeToggleUi(false);
    if (auto* scope = node()->Find("ClickScope")
                          ? node()->Find("ClickScope")->GetComponent<ClickScopeHelper>()
                          : nullptr)
        scope->Init(node()->Find("Toggle"));
}

void TextToggleController::ChangeToggleUi(bool on) {
    // One choice shows a round mark, several a square one; a chosen option is filled.
    engine::Node* bg = node()->Find("Toggle/Background");
    auto* img = bg ? bg->GetComponent<engine::Image>() : nullptr;
    // Without a background image nothing changes, the mark included.
    if (!img) return;
    img->color = on ? engine::Color::FromRGBA8(74, 170, 84) : engine::Color::FromRGBA8(214, 218, 224);
    if (engine::Node* mark = node()->Find(isSingle ? "Toggle/Background/Single" : "Toggle/Background/Multi"))
        mark->SetActive(on);
}

// ---- one question ------------------------------------------------------------------------------

void QuestionItem::Init(const InvestigationModel& row, int index, std::function<void()> changed) {
    // The copy is needed after Init: ToggleClicked reads clickNum from it and OnSubmitClick reads
    // its id.
    question = row;
    changed_ = std::move(changed);
    // `index` counts from zero, so the first question shows "1.".
    if (engine::Node* num = node()->Find("Num"))
        if (auto* t = num->GetComponent<engine::Text>()) t->SetText(std::to_string(index + 1) + ".");
    if (engine::Node* title = node()->Find("Title"))
        if (auto* l = title->GetComponent<LocalizationText>()) l->SetI18N(row.languageId);
    // Splits the option list at '|'. The loop condition allows start == size, so a list ending in
    // a bar yields one last empty part, and an empty list a single empty part; both are dropped
    // below.
    std::vector<int> ids;
    std::string list = row.optionId;
    size_t start = 0;
    while (start <= list.size()) {
        size_t bar = list.find('|', start);
        std::string part = list.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        char* end = nullptr;
        long id = std::strtol(part.c_str(), &end, 10);
        // An id counts only if the whole part is a number: "12|x|15" gives 12 and 15, and "12a" is
        // dropped because strtol stops before its end.
        if (!part.empty() && end && *end == '\0') ids.push_back(static_cast<int>(id));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // Shuffling has to come before the options are built, because their slots and order_ follow
    // the order of `ids`.
    if (row.orderType == 1 && ids.size() > 1) StringParseUtils::ShuffleList(ids);
    engine::Node* layout = node()->Find("Layout");
    // Options live in the same table as the questions; an option id without a row is passed over.
    const auto rows = KPQuillon::GetTableList<InvestigationModel>();
    // Any optionDisNum other than 1 gives the two-column layout.
    const bool two = row.optionDisNum != 1;
    const float width = layout ? layout->rect().sizeDelta.x : 900;
    for (int id : ids) {
        auto option = RowById(rows, id);
        if (!option) continue;
        // Type 0 is the one kind of option built here; another type is logged and skipped, and the
        // remaining options still appear.
        if (option->type != 0) {
            KPLog::LogFatal(-2, "Question item type类型不对， type: " + std::to_string(option->type));
            continue;
        }
        engine::Node* n = Make(node(), "Templates/textToggle", layout);
        auto* c = n ? n->GetComponent<TextToggleController>() : nullptr;
        if (!c) continue;
        n->SetName("option_" + std::to_string(id));
        // The slot is the number of options already built, not the position in `ids`, so skipped
        // ids leave no holes.
        const int slot = static_cast<int>(order_.size());
        // Two columns share the width less one gap. With the fallback width of 900 each option is
        // (900 - 20) / 2 = 440 wide, and slot 3 lands in the right column of the second line at x
        // = 460, y = -150.
        const float w = two ? (width - kOptionGap) / 2 : width;
        n->rect().anchorMin = n->rect().anchorMax = {0, 1};
        n->rect().pivot = {0, 1};
        n->rect().sizeDelta = {w, kOptionHeight};
        n->rect().anchoredPosition = {two ? (slot % 2) * (w + kOptionGap) : 0.f,
                                      -(two ? slot / 2 : slot) * (kOptionHeight + kOptionGap)};
        c->Init(*option, row.clickNum);
        if (auto* t = c->toggle()) {
            // The listener holds a Ref and tests it on each tap, and takes `id` by value because
            // the loop variable is gone by then.
            engine::Ref<QuestionItem> self(this);
            t->AddListener([self, id](bool on) {
                if (auto* q = self.get()) q->ToggleClicked(id, on);
            });
        }
        options_[id] = c;
        order_.push_back(id);
    }
    // Rounds up so that an odd last option still gets a line: three options in two columns make (3
    // + 1) / 2 = 2 lines, 2 * 150 = 300 high, and the question becomes 190 + 300 + 20 = 510 high.
    const int lines = two ? (static_cast<int>(order_.size()) + 1) / 2 : static_cast<int>(order_.size());
    const float optionsHeight = lines * (kOptionHeight + kOptionGap);
    if (layout) layout->rect().sizeDelta.y = optionsHeight;
    node()->rect().sizeDelta.y = kHeadHeight + optionsHeight + 20;
}

TextToggleController* QuestionItem::Option(int id) const {
    // Uses find rather than operator[], which would insert an empty entry for an unknown id.
    auto it = options_.find(id);
    return it == options_.end() ? nullptr : it->second.get();
}

// Keeps the running count, redraws the tapped option, then locks or unlocks the whole question.
// `changed_` comes last so that CheckSubmitState sees the new count.
void QuestionItem::ToggleClicked(int optionId, bool on) {
    chosen_ += on ? 1 : -1;
    // The count never drops below zero, even if an "off" arrives without a matching "on".
    chosen_ = std::max(chosen_, 0);
    if (auto* c = Option(optionId)) c->ChangeToggleUi(on);
    // A clickNum of zero or less is treated as one, otherwise no option could be chosen.
    const int most = std::max(question.clickNum, 1);
    for (int id : order_) {
        auto* c = Option(id);
        auto* t = c ? c->toggle() : nullptr;
        if (!t) continue;
        // At the limit the unchosen options lock, while chosen ones stay tappable so that a choice
        // can be taken back. With clickNum 2, the second choice locks the rest and undoing either
        // one unlocks them.
        t->interactable = chosen_ < most || t->isOn();
    }
    if (changed_) changed_();
}

// Walks order_, so after a shuffle "last" means last on screen, not in the table. With 12, 15 and
// 18 shown and the first two chosen, the answer is 15; a question with several choices therefore
// reports one.
std::optional<InvestigationModel> QuestionItem::GetCurrentQuestionInfo() const {
    std::optional<InvestigationModel> last;
    for (int id : order_) {
        auto* c = Option(id);
        auto* t = c ? c->toggle() : nullptr;
        if (t && t->isOn()) last = c->option;
    }
    return last;
}

// ---- the questionnaire -------------------------------------------------------------------------

bool UIInvestigationView::Init() {
    if (!UIBaseView::Init()) return false;
    engine::Ref<UIInvestigationView> self(this);
    BindButton(node(), "Bg/exitButton", [self] {
        if (auto* v = self.get()) v->OnExitClick();
    });
    BindButton(node(), "Bg/submitButton", [self] {
        if (auto* v = self.get()) v->OnSubmitClick();
    });
    return true;
}

void UIInvestigationView::OnOpening() {
    UIBaseView::OnOpening();
    UserBehaviourCounters::SetInMainPage(0);
    UIHooks::Get().Log("PageShow", {{"page", "investigation"}});
    auto* msg = MsgAs<SingleValueEventData>();
    if (!msg) KPLog::LogFatal(7, "msg 传递错误，UIInvestigationView");
    // A missing message counts as an opening from the settings, so leaving the view then does not
    // touch the game flow.
    fromSetting_ = !msg || msg->fromPage == static_cast<int>(InvestigationController::FromPage::Setting);
    auto& ctrl = InvestigationController::Instance();
    // Counts openings from the settings; OnSubmitClick later sends this number as submit_num.
    if (fromSetting_) ctrl.SetInvestigationClickCount(ctrl.GetInvestigationClickCount() + 1);
    UIHooks::Get().Log("GoIntoInvestigationFromSetting", {{"from_setting", fromSetting_ ? "True" : "False"}});
    // Nothing is answered yet, so submit starts locked at each opening.
    SetSubmitLook(false);
    // The view can open again, so the question nodes of the previous opening are destroyed before
    // new ones are built.
    for (auto& q : questions_)
        if (auto* item = q.get()) engine::Destroy(item->node());
    questions_.clear();
    std::vector<InvestigationModel> rows = ctrl.GetCurrentInvestigationModel();
    // Shuffles a local list, before numbering, so the shown numbers still run from 1 upwards. The
    // default of 0 keeps the controller's order.
    if (KPQuillon::GameConfigIntValue("investigation_question_order", 0) == 1)
        StringParseUtils::ShuffleList(rows);
    engine::Node* content = node()->Find("Bg/Scroll View/Viewport/Content");
    engine::Ref<UIInvestigationView> self(this);
    for (size_t i = 0; i < rows.size(); ++i) {
        engine::Node* n = Make(node(), "Templates/question", content);
        auto* item = n ? n->GetComponent<QuestionItem>() : nullptr;
        // The template is the same for each row, so one failure ends the building; the questions
        // made so far remain.
        if (!item) break;
        n->SetName("question_" + std::to_string(rows[i].id));
        item->Init(rows[i], static_cast<int>(i), [self] {
            if (auto* v = self.get()) v->CheckSubmitState();
        });
        questions_.emplace_back(item);
    }
    if (engine::Node* sv = node()->Find("Bg/Scroll View"))
        if (auto* s = sv->GetComponent<engine::ScrollRect>()) s->SetVerticalNormalizedPosition(1);
}

void UIInvestigationView::SetSubmitLook(bool enabled) {
    // Stored before any node lookup, because OnSubmitClick relies on this flag even when the
    // button node is missing.
    submitEnabled_ = enabled;
    engine::Node* submit = node()->Find("Bg/submitButton");
    if (!submit) return;
    if (auto* b = submit->GetComponent<engine::Button>()) b->interactable = enabled;
    if (auto* img = submit->GetComponent<engine::Image>())
        img->color = engine::Color{1, 1, 1, enabled ? 1.f : 0.2f};
    if (engine::Node* shadow = node()->Find("Bg/buttonShadowImage")) shadow->SetActive(enabled);
    if (engine::Node* t = submit->Find("Text"))
        if (auto* text = t->GetComponent<engine::Text>())
            text->color = engine::Color{1, 1, 1, enabled ? 0.8f : 0.3f};
}

void UIInvestigationView::CheckSubmitState() {
    // An empty questionnaire cannot be submitted; a question whose component is gone also blocks
    // it.
    bool all = !questions_.empty();
    for (const auto& q : questions_)
        if (auto* item = q.get(); !item || item->GetClickCount() <= 0) all = false;
    SetSubmitLook(all);
}

void UIInvestigationView::ContinueAfterWin() {
    auto& ctrl = InvestigationController::Instance();
    // A missing next game type is logged, but the finish is still reported to the controller.
    if (ctrl.NextGameType() == NewGameMode::None)
        KPLog::LogFatal(7, "UInvestigationView ClickSubmit(), gameModeType error: 0");
    ctrl.OnInvestigationFinish();
}

void UIInvestigationView::OnSubmitClick() {
    // Guards direct calls too, since the method is public and the button's own lock covers taps
    // alone.
    if (!submitEnabled_) return;
    auto& ctrl = InvestigationController::Instance();
    EventParams params;
    // Answers are gathered apart so that the log lists the question ids first and the answer ids
    // after them.
    std::vector<std::pair<std::string, std::string>> answers;
    for (const auto& q : questions_) {
        auto* item = q.get();
        if (!item) continue;
        const std::string qid = std::to_string(item->question.id);
        params.emplace_back("question_id_" + qid, qid);
        if (auto answer = item->GetCurrentQuestionInfo()) {
            const std::string aid = std::to_string(answer->id);
            answers.emplace_back("answer_id_" + aid, aid);
            // Marks the question as answered in the saved preferences; one without an answer is
            // left unmarked.
            GamePrefsStore::SetInvestigationQuestionClicked(item->question.id);
        }
    }
    for (auto& a : answers) params.push_back(std::move(a));
    params.emplace_back("question_num", std::to_string(questions_.size()));
    params.emplace_back("submit_num", std::to_string(ctrl.GetInvestigationClickCount()));
    params.emplace_back("cancelled", "False");
    // The date is saved on submit, not on exit, so a cancelled questionnaire leaves it as it was.
    GamePrefsStore::SetInvestigationDate(InvestigationController::Today());
    UIHooks::Get().Log("InvestigationSubmitClick", params);
    if (fromSetting_) {
        // The wait view closes this one when it opens; without it this one closes by itself.
        engine::Ref<UIInvestigationView> self(this);
        auto failed = [self] {
            if (auto* v = self.get()) v->Close();
        };
        if (!UIViewManager::Instance().OpenOrFail("UIInvestigationWaitView", GetMsg(), failed)) failed();
        return;
    }
    ContinueAfterWin();
    Close();
}

void UIInvestigationView::OnExitClick() {
    // Exit and the back key share this path. Outside the settings the game flow is waiting for the
    // finish call, so leaving without answers must make it as well.
    if (!fromSetting_) ContinueAfterWin();
    UIHooks::Get().Log("InvestigationSubmitClick", {{"cancelled", "True"}});
    Close();
}

// ---- nothing due -------------------------------------------------------------------------------

bool UIInvestigationWaitView::Init() { return UIBaseView::Init(); }

void UIInvestigationWaitView::OnOpening() {
    UIBaseView::OnOpening();
    engine::Ref<UIInvestigationWaitView> self(this);
    BindButton(node(), "Bg/ExitButton", [self] {
        if (auto* v = self.get()) v->Close();
    });
    UIViewManager& vm = UIViewManager::Instance();
    // Closes the questionnaire that led here. The wait view can also open by itself, hence the
    // test that the other view is loaded and still open.
    if (vm.IsLoaded("UIInvestigationView") && !vm.IsClosed("UIInvestigationView"))
        vm.Close("UIInvestigationView");
}

}  // namespace sol
