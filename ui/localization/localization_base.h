#pragma once
// Components that put looked-up content on a widget of their own node and refresh it when the
// language changes: a plain label, a rich-text label, or a raw image whose texture path in the
// built-in resources is the looked-up text.
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace sol {

class LocalizationBase : public engine::Component {
public:
    int I18N = 0;

    void SetI18N(int id);
    virtual void SetLocalizationInfo() = 0;

    void Awake() override;
    void OnDestroy() override;

protected:
    virtual void TakeWidget() = 0;

private:
    int token_ = 0;
};

class LocalizationText : public LocalizationBase {
public:
    void SetLocalizationInfo() override;

protected:
    void TakeWidget() override { label_ = GetComponent<engine::Text>(); }
    engine::Ref<engine::Text> label_;
};

// The rich-text label is the engine's Text with rich text on.
class LocalizationRichText : public LocalizationText {
protected:
    void TakeWidget() override;
};

class LocalizationImage : public LocalizationBase {
public:
    void SetLocalizationInfo() override;

protected:
    void TakeWidget() override { image_ = GetComponent<engine::RawImage>(); }
    engine::Ref<engine::RawImage> image_;
};

}  // namespace sol
