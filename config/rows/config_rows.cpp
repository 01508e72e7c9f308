/*
 * Ties the CSV headers and database columns of the configuration tables to the members of their
 * row types. Each Schema() follows one pattern: a function-local static is built on the first
 * call, and callers get a reference to that same object from then on; C++ runs the construction
 * once even when threads race for it. The column name repeats the member's spelling throughout, so
 * where the two strings differ it is the CSV header that departs. The key comes first in each
 * list. The compiler checks the member pointers but not the strings, so renaming a member leaves
 * both names as they were.
 */
#include "config/rows/config_rows.h"

namespace sol {

// Key is flagged kUnique here and in KPConfigGame, where the other row types in this file flag
// their first field kPrimaryKey.
const RecordSchema<KPConfigSystem>& KPConfigSystem::Schema() {
    using T = KPConfigSystem;
    // The static is what makes returning a reference valid: a plain local would be destroyed on
    // return and leave the caller with a dangling reference.
    static const RecordSchema<T> s{
        "KPConfigSystem",
        "",
        {Field<T>("key", "Key", &T::Key, kUnique), Field<T>("value", "Value", &T::Value)}};
    return s;
}

// KPConfigGame adds no data members, so &T::Key and &T::Value name the ones inherited from
// KPConfigSystem, and their type is a pointer to a member of that base. Field has to accept such a
// pointer. The function hides the base Schema(), so the two types keep separate schema objects.
const RecordSchema<KPConfigGame>& KPConfigGame::Schema() {
    using T = KPConfigGame;
    static const RecordSchema<T> s{
        "KPConfigGame",
        "",
        {Field<T>("key", "Key", &T::Key, kUnique), Field<T>("value", "Value", &T::Value)}};
    return s;
}

const RecordSchema<ResModel>& ResModel::Schema() {
    using T = ResModel;
    static const RecordSchema<T> s{
        "ResModel",
        "res_table",
        {Field<T>("id", "id", &T::id, kPrimaryKey), Field<T>("name", "name", &T::name),
         Field<T>("bundle", "bundle", &T::bundle), Field<T>("path", "path", &T::path),
         Field<T>("backup", "backup", &T::backup)}};
    return s;
}

// dependencies is mapped as one string, so the cell's text is kept whole and code that needs the
// single entries has to take it apart.
const RecordSchema<BundleModel>& BundleModel::Schema() {
    using T = BundleModel;
    static const RecordSchema<T> s{
        "BundleModel",
        "bundle_table",
        {Field<T>("id", "id", &T::id, kPrimaryKey), Field<T>("name", "name", &T::name),
         Field<T>("path", "path", &T::path), Field<T>("dependencies", "dependencies", &T::dependencies),
         Field<T>("locate", "locate", &T::locate), Field<T>("hash", "hash", &T::hash),
         Field<T>("priority", "priority", &T::priority)}};
    return s;
}

// The headers use lower case and underscores while the columns follow the members: the header
// drop_id belongs to the column DropId. DropId is text; the other seven fields are integers.
const RecordSchema<ActivityModel>& ActivityModel::Schema() {
    using T = ActivityModel;
    static const RecordSchema<T> s{
        "ActivityModel",
        "activity_table",
        {Field<T>("id", "Id", &T::Id, kPrimaryKey), Field<T>("type", "Type", &T::Type),
         Field<T>("switch", "Switch", &T::Switch), Field<T>("num1", "Num1", &T::Num1),
         Field<T>("num2", "Num2", &T::Num2), Field<T>("round", "Round", &T::Round),
         Field<T>("drop_id", "DropId", &T::DropId), Field<T>("display", "Display", &T::Display)}};
    return s;
}

// kLenient is set on the five settings and not on AdType, so tolerant reading covers a row's
// values but not the key it is found by. A reward_interval cell holding "abc" gives RewardInterval
// 0.
const RecordSchema<AdConfigMeta>& AdConfigMeta::Schema() {
    using T = AdConfigMeta;
    static const RecordSchema<T> s{
        "AdConfigMeta",
        "",
        {Field<T>("ad_type", "AdType", &T::AdType, kPrimaryKey),
         Field<T>("switch", "Switch", &T::Switch, kLenient),
         Field<T>("interstitial_interval", "InterstitialInterval", &T::InterstitialInterval, kLenient),
         Field<T>("reward_interval", "RewardInterval", &T::RewardInterval, kLenient),
         Field<T>("countdown", "Countdown", &T::Countdown, kLenient),
         Field<T>("style", "Style", &T::Style, kLenient)}};
    return s;
}

// Two headers do not resemble their members: "index" fills picIndex and "des" fills resName. In
// LanguageModel the same header "des" fills a member called des, so a header's meaning has to be
// looked up per table.
const RecordSchema<BackgroundConfigModel>& BackgroundConfigModel::Schema() {
    using T = BackgroundConfigModel;
    static const RecordSchema<T> s{
        "BackgroundConfigModel",
        "background_table",
        {Field<T>("id", "id", &T::id, kPrimaryKey), Field<T>("index", "picIndex", &T::picIndex),
         Field<T>("des", "resName", &T::resName), Field<T>("type", "type", &T::type),
         Field<T>("resource_type", "resType", &T::resType), Field<T>("resource_path", "resPath", &T::resPath),
         Field<T>("impact_id", "impactId", &T::impactId),
         Field<T>("related_res_id_1", "relatedResId1", &T::relatedResId1),
         Field<T>("related_res_id_2", "relatedResId2", &T::relatedResId2),
         Field<T>("default_wait_color", "defaultWaitColor", &T::defaultWaitColor),
         Field<T>("bg_site", "bgSite", &T::bgSite)}};
    return s;
}

// The two id headers are read differently: name_id becomes the integer NameI18N, while section_id,
// despite its singular name, becomes the string Sections and keeps the cell's text.
const RecordSchema<ChapterModel>& ChapterModel::Schema() {
    using T = ChapterModel;
    static const RecordSchema<T> s{
        "ChapterModel",
        "chapter_table",
        {Field<T>("id", "Id", &T::Id, kPrimaryKey), Field<T>("name_id", "NameI18N", &T::NameI18N),
         Field<T>("titlebg_rgb", "TitleBgColor", &T::TitleBgColor),
         Field<T>("title_rgb", "TitleColor", &T::TitleColor),
         Field<T>("section_id", "Sections", &T::Sections)}};
    return s;
}

const RecordSchema<SectionModel>& SectionModel::Schema() {
    using T = SectionModel;
    static const RecordSchema<T> s{
        "SectionModel",
        "section_table",
        {Field<T>("id", "Id", &T::Id, kPrimaryKey), Field<T>("bg_id", "BgItemId", &T::BgItemId),
         Field<T>("game_num", "GameNum", &T::GameNum)}};
    return s;
}

// The four drops are separate fields, not a list. A fifth would need a new member, a new entry
// here and a new header in the table.
const RecordSchema<DropModel>& DropModel::Schema() {
    using T = DropModel;
    static const RecordSchema<T> s{
        "DropModel",
        "drop_table",
        {Field<T>("id", "id", &T::id, kPrimaryKey), Field<T>("drop1", "drop1", &T::drop1),
         Field<T>("drop2", "drop2", &T::drop2), Field<T>("drop3", "drop3", &T::drop3),
         Field<T>("drop4", "drop4", &T::drop4)}};
    return s;
}

// The key is a string, unlike the integer ids of most tables here, so "1" and "01" are two
// different ids.
const RecordSchema<FeedbackModel>& FeedbackModel::Schema() {
    using T = FeedbackModel;
    static const RecordSchema<T> s{
        "FeedbackModel",
        "feedback_table",
        {Field<T>("id", "id", &T::id, kPrimaryKey), Field<T>("type", "type", &T::type),
         Field<T>("content", "content", &T::content)}};
    return s;
}

// The header is hand_id but the column is handID, with a capital D; UserDataModel spells its own
// column Hand_ID, so the three names are not interchangeable in queries.
const RecordSchema<HandsModel>& HandsModel::Schema() {
    using T = HandsModel;
    static const RecordSchema<T> s{
        "HandsModel",
        "",
        {Field<T>("hand_id", "handID", &T::handID, kPrimaryKey),
         Field<T>("difficult", "difficult", &T::difficult), Field<T>("hand_info", "handInfo", &T::handInfo)}};
    return s;
}

const RecordSchema<ImpactModel>& ImpactModel::Schema() {
    using T = ImpactModel;
    static const RecordSchema<T> s{
        "ImpactModel",
        "impact_table",
        {Field<T>("id", "id", &T::id, kPrimaryKey), Field<T>("type", "type", &T::type),
         Field<T>("stype", "stype", &T::stype), Field<T>("resid", "resid", &T::resid),
         Field<T>("cache_type", "cache_type", &T::cache_type),
         Field<T>("cache_num", "cache_num", &T::cache_num), Field<T>("life_time", "life_time", &T::life_time),
         Field<T>("desc", "desc", &T::desc)}};
    return s;
}

// The entries follow the member order of the struct, which is also the argument order of its long
// constructor. optionId is the one text field; is_initial is read as an integer, not by a boolean
// rule.
const RecordSchema<InvestigationModel>& InvestigationModel::Schema() {
    using T = InvestigationModel;
    static const RecordSchema<T> s{
        "InvestigationModel",
        "investigation_table",
        {Field<T>("id", "id", &T::id, kPrimaryKey), Field<T>("type", "type", &T::type),
         Field<T>("option_dis_num", "optionDisNum", &T::optionDisNum),
         Field<T>("order_type", "orderType", &T::orderType),
         Field<T>("is_initial", "isInitial", &T::isInitial),
         Field<T>("language_id", "languageId", &T::languageId),
         Field<T>("option_id", "optionId", &T::optionId), Field<T>("image_id", "imageId", &T::imageId),
         Field<T>("click_num", "clickNum", &T::clickNum)}};
    return s;
}

// Headers here are in camel case (batchNum, maxNum), unlike the underscored ones of the
// investigation table, so a header cannot be worked out from the member name by a fixed rule.
const RecordSchema<ItemModel>& ItemModel::Schema() {
    using T = ItemModel;
    static const RecordSchema<T> s{
        "ItemModel",
        "item_table",
        {Field<T>("id", "id", &T::id, kPrimaryKey), Field<T>("type", "type", &T::type),
         Field<T>("stype", "stype", &T::stype), Field<T>("batchNum", "batchNum", &T::batchNum),
         Field<T>("maxNum", "maxNum", &T::maxNum), Field<T>("effect", "effect", &T::effect)}};
    return s;
}

// Each language is a column of its own, so adding one takes a member in LanguageModel and an entry
// here, not just more rows.
const RecordSchema<LanguageModel>& LanguageModel::Schema() {
    using T = LanguageModel;
    static const RecordSchema<T> s{
        "LanguageModel",
        "language_table",
        {Field<T>("id", "id", &T::id, kPrimaryKey), Field<T>("des", "des", &T::des),
         Field<T>("zh_CN", "zh_CN", &T::zh_CN), Field<T>("en", "en", &T::en)}};
    return s;
}

// The level number itself is the key; there is no separate id, so a level can have one exp value.
const RecordSchema<LevelModel>& LevelModel::Schema() {
    using T = LevelModel;
    static const RecordSchema<T> s{
        "LevelModel",
        "level_table",
        {Field<T>("level", "level", &T::level, kPrimaryKey), Field<T>("exp", "exp", &T::exp)}};
    return s;
}

const RecordSchema<PlayerInitModel>& PlayerInitModel::Schema() {
    using T = PlayerInitModel;
    static const RecordSchema<T> s{
        "PlayerInitModel",
        "player_init_table",
        {Field<T>("id", "Id", &T::Id, kPrimaryKey), Field<T>("num", "Num", &T::Num)}};
    return s;
}

// With resid as the key, a resource has at most one cache_level.
const RecordSchema<ResCacheModel>& ResCacheModel::Schema() {
    using T = ResCacheModel;
    static const RecordSchema<T> s{"ResCacheModel",
                                   "res_cache_table",
                                   {Field<T>("resid", "resid", &T::resid, kPrimaryKey),
                                    Field<T>("cache_level", "cache_level", &T::cache_level)}};
    return s;
}

// The key is text, so sorting by it is not version order: "1.10" comes before "1.9".
const RecordSchema<UpdateVersionModel>& UpdateVersionModel::Schema() {
    using T = UpdateVersionModel;
    static const RecordSchema<T> s{
        "UpdateVersionModel",
        "updateVersion_table",
        {Field<T>("versionName", "versionName", &T::versionName, kPrimaryKey),
         Field<T>("isLatest", "isLatest", &T::isLatest),
         Field<T>("updateContentTitle", "updateContentTitle", &T::updateContentTitle),
         Field<T>("updateContent", "updateContent", &T::updateContent),
         Field<T>("updateWay", "updateWay", &T::updateWay)}};
    return s;
}

// "order" is also an SQL keyword, so a query written by hand has to quote that column.
const RecordSchema<WinAnimModel>& WinAnimModel::Schema() {
    using T = WinAnimModel;
    static const RecordSchema<T> s{
        "WinAnimModel",
        "winanim_table",
        {Field<T>("id", "id", &T::id, kPrimaryKey), Field<T>("type", "type", &T::type),
         Field<T>("res", "res", &T::res), Field<T>("time", "time", &T::time),
         Field<T>("initial", "initial", &T::initial), Field<T>("order", "order", &T::order),
         Field<T>("thumbnail", "thumbnail", &T::thumbnail), Field<T>("cardback", "cardback", &T::cardback)}};
    return s;
}

}  // namespace sol
