#include "ui/views/ui_setting_view.h"

#include <cmath>

#include "core/prefs/game_prefs_store.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "foundation/log/kp_log.h"
#include "resources/game_theme_manager.h"
#include "resources/theme_selection_helper.h"
#include "ui/views/ui_theme_views.h"
#include "ui/widgets/ui_widgets.h"

namespace sol {
namespace {

template <class T>
T* At(engine::Node* root, const std::string& path) {
    engine::Node* n = root ? root->Find(path) : nullptr;
    return n ? n->GetComponent<T>() : nullptr;
}

void SetCard(engine::RawImage* img, const engine::TexturePtr& tex, int cardId) {
    if (!img) return;
    img->texture = tex;
    const auto& uv = GetThemeViewServices().frontCardUv;
    img->uvRect = uv ? uv(cardId) : engine::Rect{0, 0, 1, 1};
}

}  // namespace

bool UISettingView::Init() {
    if (!UIBaseView::Init()) return false;
    GameThemeManager* m = GameThemeManager::Instance();
    if (auto* img = GetComponent<engine::Image>(); img && m && m->GetDefaultBackgroundTheme()) {
        img->sprite = m->GetDefaultBackgroundTheme();
        img->color = engine::Color::White();
    }
    randomBackground_ = GamePrefsStore::IsRandomBackgroundOn();
    randomSwitch_ = At<SwitchButton>(node(), "ScrollView/Viewport/Content/randomBackgroundSwitch/Switch");
    if (auto* sw = randomSwitch_.get()) sw->InitSwitch(randomBackground_);
    engine::Ref<UISettingView> self(this);
    auto bind = [&](const char* path, void (UISettingView::*f)()) {
        if (auto* b = At<engine::Button>(node(), path)) b->AddListener([self, f] {
                if (auto* v = self.get()) (v->*f)();
            });
    };
    bind("TopBar/backButton", &UISettingView::OnBackPressed);
    bind("ScrollView/Viewport/Content/themeButton", &UISettingView::OnThemeClick);
    bind("ScrollView/Viewport/Content/themeButton2", &UISettingView::OnThemeClick);
    bind("ScrollView/Viewport/Content/randomBackgroundSwitch", &UISettingView::OnRandomBackgroundClick);
    return true;
}

void UISettingView::OnOpening() {
    UIBaseView::OnOpening();
    const bool chapter = GameThemeManager::Services().playMode && GameThemeManager::Services().playMode() == 1;
    const bool newer = ThemeSelectionHelper::IsNewThemeView();
    if (engine::Node* n = node()->Find("ScrollView/Viewport/Content/randomBackgroundSwitch")) n->SetActive(!chapter);
    if (engine::Node* n = node()->Find("ScrollView/Viewport/Content/themeButton")) n->SetActive(!newer);
    if (engine::Node* n = node()->Find("ScrollView/Viewport/Content/themeButton2")) n->SetActive(newer);
    RefreshThemePreview();
}

void UISettingView::OnResume() {
    UIBaseView::OnResume();
    GameThemeManager* m = GameThemeManager::Instance();
    // The table behind re-applies its own looks when it sees the flag.
    if (m && m->shouldResetBg) RefreshThemePreview();
}

void UISettingView::RefreshThemePreview() {
    GameThemeManager* m = GameThemeManager::Instance();
    if (!m) return;
    const bool newer = ThemeSelectionHelper::IsNewThemeView();
    engine::Node* entry = node()->Find(newer ? "ScrollView/Viewport/Content/themeButton2"
                                             : "ScrollView/Viewport/Content/themeButton");
    engine::Node* cards = entry ? entry->Find("CurrentThemeImage") : nullptr;
    if (!cards) return;
    for (int i = 0; i < 4; ++i)
        SetCard(At<engine::RawImage>(cards, "CardFront" + std::to_string(i + 1)), m->GetFrontTheme(), kPreviewCards[i]);
    if (auto* back = At<engine::RawImage>(cards, "CardBack")) back->texture = m->GetBackTheme();
    if (!newer) return;
    engine::Node* image = entry->Find("Image");
    if (!image) return;
    auto* img = image->GetComponent<engine::Image>();
    if (!img) img = image->AddComponent<engine::Image>();
    auto bg = m->GetCurrentBackground();
    int site = GameThemeManager::defaultBgSite;
    if (!bg) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "background空");
    } else if (bg->bgSite == 0 || bg->bgSite == -1) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "bgsite: {0}, resId: {1}", bg->bgSite, bg->id);
    } else {
        site = bg->bgSite;
    }
    image->rect().anchoredPosition.y = static_cast<float>(site);
    img->sprite = m->GetBoardTheme();
}

void UISettingView::OnThemeClick() { StartThemeEntry(OpenFromPage::Setting); }

void UISettingView::OnRandomBackgroundClick() {
    randomBackground_ = !randomBackground_;
    GamePrefsStore::SetRandomBackgroundOn(randomBackground_);
    if (auto* sw = randomSwitch_.get()) sw->InitSwitch(randomBackground_);
}

}  // namespace sol
