/*
 * Maps the player's saved records to their database columns and gives some of them a readable text
 * form. In each field entry the first string repeats the member name, while the second, the stored
 * column, may be spelled quite differently, so a column seen in a database has to be looked up
 * here. Changing a second string means it no longer names the column that existing databases were
 * created with. The schemas are function-local statics, built on first use and shared by reference
 * afterwards.
 */
#include "config/rows/user_rows.h"

namespace sol {

// Splits time, a count of seconds, into hours, minutes and seconds. The parts are not padded: 3725
// gives "1 : 2 : 5". roundMode is not part of the text.
std::string UserDataModel::ToString() const {
    const int hours = time / 3600;
    // The remainder drops the full hours first: 3725 % 3600 is 125, and 125 / 60 gives 2 minutes.
    const int minutes = (time % 3600) / 60;
    // Can be taken from the whole time because an hour is a whole number of minutes: 3725 % 60 is
    // 5.
    const int seconds = time % 60;
    return "ID: " + std::to_string(id) + ", Play Mode: " + std::to_string(playMode) +
           ", Hand ID: " + std::to_string(handId) + ", difficult: " + std::to_string(difficult) +
           ", result: " + std::to_string(result) + ", score: " + std::to_string(score) +
           ", Time: " + std::to_string(hours) + " : " + std::to_string(minutes) + " : " +
           std::to_string(seconds) + ", moves: " + std::to_string(moves) + ", endTime: " + endTime;
}

// The key combines two flags with |, so the id is both the primary key and numbered by the
// database. Note that moves is stored in a column called Fewest_Moves.
const RecordSchema<UserDataModel>& UserDataModel::Schema() {
    using T = UserDataModel;
    static const RecordSchema<T> s{
        "UserDataModel",
        "",
        {Field<T>("id", "ID", &T::id, kPrimaryKey | kAutoIncrement),
         Field<T>("playMode", "Play_Mode", &T::playMode), Field<T>("handId", "Hand_ID", &T::handId),
         Field<T>("difficult", "Difficult", &T::difficult), Field<T>("result", "Result", &T::result),
         Field<T>("score", "Score", &T::score), Field<T>("time", "Time", &T::time),
         Field<T>("moves", "Fewest_Moves", &T::moves), Field<T>("endTime", "EndTime", &T::endTime),
         Field<T>("roundMode", "RoundMode", &T::roundMode)}};
    return s;
}

// The arguments are amounts to add, not new totals: with exp at 120, passing 30 for exp_ gives
// 150, and 0 leaves a counter as it is. Calling it twice for one game counts that game twice. It
// changes the object in memory; saving the row is a separate step.
void PlayerModel::UpdatePlayerModel(int level_, int exp_, int draw1_, int draw1Win_, int draw3_,
                                    int draw3Win_) {
    level += level_;
    exp += exp_;
    draw1 += draw1_;
    draw1Win += draw1Win_;
    draw3 += draw3_;
    draw3Win += draw3Win_;
}

// Prints exp under the label "experiment", matching its column name, and leaves level out.
std::string PlayerModel::ToString() const {
    return "ID: " + std::to_string(id) + ", experiment: " + std::to_string(exp) +
           ", draw1 total: " + std::to_string(draw1) + ", draw1 win total: " + std::to_string(draw1Win) +
           ", draw3: " + std::to_string(draw3) + ", draw3 win total: " + std::to_string(draw3Win);
}

const RecordSchema<PlayerModel>& PlayerModel::Schema() {
    using T = PlayerModel;
    static const RecordSchema<T> s{
        "PlayerModel",
        "",
        {Field<T>("id", "ID", &T::id, kPrimaryKey | kAutoIncrement), Field<T>("level", "Level", &T::level),
         Field<T>("exp", "Experiment", &T::exp), Field<T>("draw1", "draw1Total", &T::draw1),
         Field<T>("draw1Win", "draw1WinTotal", &T::draw1Win), Field<T>("draw3", "draw3Total", &T::draw3),
         Field<T>("draw3Win", "draw3WinTotal", &T::draw3Win)}};
    return s;
}

// The numbers are unlabelled, in the order guid, itemid, count: "Item: [7, 3, 12]" is row 7 with
// twelve of item 3.
std::string ItemDataModel::ToString() const {
    return "Item: [" + std::to_string(guid) + ", " + std::to_string(itemid) + ", " + std::to_string(count) +
           "]";
}

// guid is the key, not itemid, so the schema itself does not stop two rows from holding the same
// item.
const RecordSchema<ItemDataModel>& ItemDataModel::Schema() {
    using T = ItemDataModel;
    static const RecordSchema<T> s{
        "ItemDataModel",
        "",
        {Field<T>("guid", "guid", &T::guid, kPrimaryKey | kAutoIncrement),
         Field<T>("itemid", "itemid", &T::itemid), Field<T>("count", "count", &T::count)}};
    return s;
}

// animId has no kAutoIncrement, so the code that creates a row must supply it. The column Order is
// an SQL keyword and needs quoting in a query written by hand.
const RecordSchema<WinAnimDataModel>& WinAnimDataModel::Schema() {
    using T = WinAnimDataModel;
    static const RecordSchema<T> s{
        "WinAnimDataModel",
        "",
        {Field<T>("animId", "AnimId", &T::animId, kPrimaryKey),
         Field<T>("accessWay", "AccessWay", &T::accessWay), Field<T>("isPreGet", "IsPreGet", &T::isPreGet),
         Field<T>("isGet", "IsGet", &T::isGet), Field<T>("order", "Order", &T::order)}};
    return s;
}

const RecordSchema<UnlockModel>& UnlockModel::Schema() {
    using T = UnlockModel;
    static const RecordSchema<T> s{
        "UnlockModel",
        "",
        {Field<T>("Id", "Id", &T::Id, kPrimaryKey), Field<T>("Type", "Type", &T::Type),
         Field<T>("Status", "Status", &T::Status)}};
    return s;
}

// Rows are numbered by Index, and chapter, section and round are ordinary columns, so the key does
// not prevent several rows for the same round. Index is an SQL keyword too.
const RecordSchema<CardTableModel>& CardTableModel::Schema() {
    using T = CardTableModel;
    static const RecordSchema<T> s{
        "CardTableModel",
        "",
        {Field<T>("Index", "Index", &T::Index, kPrimaryKey | kAutoIncrement),
         Field<T>("ChapterId", "ChapterId", &T::ChapterId), Field<T>("SectionId", "SectionId", &T::SectionId),
         Field<T>("RoundIndex", "RoundIndex", &T::RoundIndex),
         Field<T>("TableInfo", "TableInfo", &T::TableInfo),
         Field<T>("AdditionalInfo", "AdditionalInfo", &T::AdditionalInfo),
         Field<T>("Difficulty", "Difficulty", &T::Difficulty), Field<T>("HandId", "HandId", &T::HandId),
         Field<T>("ReplayCount", "ReplayCount", &T::ReplayCount)}};
    return s;
}

// Keyed by bundleId, which the caller supplies, so a bundle has at most one row.
const RecordSchema<RemoteResModel>& RemoteResModel::Schema() {
    using T = RemoteResModel;
    static const RecordSchema<T> s{
        "RemoteResModel",
        "",
        {Field<T>("bundleId", "bundleId", &T::bundleId, kPrimaryKey),
         Field<T>("priority", "priority", &T::priority), Field<T>("path", "path", &T::path),
         Field<T>("hash", "hash", &T::hash), Field<T>("count", "count", &T::count)}};
    return s;
}

// Several columns differ from their members: ResourceId is stored as Id, ResName as Des, and
// ResStatus, ResType and ResPath with "Resource" written out. Type and ResType are separate
// fields, in the columns Type and ResourceType, and are easy to mix up.
const RecordSchema<LocalResourceModel>& LocalResourceModel::Schema() {
    using T = LocalResourceModel;
    static const RecordSchema<T> s{
        "LocalResourceModel",
        "",
        {Field<T>("ResourceId", "Id", &T::ResourceId, kPrimaryKey),
         Field<T>("IsValid", "IsValid", &T::IsValid), Field<T>("HasIt", "HasIt", &T::HasIt),
         Field<T>("ResStatus", "ResourceStatus", &T::ResStatus), Field<T>("ResName", "Des", &T::ResName),
         Field<T>("Type", "Type", &T::Type), Field<T>("ResType", "ResourceType", &T::ResType),
         Field<T>("ResPath", "ResourcePath", &T::ResPath), Field<T>("GameNum", "GameNum", &T::GameNum),
         Field<T>("ImpactId", "ImpactId", &T::ImpactId)}};
    return s;
}

}  // namespace sol
