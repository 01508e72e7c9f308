/*
 * Plays the part of an ad service with timers and simple on-screen nodes. A request is answered by
 * a delayed event, and a loaded unit is kept in a set until it is shown or destroyed. Showing an
 * interstitial or a video uses up that unit and opens the one shared placeholder, whose state
 * lives in showing_. Tick counts its seconds down and grants the reward, and ClosePlaceholder
 * clears the state before it reports the end.
 */
#include "analytics/ads/desktop_ad_mediation.h"

#include <stdexcept>

#include "engine/assets/builtin_resources.h"
#include "engine/prefab/prefab.h"
#include "engine/routines/timers.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/log/kp_log.h"
#include "ui/localization/localization_manager.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

constexpr int kLabelText = 109301;
constexpr int kCountdownText = 109303;
constexpr int kRewardEarnedText = 109305;
constexpr int kInterstitialText = 109306;
constexpr int kRewardedText = 109307;

engine::Node* TopCanvas() { return engine::Scene::Instance().FindWithTag("TopCanvas"); }

std::string Localized(int id, const std::vector<std::string>& args = {}) {
    return LocalizationManager::Instance().GetFormattedText(id, args);
}

}  // namespace

DesktopAdMediation::DesktopAdMediation(DevAdsMode mode, int adSeconds) : mode_(mode), adSeconds_(adSeconds) {}

// The pending timers hold this pointer, so they must not outlive the object.
DesktopAdMediation::~DesktopAdMediation() { engine::Timers::CancelAll(this); }

std::optional<DevAdsMode> DesktopAdMediation::ParseMode(std::string_view text) {
    if (text == "none") return DevAdsMode::None;
    if (text == "fill") return DevAdsMode::Fill;
    if (text == "fail") return DevAdsMode::Fail;
    return std::nullopt;
}

const char* DesktopAdMediation::ModeName(DevAdsMode mode) {
    switch (mode) {
        case DevAdsMode::Fill:
            return "fill";
        case DevAdsMode::Fail:
            return "fail";
        case DevAdsMode::None:
            break;
    }
    return "none";
}

std::string DesktopAdMediation::StandInUnit(AdFormat format) const {
    switch (format) {
        case AdFormat::Banner:
            return "desktop-banner";
        case AdFormat::Interstitial:
            return "desktop-interstitial";
        case AdFormat::RewardedVideo:
            break;
    }
    return "desktop-rewarded";
}

// Runs the action on a timer owned by this object, in unscaled time so that a changed game time
// scale does not delay the answer. With 0 seconds it still goes through the timer, which lets the
// calling method return first.
void DesktopAdMediation::Later(std::function<void()> action, double seconds) {
    engine::Timers::After(this, seconds, std::move(action), engine::TimeKind::Unscaled);
}

void DesktopAdMediation::Initialize(const AdSdkConfiguration& config) {
    KPLog::Log(std::string("desktop ad service (") + ModeName(mode_) + ") starts for unit " +
               config.adUnitId);
    // The unit is copied into the action because config is only a reference, and initialized_
    // turns true before the listeners hear of it.
    Later([this, unit = config.adUnitId] {
        initialized_ = true;
        Events().initialized.Fire(unit);
    });
}

// ---- banner ------------------------------------------------------------------------------------

void DesktopAdMediation::RequestBanner(const std::string& unit, int, int) {
    Later([this, unit] {
        if (mode_ != DevAdsMode::Fill) {
            Events().bannerFailed.Fire(unit,
                                       mode_ == DevAdsMode::None ? "no fill" : "stand-in banner failure");
            return;
        }
        loadedBanners_.insert(unit);
        Events().bannerLoaded.Fire(unit, 50.0f);
    });
}

