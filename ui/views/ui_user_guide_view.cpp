/*
 * Drives the guide's pager from its buttons and keeps the dots, the Prev button and the visible
 * pages in step with it. Update polls the pager instead of waiting to be told, so a page change is
 * drawn the same way whatever caused it. shownPage_ holds the last page drawn and limits ShowPage
 * to real changes. OnOpened stamps the time from which OnClosed works out how long the guide was
 * read.
 */
#include "ui/views/ui_user_guide_view.h"

#include <cstdlib>
#include <string>

#include "core/player/user_behaviour_counters.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "foundation/time/kpf_time_utils.h"
#include "ui/table_prompt_queue.h"
#include "ui/ui_hooks.h"
#include "ui/ui_message.h"
#include "ui/widgets/ui_widgets.h"

namespace sol {

bool UIUserGuideView::Init() {
    if (!UIBaseView::Init()) return false;
    engine::Node* p = node()->Find(kPager);
    pager_ = p ? p->GetComponent<CustomViewPager>() : nullptr;
    engine::Ref<UIUserGuideView> self(this);
    // A path without a node or button is passed over, so Init still succeeds and only that control
    // stays dead.
    auto bind = [&](const char* path, void (UIUserGuideView::*f)()) {
        engine::Node* n = node()->Find(path);
        if (auto* b = n ? n->GetComponent<engine::Button>() : nullptr)
            b->AddListener([self, f] {
                if (auto* v = self.get()) (v->*f)();
            });
    };
    bind("Panel/closeButton", &UIUserGuideView::OnBackPressed);
    bind("Panel/Prev", &UIUserGuideView::OnPrevClick);
    bind("Panel/Next", &UIUserGuideView::OnNextClick);
    return true;
}

void UIUserGuideView::OnOpened() {
    UIBaseView::OnOpened();
    UserBehaviourCounters::SetInMainPage(0);
    UIHooks::Get().Log("PageShow", {{"page", "onboarding"}});
    openedAtMs_ = KPFTimeUtils::GetCurrentTimestamp().value;
}

void UIUserGuideView::OnClosed() {
    // Goes back to the first page without a glide, so the view does not reopen where the reader
    // left it.
    if (auto* p = pager_.get()) p->SetPage(0, false);
    UIBaseView::OnClosed();
    auto* msg = MsgAs<ViewParamSingleValue>();
    // With no message, or any value but 0, nothing is reported and the prompt queue is left alone.
    // A reading of 12900 ms is logged as 12.
    if (msg && msg->value == 0) {
        const int64_t seconds = GuideSeconds(KPFTimeUtils::GetCurrentTimestamp().value - openedAtMs_);
        UIHooks::Get().Log("NewGuidanceViewed", {{"time", std::to_string(seconds)}});
        TablePromptQueue::Instance().ShowNextPrompt();
    }
}

void UIUserGuideView::OnPrevClick() {
    if (auto* p = pager_.get()) p->SetPage(p->CurrentPage() - 1, true);
}

void UIUserGuideView::OnNextClick() {
    auto* p = pager_.get();
    if (!p) return;
    // Next closes the guide on the last page: with 5 pages that is index 4.
    if (p->CurrentPage() >= p->pageCount - 1) {
        Close();
        return;
    }
    p->SetPage(p->CurrentPage() + 1, true);
}

void UIUserGuideView::Update() {
    UIBaseView::Update();
    auto* p = pager_.get();
    if (!p) return;
    // During a glide the dots follow the destination. The target runs from 0 to 1 over the pages
    // and adding 0.5 rounds it: with 5 pages 0.75 gives 3.5, hence page 3.
    const int page =
        p->isMoving() ? static_cast<int>(p->target() * (p->pageCount - 1) + 0.5f) : p->CurrentPage();
    // shownPage_ starts at -1, so the first Update with a pager always draws the dots.
    if (page != shownPage_) ShowPage(page);
    // The pages are not clipped by the pager: at rest only the current one shows, while it glides
    // the neighbours come along.
    if (engine::Node* content = node()->Find(std::string(kPager) + "/Viewport/Content")) {
        const int current = p->CurrentPage();
        for (int i = 0; i < content->childCount(); ++i) {
            // The destination is included even when it is no neighbour: gliding from page 0 to 3
            // shows 0, 1 and 3.
            const bool shown = p->isMoving() ? std::abs(i - current) <= 1 || i == page : i == current;
            if (content->GetChild(i)->activeSelf() != shown) content->GetChild(i)->SetActive(shown);
        }
    }
}

void UIUserGuideView::ShowPage(int page) {
    shownPage_ = page;
    engine::Node* dots = node()->Find("Panel/Dots");
    if (dots) {
        for (int i = 0; i < static_cast<int>(dots->childCount()); ++i) {
            if (auto* img = dots->GetChild(i)->GetComponent<engine::Image>())
                img->color = i == page ? engine::Color::FromRGBA8(28, 122, 214)
                                       : engine::Color::FromRGBA8(180, 186, 194);
        }
    }
    if (engine::Node* prev = node()->Find("Panel/Prev")) prev->SetActive(page > 0);
}

}  // namespace sol
