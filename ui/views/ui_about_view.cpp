/*
 * Wires the three buttons of the about page and opens the policy pages in the browser. A click
 * takes its address from AddressOf(), which reads the remote configuration at that moment, so a
 * changed value counts from the next click on. If the remote value cannot be used, the built-in
 * page opens instead.
 */
#include "ui/views/ui_about_view.h"

#include "config/quillon/kp_quillon.h"
#include "engine/platform/open_address.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "foundation/log/kp_log.h"

namespace sol {

bool UIAboutView::Init() {
    if (!UIBaseView::Init()) return false;
    engine::Ref<UIAboutView> self(this);
    auto bind = [&](const char* path, void (UIAboutView::*f)()) {
        engine::Node* n = node()->Find(path);
        // A missing node or button is passed over, and the rest of the page still works.
        if (auto* b = n ? n->GetComponent<engine::Button>() : nullptr)
            b->AddListener([self, f] {
                if (auto* v = self.get()) (v->*f)();
            });
    };
    bind("Panel/privacy", &UIAboutView::OnPrivacyClick);
    bind("Panel/termOfServices", &UIAboutView::OnTermsClick);
    bind("TopBar/backButton", &UIAboutView::OnBackPressed);
    return true;
}

std::string UIAboutView::AddressOf(const char* key, const char* fallback) {
    const std::string remote = KPQuillon::GameConfigStringValue(key, "");
    if (remote.empty()) {
        KPLog::LogWarning(std::string("about: ") + key + " is empty, the built-in page opens");
        return fallback;
    }
    // Only the remote value goes through this test; `fallback` is returned as given, so callers
    // must pass an address that can be opened.
    if (!engine::platform::IsOpenableAddress(remote)) {
        KPLog::LogWarning(std::string("about: ") + key +
                          " is not an address the browser may open, the built-in page opens");
        return fallback;
    }
    return remote;
}

void UIAboutView::OnPrivacyClick() { engine::platform::OpenAddress(AddressOf(kPrivacyKey, kDefaultPrivacy)); }

void UIAboutView::OnTermsClick() { engine::platform::OpenAddress(AddressOf(kServicesKey, kDefaultServices)); }

}  // namespace sol
