/*
 * Decides whether the update prompt or the what's-new page is due by comparing the installed
 * version name with rows of the configuration table and with two records in GamePrefsStore. The
 * checks do not mark a notice as shown: the caller has to follow up with SetUpdateVersionChecked()
 * or SetNewVersionWhatsNewShowed(), or the next check can say yes again. The object holds no state
 * of its own, so table and preferences are read afresh on each call. The static functions work
 * from their arguments alone, the current time included.
 */
#include "ui/update_version_mgr.h"

#include "config/quillon/kp_quillon.h"
#include "core/prefs/game_prefs_store.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/log/kp_log.h"
#include "foundation/network_time/network_time_helper.h"
#include "foundation/time/kpf_time_utils.h"
#include "foundation/utils/kp_value_utils.h"

namespace sol {
namespace {

// The parts are views into `text`, which must outlive them. Empty pieces are kept and there is at
// least one part: "" gives one empty part, "a||b" gives three. Callers can therefore read parts[0]
// without a check.
std::vector<std::string_view> SplitOn(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// The leading number of a version part (saturating) and the text after it.
std::pair<long long, std::string_view> PartOf(std::string_view part) {
    size_t i = 0;
    long long n = 0;
    while (i < part.size() && part[i] >= '0' && part[i] <= '9') {
        // The value stops growing at thirteen significant digits, well inside long long, while `i`
        // still passes the remaining digits so that they do not end up in the text part.
        if (n < 1'000'000'000'000LL) n = n * 10 + (part[i] - '0');
        ++i;
    }
    return {n, part.substr(i)};
}

int NumberOr0(std::string_view text) {
    int v = 0;
    return KPValueUtils::IntTryParse(text, v) ? v : 0;
}

}  // namespace

int UpdateVersionMgr::CompareVersionNames(std::string_view a, std::string_view b) {
    auto pa = SplitOn(a, '.'), pb = SplitOn(b, '.');
    for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        // The padding "0" makes "1.2" equal to "1.2.0". "1.10.0" against "1.9.0" is settled at the
        // second part, 10 over 9. "1.2.0b" ranks above "1.2.0", as the numbers tie and "b" sorts
        // after the empty text.
        auto [na, ra] = PartOf(i < pa.size() ? pa[i] : "0");
        auto [nb, rb] = PartOf(i < pb.size() ? pb[i] : "0");
        if (na != nb) return na < nb ? -1 : 1;
        if (int c = ra.compare(rb); c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
}

bool UpdateVersionMgr::IsPromptDueByRecord(std::string_view record, std::string_view currentVersion,
                                           const KPDateTime& now, bool* unreadable) {
    if (unreadable) *unreadable = false;
    if (record.empty()) return true;
    auto parts = SplitOn(record, '#');
    if (parts.size() < 2) return true;
    if (parts[0] != currentVersion) return true;  // the record of another installed version
    KPDateTime date;
    if (!KPValueUtils::StringToDateTime(parts[1], date, "yyyy-MM-dd")) {
        if (unreadable) *unreadable = true;
        return true;
    }
    if (now <= date) return false;  // dated in the future: the clock was set back
    // The date reads as midnight, so whole days count from the start of the prompt's day. A prompt
    // on the 1st gives 6 on the evening of the 7th, still quiet, and 7 from midnight on the 8th,
    // which is due.
    const int64_t days = (now.Ticks() - date.Ticks()) / KPDateTime::TicksPerDay;
    return days > kPromptQuietDays;
}

std::vector<std::pair<int, int>> UpdateVersionMgr::WhatsNewEntries(std::string_view titles,
                                                                   std::string_view contents) {
    std::vector<std::pair<int, int>> entries;
    // Needed because an empty list still splits into one piece: without this return, titles "5"
    // and no contents would yield the pair (5, 0).
    if (contents.empty()) return entries;
    auto t = SplitOn(titles, '|'), c = SplitOn(contents, '|');
    if (t.size() != c.size()) return entries;
    for (size_t i = 0; i < t.size(); ++i) {
        int title = NumberOr0(t[i]), text = NumberOr0(c[i]);
        // One usable id is enough to keep a pair: titles "12|0|x" with contents "34|0|56" give
        // (12, 34) and (0, 56).
        if (title <= 0 && text <= 0) continue;
        entries.emplace_back(title, text);
    }
    return entries;
}

std::string UpdateVersionMgr::GetCurVersionName() const { return KPFAppInfo::GetAppVer(); }

std::vector<UpdateVersionModel> UpdateVersionMgr::GetAllUpdateVersionModels() const {
    return KPQuillon::GetTableList<UpdateVersionModel>();
}

std::optional<UpdateVersionModel> UpdateVersionMgr::GetVersionConfigByVersionName(
    const std::string& versionName) const {
    // The name must match exactly as text, and the first such row wins. A row "1.2" is not found
    // for "1.2.0", although CompareVersionNames() treats the two as equal.
    for (auto& row : GetAllUpdateVersionModels())
        if (row.versionName == versionName) return row;
    return std::nullopt;
}

std::optional<UpdateVersionModel> UpdateVersionMgr::GetLatestVersionConfig() const {
    for (auto& row : GetAllUpdateVersionModels())
        if (row.isLatest == 1) return row;
    return std::nullopt;
}

bool UpdateVersionMgr::NeedUpdateNewVersion() const {
    auto latest = GetLatestVersionConfig();
    return latest && CompareVersionNames(latest->versionName, GetCurVersionName()) > 0;
}

bool UpdateVersionMgr::CheckNeedUpdateNewVersion() {
    // Asked first, so an offline call returns before the record is read or reset.
    if (!NetworkTimeHelper::IsInternetReachable()) return false;
    if (!NeedUpdateNewVersion()) return false;
    const std::string record = GamePrefsStore::GetUpdateVersionChecked();
    bool unreadable = false;
    bool due =
        IsPromptDueByRecord(record, GetCurVersionName(), KPFTimeUtils::GetCurrentDateTime(), &unreadable);
    if (unreadable) {
        // Damaged: the prompt is due and the record starts again, so this line is not repeated.
        KPLog::LogFatal(KPErrorDomain::HandledExeption,
                        "UpdateVersionChecked \"{0}\" has no readable date; reset", record);
        GamePrefsStore::SetUpdateVersionChecked("");
    }
    return due;
}

// Separator and date pattern must stay the same as those IsPromptDueByRecord() reads back, or the
// stored prompt no longer holds off the next one.
void UpdateVersionMgr::SetUpdateVersionChecked() {
    GamePrefsStore::SetUpdateVersionChecked(
        GetCurVersionName() + "#" +
        KPValueUtils::DateTimeToString(KPFTimeUtils::GetCurrentDateTime(), "yyyy-MM-dd"));
}

bool UpdateVersionMgr::CheckNeedShowWhatsNew() const {
    if (KPQuillon::GameConfigIntValue(kWhatsNewSwitch, 0) == 0) return false;
    const std::string current = GetCurVersionName();
    auto row = GetVersionConfigByVersionName(current);
    if (!row || row->updateContent.empty()) return false;
    const std::string shown = GamePrefsStore::GetLastUpdateVersionContent();
    // Only a higher version than the one recorded shows the page, so going back to an older
    // version does not bring it up again.
    return shown.empty() || CompareVersionNames(current, shown) > 0;
}

void UpdateVersionMgr::SetNewVersionWhatsNewShowed() {
    GamePrefsStore::SetLastUpdateVersionContent(GetCurVersionName());
}

}  // namespace sol
