/*
 * Declares value types that each hold one table record and offer a static Schema() describing how
 * its members are read and stored. In-class initialisers give a default-built row zeros, false and
 * empty strings, so a member that is not filled still has a defined value. The two key-value types
 * share an interface, which lets code ask for a row's key without knowing which of them it holds;
 * the rest are plain structs. A new column needs both a member here and an entry in the type's
 * Schema(), because the member alone is not mapped to anything.
 */
#pragma once

// Rows of the configuration database, one type per shipped table. Each schema lists the CSV
// header (first) and the database column (second) of every property.

#include <string>

#include "foundation/csv/record_schema.h"

namespace sol {

// The lookup key of a key-value row.
class IConfigGroup {
public:
    // Virtual so that deleting a row through an IConfigGroup pointer runs the derived destructor
    // and frees its strings.
    virtual ~IConfigGroup() = default;
    virtual std::string GetKey() const = 0;
};

class KPConfigSystem : public IConfigGroup {
public:
    std::string Key;
    std::string Value;

    // Returns a copy, so the result stays valid after the row is changed or destroyed.
    std::string GetKey() const override { return Key; }
    static const RecordSchema<KPConfigSystem>& Schema();
};

// Takes Key, Value and GetKey() from KPConfigSystem and differs in its schema. Schema() is static,
// not virtual: the type named in the call picks it, so code written against KPConfigSystem gets
// the base schema even for a KPConfigGame object.
class KPConfigGame : public KPConfigSystem {
public:
    static const RecordSchema<KPConfigGame>& Schema();
};

struct ResModel {
    int id = 0;
    std::string name;
    int bundle = 0;
    std::string path;
    int backup = 0;
    static const RecordSchema<ResModel>& Schema();
};

struct BundleModel {
    int id = 0;
    std::string name;
    std::string path;
    std::string dependencies;
    int locate = 0;
    std::string hash;
    int priority = 0;
    static const RecordSchema<BundleModel>& Schema();
};

struct ActivityModel {
    int Id = 0;
    int Type = 0;
    // An integer, although AdConfigMeta reads a header of the same name, "switch", into a bool;
    // the two cells therefore follow different reading rules.
    int Switch = 0;
    int Num1 = 0;
    int Num2 = 0;
    int Round = 0;
    std::string DropId;
    int Display = 0;
    static const RecordSchema<ActivityModel>& Schema();
};

// Switch reads by the boolean word rule and the numbers read an unreadable cell as 0.
struct AdConfigMeta {
    std::string AdType;
    bool Switch = false;
    int InterstitialInterval = 0;
    int RewardInterval = 0;
    int Countdown = 0;
    int Style = 0;
    static const RecordSchema<AdConfigMeta>& Schema();
};

struct BackgroundConfigModel {
    int id = 0;
    int picIndex = 0;
    std::string resName;
    int type = 0;
    int resType = 0;
    std::string resPath;
    int impactId = 0;
    int relatedResId1 = 0;
    int relatedResId2 = 0;
    std::string defaultWaitColor;
    int bgSite = 0;
    static const RecordSchema<BackgroundConfigModel>& Schema();
};

struct ChapterModel {
    int Id = 0;
    // A number, not the displayed text.
    int NameI18N = 0;
    std::string TitleBgColor;
    std::string TitleColor;
    std::string Sections;
    static const RecordSchema<ChapterModel>& Schema();
};

struct SectionModel {
    int Id = 0;
    int BgItemId = 0;
    int GameNum = 0;
    static const RecordSchema<SectionModel>& Schema();
};

struct DropModel {
    int id = 0;
    std::string drop1;
    std::string drop2;
    std::string drop3;
    std::string drop4;
    static const RecordSchema<DropModel>& Schema();
};

struct FeedbackModel {
    // Text, while the other members are integers; code that looks a row up by id must pass a
    // string.
    std::string id;
    int type = 0;
    int content = 0;
    static const RecordSchema<FeedbackModel>& Schema();
};

struct HandsModel {
    int handID = 0;
    int difficult = 0;
    std::string handInfo;
    static const RecordSchema<HandsModel>& Schema();
};

struct ImpactModel {
    int id = 0;
    int type = 0;
    int stype = 0;
    int resid = 0;
    int cache_type = 0;
    int cache_num = 0;
    int life_time = 0;
    std::string desc;
    static const RecordSchema<ImpactModel>& Schema();
};

struct InvestigationModel {
    int id = 0;
    int type = 0;
    int optionDisNum = 0;
    int orderType = 0;
    int isInitial = 0;
    int languageId = 0;
    std::string optionId;
    int imageId = 0;
    int clickNum = 0;

    // Declared explicitly because the constructor below suppresses the implicit one, and without
    // it an empty row could not be created and then filled.
    InvestigationModel() = default;
    // Eight of the nine arguments are integers, so two swapped ones still compile. Keep to the
    // member order. optionId_ is taken by value and moved, which spares a second copy of the
    // string.
    InvestigationModel(int id_, int type_, int optionDisNum_, int orderType_, int isInitial_, int languageId_,
                       std::string optionId_, int imageId_, int clickNum_)
        : id(id_),
          type(type_),
          optionDisNum(optionDisNum_),
          orderType(orderType_),
          isInitial(isInitial_),
          languageId(languageId_),
          optionId(std::move(optionId_)),
          imageId(imageId_),
          clickNum(clickNum_) {}
    static const RecordSchema<InvestigationModel>& Schema();
};

struct ItemModel {
    int id = 0;
    int type = 0;
    int stype = 0;
    int batchNum = 0;
    int maxNum = 0;
    std::string effect;
    static const RecordSchema<ItemModel>& Schema();
};

struct LanguageModel {
    int id = 0;
    std::string des;
    std::string zh_CN;
    std::string en;
    static const RecordSchema<LanguageModel>& Schema();
};

struct LevelModel {
    int level = 0;
    int exp = 0;
    static const RecordSchema<LevelModel>& Schema();
};

struct PlayerInitModel {
    int Id = 0;
    int Num = 0;
    static const RecordSchema<PlayerInitModel>& Schema();
};

struct ResCacheModel {
    int resid = 0;
    int cache_level = 0;
    static const RecordSchema<ResCacheModel>& Schema();
};

struct UpdateVersionModel {
    std::string versionName;
    int isLatest = 0;
    std::string updateContentTitle;
    std::string updateContent;
    int updateWay = 0;
    static const RecordSchema<UpdateVersionModel>& Schema();
};

struct WinAnimModel {
    int id = 0;
    int type = 0;
    int res = 0;
    int time = 0;
    int initial = 0;
    int order = 0;
    int thumbnail = 0;
    int cardback = 0;
    static const RecordSchema<WinAnimModel>& Schema();
};

}  // namespace sol
