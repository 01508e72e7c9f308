/*
 * Fills a widget on the component's own node with the text or image looked up for its I18N id.
 * Awake finds the widget, subscribes to language changes and does the first fill; later fills come
 * from the handler or from SetI18N. OnDestroy ends the subscription.
 */
#include "ui/localization/localization_base.h"

#include "engine/assets/builtin_resources.h"
#include "foundation/log/kp_log.h"
#include "ui/localization/localization_manager.h"

namespace sol {

void LocalizationBase::Awake() {
    TakeWidget();
    // The handler holds a reference it can test instead of a bare pointer: SetLanguage runs a copy
    // of its handler list, so a call may still arrive after OnDestroy has removed the entry.
    engine::Ref<LocalizationBase> self(this);
    token_ = LocalizationManager::Instance().AddLanguageChangedHandler([self] {
        if (auto* c = self.get()) c->SetLocalizationInfo();
    });
    // The handler runs only on a change, so the first content has to be set here.
    SetLocalizationInfo();
}

void LocalizationBase::OnDestroy() {
    // Token 0 means not subscribed, as when Awake never ran.
    if (token_) LocalizationManager::Instance().RemoveLanguageChangedHandler(token_);
    token_ = 0;
}

void LocalizationBase::SetI18N(int id) {
    I18N = id;
    SetLocalizationInfo();
}

void LocalizationText::SetLocalizationInfo() {
    // The widget may be added after this component.
    if (!label_) TakeWidget();
    engine::Text* label = label_.get();
    if (!label) return;
    // Id 0 and missing ids leave an empty label.
    label->SetText(LocalizationManager::Instance().GetText(I18N).value_or(std::string()));
}

// Rich text is switched on whenever the label is taken, which also covers a label added after
// Awake.
void LocalizationRichText::TakeWidget() {
    LocalizationText::TakeWidget();
    if (auto* label = label_.get()) label->settings.richText = true;
}

void LocalizationImage::SetLocalizationInfo() {
    if (!image_) TakeWidget();
    engine::RawImage* image = image_.get();
    if (!image) return;
    // Cleared first, so each early return below leaves no image from the previous language.
    image->texture = nullptr;
    auto path = LocalizationManager::Instance().GetText(I18N);
    if (!path || path->empty()) return;
    // The table is remote data: only a packaged image inside the resources folder is shown.
    auto type = engine::assets::AssetTypeOfFile(*path);
    if (!engine::assets::IsSafeRelativePath(*path) || type != engine::assets::AssetType::Texture) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_MultiLanguage, "text {0} names no packaged image: {1}",
                        I18N, *path);
        return;
    }
    auto tex = engine::assets::As<engine::assets::TextureAsset>(
        engine::assets::BuiltinResources::Load(*path, engine::assets::AssetType::Texture));
    if (!tex) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_MultiLanguage, "text {0} names a missing image: {1}",
                        I18N, *path);
        return;
    }
    image->texture = tex->texture;
}

}  // namespace sol
