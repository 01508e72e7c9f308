/*
 * Holds rows as plain value structs with public fields and no checks on what is stored. Each row
 * type has a default constructor, which keeps the initial values written beside the fields, and a
 * second constructor that fills the row from game values. HandRecordRef is not a row: it carries a
 * hand's difficulty and id into UserDataModel. Each row type also gives out a RecordSchema of
 * itself through a static Schema(), which returns a reference and needs no instance.
 */
#pragma once

// Rows of the player's user database. Column names are the stored ones; property names are the
// game's. Auto-increment keys are assigned by the database on a plain insert.

#include <string>

#include "foundation/csv/record_schema.h"

namespace sol {

// Difficulty comes first, so HandRecordRef{4, 120} means difficulty 4 and hand 120. Swapping the
// two still compiles, as both are int.
struct HandRecordRef {
    int difficult = 0;
    int handId = 0;
};

struct UserDataModel {
    int id = 0;
    int playMode = 0;
    int handId = 0;
    int difficult = 0;
    int result = 0;
    int score = 0;
    int time = 0;
    int moves = 0;
    std::string endTime;
    int roundMode = 0;

    UserDataModel() = default;
    // There is no parameter for id, so a row built here keeps id 0. The hand's two values are
    // copied out of the reference, which therefore need not outlive the call.
    UserDataModel(const HandRecordRef& hand, int playMode_, int result_, int score_, int time_, int moves_,
                  std::string endTime_, int roundMode_)
        : playMode(playMode_),
          handId(hand.handId),
          difficult(hand.difficult),
          result(result_),
          score(score_),
          time(time_),
          moves(moves_),
          endTime(std::move(endTime_)),
          roundMode(roundMode_) {}

    std::string GetName() const { return "UserDataModel"; }
    std::string ToString() const;
    static const RecordSchema<UserDataModel>& Schema();
};

struct PlayerModel {
    int id = 0;
    int level = 1;
    int exp = 0;
    int draw1 = 0;
    int draw1Win = 0;
    int draw3 = 0;
    int draw3Win = 0;

    PlayerModel() = default;
    // The six arguments are all int, so a wrong order compiles without complaint. PlayerModel(3,
    // 40, 10, 4, 6, 1) gives level 3, exp 40, draw1 10 with draw1Win 4, and draw3 6 with draw3Win
    // 1; id stays 0.
    PlayerModel(int level_, int exp_, int draw1_, int draw1Win_, int draw3_, int draw3Win_)
        : level(level_), exp(exp_), draw1(draw1_), draw1Win(draw1Win_), draw3(draw3_), draw3Win(draw3Win_) {}

    // Takes the same six values as the constructor, in the same order, and likewise has no
    // parameter for id.
    void UpdatePlayerModel(int level_, int exp_, int draw1_, int draw1Win_, int draw3_, int draw3Win_);
    std::string ToString() const;
    static const RecordSchema<PlayerModel>& Schema();
};

struct ItemDataModel {
    // Both ids start at -1, so a default item can be told from one whose id is 0.
    int guid = -1;
    int itemid = -1;
    int count = 0;

    ItemDataModel() = default;
    ItemDataModel(int guid_, int itemid_, int count_) : guid(guid_), itemid(itemid_), count(count_) {}
    std::string ToString() const;
    static const RecordSchema<ItemDataModel>& Schema();
};

struct WinAnimDataModel {
    int animId = 0;
    int accessWay = 1;
    int isPreGet = 0;
    int isGet = 0;
    int order = 999;

    WinAnimDataModel() = default;
    WinAnimDataModel(int animId_, int accessWay_, int isPreGet_, int isGet_, int order_)
        : animId(animId_), accessWay(accessWay_), isPreGet(isPreGet_), isGet(isGet_), order(order_) {}
    static const RecordSchema<WinAnimDataModel>& Schema();
};

struct UnlockModel {
    int Id = 0;
    int Type = 0;
    int Status = 0;

    UnlockModel() = default;
    UnlockModel(int id, int type, int status) : Id(id), Type(type), Status(status) {}
    static const RecordSchema<UnlockModel>& Schema();
};

struct CardTableModel {
    // Neither constructor takes an Index, so a newly built row has 0 here until something assigns
    // it.
    int Index = 0;
    int ChapterId = 0;
    int SectionId = 0;
    int RoundIndex = 0;
    std::string TableInfo;
    std::string AdditionalInfo;
    int Difficulty = 0;
    int HandId = 0;
    int ReplayCount = 0;

    CardTableModel() = default;
    CardTableModel(int chapterId, int sectionId, int roundIndex, std::string tableInfo,
                   std::string additionalInfo, int difficulty, int handId, int replayCount)
        : ChapterId(chapterId),
          SectionId(sectionId),
          RoundIndex(roundIndex),
          TableInfo(std::move(tableInfo)),
          AdditionalInfo(std::move(additionalInfo)),
          Difficulty(difficulty),
          HandId(handId),
          ReplayCount(replayCount) {}
    static const RecordSchema<CardTableModel>& Schema();
};

struct RemoteResModel {
    int bundleId = -1;
    int priority = 0;
    std::string path;
    std::string hash;
    int count = 0;

    RemoteResModel() = default;
    // The argument order is not the field order: path and hash come before priority. count cannot
    // be passed in and starts at 0.
    RemoteResModel(int bundleId_, std::string path_, std::string hash_, int priority_)
        : bundleId(bundleId_),
          priority(priority_),
          path(std::move(path_)),
          hash(std::move(hash_)),
          count(0) {}
    static const RecordSchema<RemoteResModel>& Schema();
};

struct LocalResourceModel {
    int ResourceId = 0;
    int IsValid = 0;
    int HasIt = 0;
    int ResStatus = 0;
    std::string ResName;
    int Type = 0;
    int ResType = 0;
    std::string ResPath;
    int GameNum = 0;
    int ImpactId = 0;

    LocalResourceModel() = default;
    // The argument order differs from the field order: resName is second, and resStatus comes
    // before hasIt although HasIt is declared first. Both are int, so arguments passed in field
    // order would be swapped silently.
    LocalResourceModel(int resourceId, std::string resName, int isValid, int resStatus, int hasIt, int type,
                       int resType, std::string resPath, int gameNum, int impactId)
        : ResourceId(resourceId),
          IsValid(isValid),
          HasIt(hasIt),
          ResStatus(resStatus),
          ResName(std::move(resName)),
          Type(type),
          ResType(resType),
          ResPath(std::move(resPath)),
          GameNum(gameNum),
          ImpactId(impactId) {}
    static const RecordSchema<LocalResourceModel>& Schema();
};

}  // namespace sol
