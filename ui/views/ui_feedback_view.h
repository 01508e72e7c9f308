#pragma once
// The feedback form (81036), built from the feedback table: each question's title, its choices
// in a new random order at every opening, and its free-text fields, then the submit button. The
// answers leave as the arguments of one event. Opened from the settings screen, or after a rate
// prompt with fewer than five stars: then closing or submitting finishes the end of the game.
#include <string>
#include <vector>

#include "config/rows/config_rows.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "ui/ui_base_view.h"
#include "ui/ui_hooks.h"

namespace sol {

class QuestionChoice : public engine::Component {
public:
    FeedbackModel choiceModel;
};

class QuestionInputField : public engine::Component {
public:
    FeedbackModel inputFieldModel;
};

class UIFeedbackView : public UIBaseView {
public:
    static constexpr float kFirstGap = 33, kGap = 55, kTitleGap = 55;

    // The question a choice or field row belongs to: its id is the question's id and "_" and more.
    static bool BelongsTo(const std::string& rowId, const std::string& questionId);

    bool Init() override;
    void OnOpening() override;
    void OnClosed() override;
    void OnBackPressed() override { OnCloseClick(); }
    void OnCloseClick();
    void OnSubmitClick();
    // The answers as they would be sent now.
    EventParams CollectAnswers() const;
    bool FromSetting() const { return fromSetting_; }
    const std::vector<engine::Ref<engine::Node>>& Choices() const { return choices_; }
    const std::vector<engine::Ref<engine::Node>>& Fields() const { return fields_; }

private:
    void BuildForm();
    void Finish();
    bool fromSetting_ = true;
    std::vector<engine::Ref<engine::Node>> titles_, choices_, fields_;
    float offset_ = 0;
    float bgHeight_ = 0, closeY_ = 0;
    bool measured_ = false;
};

}  // namespace sol
