#include "table/modes/stage_data_manager.h"

#include <algorithm>

#include "config/quillon/kp_quillon.h"
#include "config/rows/config_rows.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"
#include "table/modes/game_mode_prefs.h"

namespace sol {
namespace {

std::vector<int> SplitIds(const std::string& text) {
    std::vector<int> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        try {
            out.push_back(piece.empty() ? -1 : std::stoi(piece));
        } catch (...) {
            out.push_back(-1);  // an unreadable id is a gap, like a missing section row
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

}  // namespace

void StageDataManager::Init() { BuildChapterList(); }

void StageDataManager::InstallPositionSource() {
    StagePositionSource::Set([] {
        if (!GameModePrefs::Instance().IsChallengeMode()) return StageProgressId::FreePlay();
        return StageDataManager::Instance().GetCurrentPosition();
    });
}

void StageDataManager::BuildChapterList() {
    std::vector<ChapterData> list;
    auto rows = KPQuillon::GetTableList<ChapterModel>();
    std::sort(rows.begin(), rows.end(), [](const ChapterModel& a, const ChapterModel& b) { return a.Id < b.Id; });
    auto sections = KPQuillon::GetTableList<SectionModel>();
    for (size_t i = 0; i < rows.size(); ++i) {
        ChapterData c;
        c.index = static_cast<int>(i);
        c.id = rows[i].Id;
        c.nameI18N = rows[i].NameI18N;
        c.titleBgColor = rows[i].TitleBgColor;
        c.titleColor = rows[i].TitleColor;
        auto ids = SplitIds(rows[i].Sections);
        for (size_t j = 0; j < ids.size(); ++j) {
            auto it = std::find_if(sections.begin(), sections.end(), [&](const SectionModel& s) { return s.Id == ids[j]; });
            if (it == sections.end()) continue;
            c.sections.push_back({static_cast<int>(j), it->Id, it->BgItemId, it->GameNum});
        }
        list.push_back(std::move(c));
    }
    chapters_ = std::move(list);
}

const std::vector<ChapterData>& StageDataManager::GetChapterList() {
    if (!chapters_) BuildChapterList();
    return *chapters_;
}

const ChapterData* StageDataManager::GetChapter(int chapterId) {
    for (const auto& c : GetChapterList())
        if (c.id == chapterId) return &c;
    return nullptr;
}

const SectionData* StageDataManager::GetSection(int chapterId, int sectionId) {
    const ChapterData* c = GetChapter(chapterId);
    if (!c) return nullptr;
    for (const auto& s : c->sections)
        if (s.id == sectionId) return &s;
    return nullptr;
}

int StageDataManager::FirstChapterId() {
    const auto& list = GetChapterList();
    return list.empty() ? -1 : list.front().id;
}

int StageDataManager::FirstSectionId() {
    const auto& list = GetChapterList();
    return list.empty() || list.front().sections.empty() ? -1 : list.front().sections.front().id;
}

int StageDataManager::CurrentChapterId() {
    int v = KPPreferences::GetInt(kCurrentChapter, -1);
    return v == -1 ? FirstChapterId() : v;
}

int StageDataManager::CurrentSectionId() {
    int v = KPPreferences::GetInt(kCurrentSection, -1);
    return v == -1 ? FirstSectionId() : v;
}

int StageDataManager::CurrentRoundIndex() {
    int v = KPPreferences::GetInt(kCurrentRound, 0);
    if (const SectionData* s = GetSection(CurrentChapterId(), CurrentSectionId()); s && v >= s->gameNum) return 0;
    return v;
}

int StageDataManager::NewestChapterId() {
    int v = KPPreferences::GetInt(kNewestChapter, -1);
    return v == -1 ? FirstChapterId() : v;
}

int StageDataManager::NewestSectionId() {
    int v = KPPreferences::GetInt(kNewestSection, -1);
    return v == -1 ? FirstSectionId() : v;
}

int StageDataManager::NewestRoundIndex() { return KPPreferences::GetInt(kNewestRound, 0); }

StageProgressId StageDataManager::GetCurrentPosition() {
    return StageProgressId{CurrentChapterId(), CurrentSectionId(), CurrentRoundIndex()};
}

StageProgressId StageDataManager::GetNewestPosition() {
    return StageProgressId{NewestChapterId(), NewestSectionId(), NewestRoundIndex()};
}

void StageDataManager::SetCurrentPosition(const StageProgressId& p) {
    if (p.chapterId > 0) KPPreferences::SetInt(kCurrentChapter, p.chapterId);
    if (p.sectionId > 0) KPPreferences::SetInt(kCurrentSection, p.sectionId);
    KPPreferences::SetInt(kCurrentRound, p.roundIndex);
}

void StageDataManager::SetNewestPosition(const StageProgressId& p) {
    if (p.chapterId > 0) KPPreferences::SetInt(kNewestChapter, p.chapterId);
    if (p.sectionId > 0) KPPreferences::SetInt(kNewestSection, p.sectionId);
    KPPreferences::SetInt(kNewestRound, p.roundIndex);
}

bool StageDataManager::IsAllFinished() { return KPPreferences::GetInt(kAllFinish, 0) == 1; }

bool StageDataManager::IsLastRoundOfSection() {
    const SectionData* s = GetSection(CurrentChapterId(), CurrentSectionId());
    return s && CurrentRoundIndex() + 1 == s->gameNum;
}

int StageDataManager::GetRoundOrdinalInChapter() {
    const ChapterData* c = GetChapter(CurrentChapterId());
    if (!c) return 0;
    int total = 0;
    int section = CurrentSectionId();
    for (const auto& s : c->sections) {
        if (s.id == section) return total + CurrentRoundIndex();
        total += s.gameNum;
    }
    return total;
}

}  // namespace sol
