#include "foundation/upgrade/kp_upgrade_helper.h"

#include <algorithm>
#include <exception>

#include "engine/platform/store_writer.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"

namespace sol {
namespace {

// Runs `action`; false (logged fatal with `what`) when it throws.
bool Run(const KPUpgradeHelper::Action& action, const std::string& what) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, what + e.what());
    } catch (...) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, what + "unknown exception");
    }
    return false;
}

// A step's data and the mark that it ran reach the disk together, before anything else runs.
void Store(const std::string& key, int value) {
    KPPreferences::SetInt(key, value);
    engine::platform::StoreWriter::Instance().FlushAll();
}

}  // namespace

void KPUpgradeHelper::Upgrade() {
    const std::string name = GetIdentify();
    const int version = KPAppCnfManager::GetInstance().Game_Version();
    auto due = [&](const std::string& key) {
        return !KPPreferences::HasKey(key) || KPPreferences::GetInt(key) != version;
    };

    if (Action pre = GetPreUpgrade(); pre && due(PreKey(name))) {
        if (!Run(pre, "UpgradeHelper pre error, " + name + ", ")) return;
        Store(PreKey(name), version);
    }

    const std::vector<Action> steps = GetUpgradeActions();
    const int count = static_cast<int>(steps.size());
    const int done = KPPreferences::GetInt(ProgressKey(name), 0);
    // The first-login version, not a fresh guess: an upgrading player is never taken for new.
    if (count > 0 && done < count && !KPFAppInfo::IsNewUser()) {
        for (int i = std::max(done, 0); i < count; ++i) {
            if (steps[static_cast<size_t>(i)] &&
                !Run(steps[static_cast<size_t>(i)],
                     FormatComposite("UpgradeHelper error, {0}, {1}, ", {std::to_string(i), name})))
                return;
            // The next start resumes after this step, not at it.
            Store(ProgressKey(name), i + 1);
        }
    }
    if (KPPreferences::GetInt(ProgressKey(name), -1) != count) Store(ProgressKey(name), count);

    if (Action post = GetPostUpgrade(); post && due(PostKey(name))) {
        if (!Run(post, "UpgradeHelper post error, " + name + ", ")) return;
        Store(PostKey(name), version);
    }
}

void KPUpgradeMgr::StartUpgrade(const UpgradeList& upgradeList) {
    for (const auto& set : upgradeList) {
        if (!set) continue;
        try {
            set->Upgrade();
        } catch (const std::exception& e) {
            KPLog::LogFatal(KPErrorDomain::HandledExeption, std::string("UpgradeMgr : ") + e.what());
        } catch (...) {
            KPLog::LogFatal(KPErrorDomain::HandledExeption, "UpgradeMgr : unknown exception");
        }
    }
    if (onUpgradeFinished) onUpgradeFinished();
}

namespace {

class SolitaireUpgradeHelper final : public KPUpgradeHelper {
public:
    std::string GetIdentify() const override { return "Solitaire"; }
    // Append new steps at the end; never reorder or remove one.
    std::vector<Action> GetUpgradeActions() const override { return {}; }
};

}  // namespace

KPUpgradeMgr::UpgradeList SolitaireUpgradeSets() { return {std::make_shared<SolitaireUpgradeHelper>()}; }

}  // namespace sol