engine::Node* DesktopAdMediation::BuildBanner() {
    engine::Node* top = TopCanvas();
    if (!top) return nullptr;
    using namespace engine;
    Node* strip = Node::Create("AdBanner", top);
    strip->rect().anchorMin = {0, 0};
    strip->rect().anchorMax = {1, 0};
    strip->rect().pivot = {0.5f, 0};
    // The anchors run from 0 to 1 across the canvas, so a width delta of 0 means full width; the
    // height is fixed.
    strip->rect().sizeDelta = {0, kBannerHeight};
    auto* bg = strip->AddComponent<Image>();
    bg->color = Color::FromRGBA8(128, 130, 134);
    bg->raycastTarget = true;
    strip->AddComponent<Button>()->AddListener([this] {
        for (const std::string& unit : loadedBanners_) Events().bannerClicked.Fire(unit);
    });
    Node* label = Node::Create("Label", strip);
    label->rect().Stretch();
    auto* text = label->AddComponent<Text>();
    text->text = Localized(kLabelText);
    text->settings.fontSize = 48;
    text->settings.alignH = TextAlignH::Center;
    text->settings.alignV = TextAlignV::Middle;
    // The label covers the whole strip, so it must not take the clicks meant for the button
    // beneath it.
    text->raycastTarget = false;
    // Under the full-screen placeholder and the toasts.
    strip->SetSiblingIndex(0);
    return strip;
}

void DesktopAdMediation::ShowBanner(const std::string& unit, bool show) {
    // A unit that has not loaded, or was destroyed, is ignored without an event.
    if (!loadedBanners_.count(unit)) return;
    // The strip is built at the first show and only switched on or off after that. Without a top
    // canvas it stays null, and the next show tries again.
    if (show && !banner_) banner_ = BuildBanner();
    if (engine::Node* b = banner_.get()) b->SetActive(show);
}

// One strip serves all units, so it goes whichever unit is named. A later ShowBanner for a unit
// still loaded builds a new one.
void DesktopAdMediation::DestroyBanner(const std::string& unit) {
    loadedBanners_.erase(unit);
    if (engine::Node* b = banner_.get()) engine::Destroy(b);
    banner_ = nullptr;
}

// ---- interstitial and rewarded video ---------------------------------------------------------

void DesktopAdMediation::RequestInterstitial(const std::string& unit, const std::string&,
                                             const std::string&) {
    Later([this, unit] {
        if (mode_ == DevAdsMode::None) {
            Events().interstitialFailed.Fire(unit, "no fill");
            return;
        }
        // Fail mode gets here too: the load succeeds, and the failure comes when the ad is shown.
        readyInterstitials_.insert(unit);
        Events().interstitialLoaded.Fire(unit);
    });
}

void DesktopAdMediation::ShowInterstitial(const std::string& unit) {
    if (!readyInterstitials_.count(unit)) throw std::runtime_error("no interstitial loaded for " + unit);
    // Taken out before anything below can throw, so a failed show also uses up the ad and the
    // caller has to request another.
    readyInterstitials_.erase(unit);
    if (mode_ == DevAdsMode::Fail) throw std::runtime_error("stand-in show failure");
    if (!OpenPlaceholder(unit, false)) throw std::runtime_error("no placeholder to show");
    Later([this, unit] { Events().interstitialShown.Fire(unit); }, 0);
}

void DesktopAdMediation::RequestRewardedVideo(const std::string& unit, const RewardedVideoRequest&) {
    Later([this, unit] {
        if (mode_ == DevAdsMode::None) {
            Events().rewardedLoadFailed.Fire(unit, "no fill");
            return;
        }
        readyVideos_.insert(unit);
        Events().rewardedLoaded.Fire(unit);
    });
}

void DesktopAdMediation::ShowRewardedVideo(const std::string& unit, const std::string&) {
    // The erase both tests for a loaded video and uses it up, even if the show then fails.
    const bool had = readyVideos_.erase(unit) > 0;
    // The order of the tests matters: the placeholder opens only when a video was loaded and the
    // mode is not Fail. Failures are reported by an event here, where ShowInterstitial throws.
    if (!had || mode_ == DevAdsMode::Fail || !OpenPlaceholder(unit, true)) {
        Later(
            [this, unit, had] {
                Events().rewardedFailedToPlay.Fire(unit, had ? "stand-in play failure" : "no loaded ad");
            },
            0);
        return;
    }
    Later([this, unit] { Events().rewardedShown.Fire(unit); }, 0);
}

// ---- the placeholder -----------------------------------------------------------------------

