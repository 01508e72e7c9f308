#pragma once
// The about page (81018): the privacy policy and the terms of service in the browser.
#include <string>

#include "ui/ui_base_view.h"

namespace sol {

class UIAboutView : public UIBaseView {
public:
    static constexpr const char* kPrivacyKey = "game_privacy_url_android";
    static constexpr const char* kServicesKey = "game_services_url";
    // The built-in pages; a build for a real back end points the remote values elsewhere.
    static constexpr const char* kDefaultPrivacy = "https://kp-games.example.com/solitaire/privacy.html";
    static constexpr const char* kDefaultServices = "https://kp-games.example.com/solitaire/terms.html";

    bool Init() override;
    void OnBackPressed() override { Close(); }
    void OnPrivacyClick();
    void OnTermsClick();

    // The remote address of `key`, or the default when it is empty or cannot be opened.
    static std::string AddressOf(const char* key, const char* fallback);
};

}  // namespace sol
