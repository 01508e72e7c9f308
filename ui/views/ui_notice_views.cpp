/*
 * Drives two notices. The what's new view finds the row of the installed version, turns it into
 * title and text pairs and adds an entry to the scroll list for each. The update tip has fixed
 * content and two buttons. Both record that they were seen in OnOpened, not on a tap, so the way
 * the player leaves them makes no difference to that record.
 */
#include "ui/views/ui_notice_views.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "foundation/game/app_actions_helper.h"
#include "ui/localization/localization_base.h"
#include "ui/localization/localization_manager.h"
#include "ui/ui_hooks.h"
#include "ui/ui_view_manager.h"
#include "ui/update_version_mgr.h"
#include "ui/widgets/ui_widgets.h"

namespace sol {
namespace {

engine::Button* ButtonAt(engine::Node* root, const char* path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<engine::Button>() : nullptr;
}

// A label of an entry gets the text of `id` (kept current by its localisation component).
void SetLabel(engine::Node* item, const char* path, int id) {
    engine::Node* n = item->Find(path);
    // An id of zero or less means no text, and the template's own label stays.
    if (!n || id <= 0) return;
    if (auto* l = n->GetComponent<LocalizationText>()) {
        l->SetI18N(id);
    } else if (auto* t = n->GetComponent<engine::Text>()) {
        // A plain text component is filled once and does not follow a later language change; an id
        // without a text gives an empty label.
        t->SetText(LocalizationManager::Instance().GetText(id).value_or(""));
    }
}

}  // namespace

// ---- what's new --------------------------------------------------------------------------------

bool UIWhatsNewView::Init() {
    if (!UIBaseView::Init()) return false;
    item_ = node()->Find("Panel/Item");
    content_ = node()->Find("Panel/ScrollView/Viewport/Content");
    btn_ = ButtonAt(node(), "Panel/Btn");
    engine::Ref<UIWhatsNewView> self(this);
    if (auto* b = btn_.get())
        b->AddListener([self] {
            if (auto* v = self.get()) v->OnBtnClick();
        });
    return true;
}

void UIWhatsNewView::OnOpening() {
    UIBaseView::OnOpening();
    entries_ = 0;
    auto& mgr = UpdateVersionMgr::Instance();
    // The row may be absent for the current version.
    auto row = mgr.GetVersionConfigByVersionName(mgr.GetCurVersionName());
    engine::Node* content = content_.get();
    auto* item = item_ ? item_->GetComponent<UIItemTemplate>() : nullptr;
    // Without a row, release notes, list or template the view still opens, with no entries and an
    // entry count of zero.
    if (!row || row->updateContent.empty() || !content || !item) return;
    // Stays zero when the list has no layout group, so the total is then just the sum of the entry
    // heights.
    float height = 0, spacing = 0;
    if (auto* layout = content->GetComponent<engine::LayoutGroup>()) {
        spacing = layout->spacing;
        height = layout->paddingTop + layout->paddingBottom;
    }
    for (auto [title, text] :
         UpdateVersionMgr::WhatsNewEntries(row->updateContentTitle, row->updateContent)) {
        engine::Node* entry = item->Instantiate(content, UIViewManager::Instance().prefabContext());
        // Entries share one template, so a failure ends the list; the height then covers what was
        // added.
        if (!entry) break;
        entry->SetName("Item" + std::to_string(entries_));
        SetLabel(entry, "title/title", title);
        SetLabel(entry, "desc", text);
        // Spacing lies between entries, so the first adds none. With paddings of 10 and 10,
        // spacing 10 and two entries of 100, the total is 20 + 100 + 10 + 100 = 230.
        height += entry->rect().sizeDelta.y + (entries_ > 0 ? spacing : 0);
        ++entries_;
    }
    // The scroll range follows the entries.
    content->rect().sizeDelta.y = std::max(content->rect().sizeDelta.y, height);
}

void UIWhatsNewView::OnOpened() {
    UIBaseView::OnOpened();
    // Tells the manager these notes have been shown, once the view is really open rather than when
    // it was requested.
    UpdateVersionMgr::Instance().SetNewVersionWhatsNewShowed();
    UIHooks::Get().Log("OnWhatsNewViewed");
}

void UIWhatsNewView::OnBtnClick() {
    UIHooks::Get().Log("OnWhatsNewClicked");
    Close();
}

// ---- update tip --------------------------------------------------------------------------------

bool UIUpdateVersionTipView::Init() {
    if (!UIBaseView::Init()) return false;
    cancel_ = ButtonAt(node(), "Bg/BtnCancel");
    confirm_ = ButtonAt(node(), "Bg/BtnConfirm");
    engine::Ref<UIUpdateVersionTipView> self(this);
    if (auto* b = cancel_.get())
        b->AddListener([self] {
            if (auto* v = self.get()) v->OnCancelClick();
        });
    if (auto* b = confirm_.get())
        b->AddListener([self] {
            if (auto* v = self.get()) v->OnConfirmClick();
        });
    return true;
}

void UIUpdateVersionTipView::OnOpened() {
    UIBaseView::OnOpened();
    // Recorded on display, so cancelling counts as checked just as confirming does.
    UpdateVersionMgr::Instance().SetUpdateVersionChecked();
    UIHooks::Get().Log("OnUpdateVersionTipViewed");
}

void UIUpdateVersionTipView::OnCancelClick() { Close(); }

void UIUpdateVersionTipView::OnConfirmClick() {
    UIHooks::Get().Log("OnUpdateVersionTipConfirmClicked");
    // The tip is closed before the store page is requested, so it is not left waiting when the
    // player returns.
    Close();
    AppActionsHelper::OpenStorePage();
}

}  // namespace sol