bool DesktopAdMediation::OpenPlaceholder(const std::string& unit, bool rewarded) {
    // One ad at a time. While one is up, a second interstitial throws and a second video reports
    // that it failed to play.
    if (placeholder_) return false;
    engine::Node* top = TopCanvas();
    auto json = engine::assets::As<engine::assets::JsonAsset>(
        engine::assets::BuiltinResources::Load(kPlaceholderPath, engine::assets::AssetType::Prefab));
    std::string why;
    std::optional<engine::prefab::Prefab> prefab;
    if (json) prefab = engine::prefab::Prefab::FromJson(json->document, &why);
    engine::Node* node =
        prefab && top ? prefab->Instantiate(top, UIViewManager::Instance().prefabContext()) : nullptr;
    // Null when the asset, its parsing, the top canvas or the instantiation failed. Nothing has
    // been stored yet, so a later show can try again.
    if (!node) {
        KPLog::LogWarning(std::string("the test ad placeholder cannot be built") +
                          (why.empty() ? "" : ": " + why));
        return false;
    }
    node->SetAsLastSibling();
    placeholder_ = node;
    // The back key closes the ad, as on a phone, and reaches nothing beneath it.
    UIViewManager::Instance().SetBackKeyOverlay([] {
        // The service is looked up at each key press instead of capturing this, so the handler
        // does not depend on this object still existing. With no placeholder up it returns false.
        auto* service = dynamic_cast<DesktopAdMediation*>(Services::Find<IAdMediation>());
        if (!service || !service->Placeholder()) return false;
        service->ClosePlaceholder();
        return true;
    });
    // Set before RefreshCountdown and the first tick, which both do nothing without it.
    showing_ = Showing{unit, rewarded, adSeconds_};
    if (engine::Node* kind = node->Find("ClickArea/Kind"))
        if (auto* t = kind->GetComponent<engine::Text>())
            t->text = Localized(rewarded ? kRewardedText : kInterstitialText);
    if (engine::Node* c = node->Find("Countdown/Text")) countdown_ = c->GetComponent<engine::Text>();
    if (engine::Node* click = node->Find("ClickArea"))
        if (auto* b = click->GetComponent<engine::Button>())
            b->AddListener([this] {
                // Empty once the ad is closed, so a click after that is not reported.
                if (!showing_) return;
                if (showing_->rewarded) Events().rewardedClicked.Fire(showing_->unit);
                else Events().interstitialClicked.Fire(showing_->unit);
            });
    if (engine::Node* close = node->Find("BtnClose"))
        if (auto* b = close->GetComponent<engine::Button>()) b->AddListener([this] { ClosePlaceholder(); });
    RefreshCountdown();
    tickTimer_ = engine::Timers::Every(
        this, 1.0, [this] { Tick(); }, engine::TimeKind::Unscaled);
    KPLog::Log(std::string("test ") + (rewarded ? "rewarded video" : "interstitial") +
               " placeholder up for " + std::to_string(adSeconds_) + " s");
    return true;
}

void DesktopAdMediation::Tick() {
    // Stops at 0, so the reward cannot be granted twice for one ad.
    if (!showing_ || showing_->secondsLeft <= 0) return;
    // With 5 seconds, the ticks leave 4, 3, 2, 1 and 0; the fifth cancels the timer and, for a
    // video, grants the reward. The placeholder stays up until it is closed.
    if (--showing_->secondsLeft == 0) {
        engine::Timers::Cancel(tickTimer_);
        tickTimer_ = 0;
        if (showing_->rewarded) Events().rewardedReceivedReward.Fire(showing_->unit, "reward", 1.0f);
    }
    RefreshCountdown();
}

void DesktopAdMediation::RefreshCountdown() {
    engine::Text* t = countdown_.get();
    // The prefab may lack the countdown text; the seconds still run without it.
    if (!t || !showing_) return;
    if (showing_->secondsLeft > 0)
        t->text = Localized(kCountdownText, {std::to_string(showing_->secondsLeft)});
    else t->text = showing_->rewarded ? Localized(kRewardEarnedText) : "";
}

// Shared by the close button and the back key, and harmless to call twice. It does not wait for
// the countdown: closing a video early cancels the timer, so the closed event comes without a
// reward.
void DesktopAdMediation::ClosePlaceholder() {
    if (!showing_) return;
    // Copied because the reset destroys the unit name that the closing event still needs.
    const Showing was = *showing_;
    showing_.reset();
    if (tickTimer_) engine::Timers::Cancel(tickTimer_);
    tickTimer_ = 0;
    if (engine::Node* p = placeholder_.get()) engine::Destroy(p);
    placeholder_ = nullptr;
    countdown_ = nullptr;
    // Fired last, when no placeholder is recorded any more, so a listener can show the next ad
    // straight away.
    if (was.rewarded) Events().rewardedClosed.Fire(was.unit);
    else Events().interstitialDismissed.Fire(was.unit);
}

}  // namespace sol
