/*
 * Answers the deal strategy by asking the StageDataManager singleton at the moment of each call,
 * so no position is cached here. A saved deal is looked up in the user database by the current
 * chapter, section and round, and its JSON text is then decoded into a hand. The object holds no
 * state of its own.
 */
#include "table/modes/stage_progress_source.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "core/player/user_data_db.h"
#include "foundation/log/kp_log.h"
#include "table/modes/stage_data_manager.h"

namespace sol {
namespace {

StageDataManager& Stages() { return StageDataManager::Instance(); }

// Takes strings and numbers alike: a member stored as 7 is dumped to the text "7", so ParseInt32
// reads either form. A missing member gives empty text.
std::string TextMember(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

int32_t StageDataProgress::CurrentChapterIndex() const {
    const ChapterData* chapter = Stages().GetChapter(Stages().CurrentChapterId());
    // -1 stands for a current chapter id that the manager has no chapter for.
    return chapter ? chapter->index : -1;
}

int32_t StageDataProgress::GetRoundOrdinalInChapter() const { return Stages().GetRoundOrdinalInChapter(); }
bool StageDataProgress::IsLastRoundOfSection() const { return Stages().IsLastRoundOfSection(); }
bool StageDataProgress::IsFirstRoundOfSection() const { return Stages().IsFirstRoundOfSection(); }
bool StageDataProgress::IsAllFinished() const { return Stages().IsAllFinished(); }

std::optional<StageSavedDeal> StageDataProgress::SavedDealOfCurrentPosition() const {
    const StageProgressId p = Stages().GetCurrentPosition();
    auto row = UserDataDB::Instance().GetCardTable(p.chapterId, p.sectionId, p.roundIndex);
    if (!row) return std::nullopt;
    StageSavedDeal saved;
    saved.difficulty = row->Difficulty;
    // A saved table that does not parse still counts as saved: the deal falls back to difficulty 1.
    const nlohmann::json record = nlohmann::json::parse(row->TableInfo, nullptr, false);
    // Parsing is told not to throw; text that fails to parse is no object and leaves here with the
    // row's difficulty and no hand.
    if (!record.is_object()) return saved;
    const auto id = ParseInt32(TextMember(record, "handId"));
    const auto difficulty = ParseInt32(TextMember(record, "difficult"));
    // A hand needs both numbers. Without them the failure is logged and the row still counts as a
    // saved deal.
    if (id && difficulty) {
        saved.hand = HandRecord::FromText(*id, *difficulty, TextMember(record, "cardids"));
    } else {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "stage saved deal unreadable at {0}-{1}-{2}",
                        p.chapterId, p.sectionId, p.roundIndex);
    }
    return saved;
}

void StageDataProgress::Install() {
    StageDealStrategyManager::SetStageProgress(std::make_shared<StageDataProgress>());
}

}  // namespace sol
