/*
 * Keeps the chapter list and the player's place in it. The list is built from the config tables at
 * Init, or when something first asks for it, and held until it is replaced. Progress is two
 * positions of chapter, section and round in the preference store: the current one and the newest
 * one. An id that was never stored reads as the first chapter or section. AdvanceAfterWin moves
 * the current position on, and the newest with it when the player was playing there. Lookups of
 * chapters and sections that find nothing answer null or -1.
 */
#include "table/modes/stage_data_manager.h"

#include <algorithm>
#include <charconv>

#include "config/quillon/kp_quillon.h"
#include "config/rows/config_rows.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"
#include "table/modes/game_mode_prefs.h"

namespace sol {
namespace {

// Takes a text only if the whole of it is a number: "12" gives 12, while "", " 12", "12a" and a
// value too big for an int give nullopt.
std::optional<int> ParseId(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The "|"-separated pieces of a text, in order.
std::vector<std::string_view> SplitBars(std::string_view text) {
    // At least one piece comes back: "" gives one empty piece, and "3||5" gives "3", "" and "5".
    // The pieces point into text, which must outlive them.
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        out.push_back(
            text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) return out;
        start = bar + 1;
    }
}

std::function<void(int)>& StageBackgroundSink() {
    static std::function<void(int)> sink;
    return sink;
}

}  // namespace

namespace {

StageTables ConfigDatabaseTables() {
    StageTables t;
    t.chapters = [] { return KPQuillon::GetTableList<ChapterModel>(); };
    t.sections = [] { return KPQuillon::GetTableList<SectionModel>(); };
    t.items = [] { return KPQuillon::GetTableList<ItemModel>(); };
    t.levels = [] { return KPQuillon::GetTableList<LevelModel>(); };
    return t;
}

}  // namespace

StageTables& StageTables::Get() {
    static StageTables tables = ConfigDatabaseTables();
    return tables;
}

void StageTables::ResetForTests() { Get() = ConfigDatabaseTables(); }

// Scans the level rows; an unknown level is logged and gives -1, so callers must tell that from a
// real amount.
int LevelConfigLookup::GetLevelExp(int level) {
    for (const LevelModel& row : StageTables::Get().levels())
        if (row.level == level) return row.exp;
    KPLog::Log("LevelModel error: no level: " + std::to_string(level) + ".");
    return -1;
}

void StageDataManager::Init() {
    // Rebuilds the list even if one is already held, so the step after it sees the chapters now in
    // the tables.
    BuildChapterList();
    ContinueAfterNewChapters();
}

void StageDataManager::InstallPositionSource() {
    StagePositionSource::Set([] {
        // Mode and position are read inside the lambda, so each call answers for the moment it is
        // made.
        if (!GameModePrefs::Instance().IsChallengeMode()) return StageProgressId::FreePlay();
        return StageDataManager::Instance().GetCurrentPosition();
    });
}

void StageDataManager::SetStageBackgroundSink(std::function<void(int resId)> sink) {
    StageBackgroundSink() = std::move(sink);
}

std::optional<SectionData> StageDataManager::LoadSectionData(int sectionId) {
    for (const SectionModel& row : StageTables::Get().sections())
        if (row.Id == sectionId) return SectionData{0, row.Id, row.BgItemId, row.GameNum};
    return std::nullopt;
}

void StageDataManager::RegisterSectionBackground(const SectionData& section,
                                                 const std::map<int, std::string>& effects) {
    auto it = effects.find(section.bgItemId);
    // A section without a matching item gets no entry, and its background then reads as -1.
    if (it == effects.end()) return;
    // Only the first piece counts: "501|7" gives resource 501. Even an empty effect has a front(),
    // as SplitBars gives at least one piece.
    std::string_view first = SplitBars(it->second).front();
    if (auto resId = ParseId(first)) sectionBackgrounds_[section.id] = *resId;
    else
        KPLog::LogWarning("item " + std::to_string(section.bgItemId) + " effect \"" + it->second +
                          "\" names no background resource; section " + std::to_string(section.id) +
                          " has no board");
}

void StageDataManager::BuildChapterList() {
    std::vector<ChapterData> list;
    auto rows = StageTables::Get().chapters();
    // Each table is read once: a lookup per section would query the database again and again.
    std::map<int, SectionData> sectionRows;
    // emplace keeps the first row where an id occurs twice, as a scan from the front would.
    for (const SectionModel& row : StageTables::Get().sections())
        sectionRows.emplace(row.Id, SectionData{0, row.Id, row.BgItemId, row.GameNum});
    std::sort(rows.begin(), rows.end(),
              [](const ChapterModel& a, const ChapterModel& b) { return a.Id < b.Id; });
    for (size_t i = 0; i < rows.size(); ++i) {
        ChapterData c;
        c.index = static_cast<int>(i);
        c.id = rows[i].Id;
        c.nameI18N = rows[i].NameI18N;
        c.titleBgColor = rows[i].TitleBgColor;
        c.titleColor = rows[i].TitleColor;
        auto pieces = SplitBars(rows[i].Sections);
        for (size_t j = 0; j < pieces.size(); ++j) {
            auto id = ParseId(pieces[j]);
            if (!id) {
                KPLog::LogWarning("chapter " + std::to_string(c.id) + " Sections \"" + rows[i].Sections +
                                  "\": piece " + std::to_string(j) + " is no section id, skipped");
                continue;
            }
            auto section = sectionRows.find(*id);
            if (section == sectionRows.end()) continue;
            c.sections.push_back(section->second);
            // The index is the place in the Sections text. With "11|12|13" and no row for 12,
            // section 13 gets index 2 but stands at position 1 of the list.
            c.sections.back().index = static_cast<int>(j);
        }
        list.push_back(std::move(c));
    }
    SetChapterList(std::move(list));
    // Must follow SetChapterList: the lookup goes through GetChapterList, which would start
    // another build while chapters_ is unset.
    if (StageBackgroundSink()) StageBackgroundSink()(GetSectionBackgroundResId(CurrentSectionId()));
}

void StageDataManager::SetChapterList(std::vector<ChapterData> chapters) {
    chapters_ = std::move(chapters);
    // Cleared first, so sections of the former list leave no backgrounds behind.
    sectionBackgrounds_.clear();
    std::map<int, std::string> effects;
    for (const ItemModel& item : StageTables::Get().items()) effects.emplace(item.id, item.effect);
    for (const ChapterData& c : *chapters_)
        for (const SectionData& s : c.sections) RegisterSectionBackground(s, effects);
}

const std::vector<ChapterData>& StageDataManager::GetChapterList() {
    // An empty list counts as built and is not read again. The returned reference's contents, and
    // pointers into them, hold until SetChapterList runs.
    if (!chapters_) BuildChapterList();
    return *chapters_;
}

const ChapterData* StageDataManager::GetChapterByIndex(int index) {
    const auto& list = GetChapterList();
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
}

const ChapterData* StageDataManager::GetChapter(int chapterId) {
    for (const auto& c : GetChapterList())
        if (c.id == chapterId) return &c;
    return nullptr;
}

int StageDataManager::GetChapterIndex(int chapterId) {
    const ChapterData* c = GetChapter(chapterId);
    return c ? c->index : -1;
}

const SectionData* StageDataManager::GetSection(int chapterId, int sectionId) {
    const ChapterData* c = GetChapter(chapterId);
    if (!c) return nullptr;
    for (const auto& s : c->sections)
        if (s.id == sectionId) return &s;
    return nullptr;
}

const SectionData* StageDataManager::GetSectionByIndex(int chapterId, int index) {
    const ChapterData* c = GetChapter(chapterId);
    if (!c || index < 0 || index >= static_cast<int>(c->sections.size())) return nullptr;
    return &c->sections[static_cast<size_t>(index)];
}

int StageDataManager::GetSectionIndex(int chapterId, int sectionId) {
    const SectionData* s = GetSection(chapterId, sectionId);
    return s ? s->index : -1;
}

int StageDataManager::GetSectionBackgroundResId(int sectionId) {
    // Called for its effect: the first build also fills sectionBackgrounds_. Below, a negative id
    // asks for the newest section.
    GetChapterList();
    if (sectionId < 0) sectionId = NewestSectionId();
    auto it = sectionBackgrounds_.find(sectionId);
    return it == sectionBackgrounds_.end() ? -1 : it->second;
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
    // -1 marks that nothing is stored; the first chapter then stands in for it, and nothing is
    // written back.
    int v = KPPreferences::GetInt(kCurrentChapter, -1);
    return v == -1 ? FirstChapterId() : v;
}

int StageDataManager::CurrentSectionId() {
    int v = KPPreferences::GetInt(kCurrentSection, -1);
    return v == -1 ? FirstSectionId() : v;
}

int StageDataManager::CurrentRoundIndex() {
    int v = KPPreferences::GetInt(kCurrentRound, 0);
    // A stored round past the section's end reads as 0: with gameNum 3, rounds 0 to 2 are kept and
    // 3 becomes 0. If the section is not in the list, the value passes unchecked.
    if (const SectionData* s = GetSection(CurrentChapterId(), CurrentSectionId()); s && v >= s->gameNum)
        return 0;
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

void StageDataManager::SetCurrentChapterId(int id) {
    // Ids of 0 and below are ignored, so the -1 that stands for no chapter does not get stored.
    if (id > 0) KPPreferences::SetInt(kCurrentChapter, id);
}
void StageDataManager::SetCurrentSectionId(int id) {
    if (id > 0) KPPreferences::SetInt(kCurrentSection, id);
}
void StageDataManager::SetNewestChapterId(int id) {
    if (id > 0) KPPreferences::SetInt(kNewestChapter, id);
}
void StageDataManager::SetNewestSectionId(int id) {
    if (id > 0) KPPreferences::SetInt(kNewestSection, id);
}
void StageDataManager::SetCurrentRoundIndex(int index) { KPPreferences::SetInt(kCurrentRound, index); }
void StageDataManager::SetNewestRoundIndex(int index) { KPPreferences::SetInt(kNewestRound, index); }

void StageDataManager::SetCurrentPosition(const StageProgressId& p) {
    SetCurrentChapterId(p.chapterId);
    SetCurrentSectionId(p.sectionId);
    SetCurrentRoundIndex(p.roundIndex);
}

void StageDataManager::SetNewestPosition(const StageProgressId& p) {
    SetNewestChapterId(p.chapterId);
    SetNewestSectionId(p.sectionId);
    SetNewestRoundIndex(p.roundIndex);
}

void StageDataManager::SelectSection(int chapterId, int sectionId) {
    // A section other than the newest starts again at round 0; the newest one is left to
    // SelectNewestPosition.
    if (chapterId == NewestChapterId() && sectionId == NewestSectionId()) SelectNewestPosition();
    else SetCurrentPosition({chapterId, sectionId, 0});
}

bool StageDataManager::IsAllFinished() { return KPPreferences::GetInt(kAllFinish, 0) == 1; }

void StageDataManager::SetAllFinished(bool value) { KPPreferences::SetInt(kAllFinish, value ? 1 : 0); }

bool StageDataManager::IsNewestAtLastSection() {
    const auto& list = GetChapterList();
    if (list.empty() || list.back().id != NewestChapterId() || list.back().sections.empty()) return false;
    return list.back().sections.back().id == NewestSectionId();
}

bool StageDataManager::IsLastRoundOfSection() {
    const SectionData* s = GetSection(CurrentChapterId(), CurrentSectionId());
    // Rounds count from 0, so with gameNum 5 the last one is 4. An unknown section gives false.
    return s && CurrentRoundIndex() + 1 == s->gameNum;
}

int StageDataManager::GetNewestSectionOrdinal() {
    // Counts from 1 across chapters: with 3 sections in the first chapter, the second section of
    // the next one gives 5. If the newest position is not in the list, the count of all sections
    // comes back.
    int ordinal = 0;
    const int chapter = NewestChapterId();
    const int section = NewestSectionId();
    for (const auto& c : GetChapterList()) {
        for (const auto& s : c.sections) {
            ++ordinal;
            if (c.id == chapter && s.id == section) return ordinal;
        }
    }
    return ordinal;
}

int StageDataManager::GetRoundOrdinalInChapter() {
    const ChapterData* c = GetChapter(CurrentChapterId());
    if (!c) return 0;
    // Counts from 0: with sections of 3 and 5 rounds, round 2 of the second gives 3 + 2 = 5. A
    // section the chapter lacks gives the chapter's total.
    int total = 0;
    int section = CurrentSectionId();
    for (const auto& s : c->sections) {
        if (s.id == section) return total + CurrentRoundIndex();
        total += s.gameNum;
    }
    return total;
}

// Tries the next round, then the next section, then the next chapter, and otherwise marks
// everything finished. With gameNum 3, a win at round 1 leads to round 2, and a win at round 2 to
// round 0 of the next section. For a step forward, the result also tells whether it was made at
// the newest position.
UnlockKind StageDataManager::AdvanceAfterWin() {
    // Read before the current position moves, as it decides at the end whether the newest one
    // moves along.
    const bool newest = IsPlayingNewest();
    StageProgressId p = GetCurrentPosition();
    const ChapterData* chapter = GetChapter(p.chapterId);
    const SectionData* section = GetSection(p.chapterId, p.sectionId);
    UnlockKind result;
    // Steps go by list entry, not by the Sections text position: a missing row leaves a gap there.
    auto sectionPos = [&]() -> int {
        if (!chapter || !section) return -1;
        // The subtraction is valid because section points into this chapter's own list: both
        // lookups used the same chapter id, and the list is not replaced in between.
        return static_cast<int>(section - chapter->sections.data());
    };
    const int pos = sectionPos();
    const std::vector<ChapterData>& list = GetChapterList();
    if (section && p.roundIndex + 1 < section->gameNum) {
        p.roundIndex += 1;
        result = newest ? UnlockKind::UnlockRound : UnlockKind::UnlockOldRound;
    } else if (chapter && pos >= 0 && pos + 1 < static_cast<int>(chapter->sections.size())) {
        p = {p.chapterId, chapter->sections[static_cast<size_t>(pos + 1)].id, 0};
        result = newest ? UnlockKind::UnlockSection : UnlockKind::UnlockOldSection;
    } else if (chapter && chapter->index + 1 < static_cast<int>(list.size()) &&
               !list[static_cast<size_t>(chapter->index + 1)].sections.empty()) {
        // Reached only if the next chapter has sections, so front() exists. A next chapter without
        // sections ends in the finished branch instead.
        const ChapterData& next = list[static_cast<size_t>(chapter->index + 1)];
        p = {next.id, next.sections.front().id, 0};
        if (IsAllFinished()) SetAllFinished(false);
        result = newest ? UnlockKind::UnlockChapter : UnlockKind::UnlockOldChapter;
    } else {
        if (!chapter || !section)
            KPLog::LogWarning("stage win at " + std::to_string(p.chapterId) + "-" +
                              std::to_string(p.sectionId) +
                              " which the chapter list does not hold; the position stays");
        else SetAllFinished(true);
        result = chapter && section ? UnlockKind::AllFinish : UnlockKind::none;
    }
    SetCurrentPosition(p);
    if (newest) SetNewestPosition(p);
    return result;
}

void StageDataManager::ContinueAfterNewChapters() {
    if (!IsAllFinished()) return;
    const ChapterData* newest = GetChapter(NewestChapterId());
    if (!newest) return;
    // Null while no chapter follows. If the tables have grown from 4 chapters to 5, index 3 + 1
    // finds the new one, and both positions go to its first section at round 0.
    const ChapterData* next = GetChapterByIndex(newest->index + 1);
    if (!next || next->sections.empty()) return;
    const StageProgressId p{next->id, next->sections.front().id, 0};
    SetCurrentPosition(p);
    SetNewestPosition(p);
}

}  // namespace sol
