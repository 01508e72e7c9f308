#pragma once
// The questionnaire (81047): one QuestionItem per chosen question, one TextToggleController per
// option; submit needs an answer to every question. The wait view (81048) says nothing is due.
#include <map>
#include <string>
#include <vector>

#include "config/rows/config_rows.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/toggle.h"
#include "ui/ui_base_view.h"

namespace sol {

class TextToggleController : public engine::Component {
public:
    bool isSingle = true;
    InvestigationModel option;
    void Init(const InvestigationModel& row, int clickNum);
    void ChangeToggleUi(bool on);
    engine::Toggle* toggle() const;
};

class QuestionItem : public engine::Component {
public:
    static constexpr float kOptionHeight = 130, kOptionGap = 20, kHeadHeight = 190;
    InvestigationModel question;
    // Builds the options under "Layout"; `changed` runs after every tap.
    void Init(const InvestigationModel& row, int index, std::function<void()> changed);
    int GetClickCount() const { return chosen_; }
    // The last chosen option in display order; none when nothing is chosen.
    std::optional<InvestigationModel> GetCurrentQuestionInfo() const;
    const std::vector<int>& OptionIds() const { return order_; }
    TextToggleController* Option(int id) const;

private:
    void ToggleClicked(int optionId, bool on);
    std::map<int, engine::Ref<TextToggleController>> options_;
    std::vector<int> order_;
    int chosen_ = 0;
    std::function<void()> changed_;
};

class UIInvestigationView : public UIBaseView {
public:
    bool Init() override;
    void OnOpening() override;
    void OnBackPressed() override { OnExitClick(); }
    void OnSubmitClick();
    void OnExitClick();
    bool FromSetting() const { return fromSetting_; }
    bool SubmitEnabled() const { return submitEnabled_; }
    const std::vector<engine::Ref<QuestionItem>>& Questions() const { return questions_; }

private:
    void CheckSubmitState();
    void SetSubmitLook(bool enabled);
    void ContinueAfterWin();
    std::vector<engine::Ref<QuestionItem>> questions_;
    bool fromSetting_ = true;
    bool submitEnabled_ = false;
};

class UIInvestigationWaitView : public UIBaseView {
public:
    bool Init() override;
    void OnOpening() override;
    void OnBackPressed() override { Close(); }
};

}  // namespace sol
