#pragma once

// Types shared by the configuration service and its submodules.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/db/sqlite_connection.h"
#include "config/db/table_mapping.h"
#include "foundation/csv/kp_csv_util.h"

namespace sol {

enum class QuillonInitializeStatus : std::int32_t {
    NotStart = 0,
    During = 1,
    FinishWithoutTimeout = 2,
    FinishWithTimeout = 3,
    DataUpdated = 4,
};

enum class QuillonSubmoduleStatus : std::int32_t {
    Unknown = -1,
    Fail = 0,
    SuccessNotUpdate = 1,
    SuccessUpdated = 2,
};

const char* ToString(QuillonInitializeStatus s);
const char* ToString(QuillonSubmoduleStatus s);
QuillonSubmoduleStatus ToSubmoduleStatus(int value);

struct QuillonConstant {
    static constexpr const char* ApplicationVersionKey = "KPQuillonApplicationVersionKey";
    static constexpr const char* SyncAssetDataSuccKey = "KPQuillonSyncAssetDataSuccKey";
};

// What is taken from a server at most; anything larger is refused with a log line.
struct RemoteLimits {
    static constexpr std::int64_t kIndexBytes = 64 * 1024;
    static constexpr std::int64_t kCsvBytes = 8 * 1024 * 1024;
    static constexpr std::size_t kIndexFiles = 32;
    static constexpr std::size_t kTableRows = 100000;
    static constexpr std::int64_t kAbAnswerBytes = 1024 * 1024;
    static constexpr std::size_t kAbFeatures = 64;
    static constexpr std::size_t kRecordBytes = 4096;
};

struct ConfigTableType;

// Rows parsed from one CSV text, ready to replace their table.
class ParsedRows {
public:
    virtual ~ParsedRows() = default;
    virtual const ConfigTableType& Type() const = 0;
    virtual std::size_t Count() const = 0;
    // Drops the table, creates it from the row type and inserts-or-replaces every row in order;
    // the rows written. Raises on a database error (the caller's transaction rolls back).
    virtual int ReplaceTable(SQLiteConnection& c) const = 0;
    // The row type's record names (CSV headers) and columns, in declaration order.
    virtual std::vector<std::pair<std::string, std::string>> Fields() const = 0;
    // The values of row `index` for the given columns, in that order.
    virtual SqlParams Values(std::size_t index, const std::vector<std::string>& columns) const = 0;
    // Inserts-or-replaces row `index`; rows written.
    virtual int InsertOrReplaceRow(SQLiteConnection& c, std::size_t index) const = 0;
};

// A row type without its static type: its names and how to parse a table of it.
struct ConfigTableType {
    std::string typeName;
    std::string tableName;
    std::function<std::shared_ptr<ParsedRows>(std::string_view content, int startIndex,
                                              std::string_view fileName)>
        parse;
    // Reads one row from a record of text values (A/B records); none when a value does not convert.
    std::function<std::shared_ptr<ParsedRows>(const std::vector<std::pair<std::string, std::string>>& values)>
        fromRecord;
    // Database columns of the row type, in schema order.
    std::vector<std::string> columns;
    // The strict check of a whole table text from outside (KPCSVUtil::CheckTable); none: unchecked.
    std::function<bool(std::string_view content, int startIndex, const std::vector<std::string>& extraColumns,
                       std::string* why)>
        check;
};

template <class T>
class TypedParsedRows final : public ParsedRows {
public:
    TypedParsedRows(const ConfigTableType& type, std::vector<T> rows) : type_(type), rows_(std::move(rows)) {}
    const ConfigTableType& Type() const override { return type_; }
    std::size_t Count() const override { return rows_.size(); }
    int ReplaceTable(SQLiteConnection& c) const override {
        TableMapping<T>::DropTable(c);
        TableMapping<T>::CreateTable(c);
        return TableMapping<T>::InsertOrReplaceAll(c, rows_);
    }
    std::vector<std::pair<std::string, std::string>> Fields() const override {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& f : T::Schema().fields) out.emplace_back(f.name, f.column);
        return out;
    }
    SqlParams Values(std::size_t index, const std::vector<std::string>& columns) const override {
        SqlParams out;
        for (const auto& col : columns)
            for (const auto& f : T::Schema().fields)
                if (f.column == col) out.push_back(TableMapping<T>::ValueOf(rows_[index], f));
        return out;
    }
    int InsertOrReplaceRow(SQLiteConnection& c, std::size_t index) const override {
        return TableMapping<T>::InsertOrReplace(c, rows_[index]);
    }
    const std::vector<T>& Rows() const { return rows_; }

private:
    const ConfigTableType& type_;
    std::vector<T> rows_;
};

template <class T>
const ConfigTableType& ConfigTableTypeOf() {
    static const ConfigTableType type = [] {
        ConfigTableType t;
        t.typeName = T::Schema().typeName;
        t.tableName = T::Schema().tableName;
        for (const auto& f : T::Schema().fields) t.columns.push_back(f.column);
        t.check = [](std::string_view content, int startIndex, const std::vector<std::string>& extraColumns,
                     std::string* why) {
            return KPCSVUtil::CheckTable<T>(content, startIndex, extraColumns, RemoteLimits::kTableRows, why);
        };
        t.parse = [](std::string_view content, int startIndex,
                     std::string_view fileName) -> std::shared_ptr<ParsedRows> {
            return std::make_shared<TypedParsedRows<T>>(
                ConfigTableTypeOf<T>(), KPCSVUtil::ModelListWithContent<T>(content, startIndex, fileName));
        };
        t.fromRecord = [](const std::vector<std::pair<std::string, std::string>>& values)
            -> std::shared_ptr<ParsedRows> {
            T row{};
            for (const auto& f : T::Schema().fields) {
                for (const auto& [name, text] : values) {
                    if (name != f.name) continue;
                    if (!ApplyCell(row, f, text)) return nullptr;
                }
            }
            return std::make_shared<TypedParsedRows<T>>(ConfigTableTypeOf<T>(),
                                                        std::vector<T>{std::move(row)});
        };
        return t;
    }();
    return type;
}

// Parsing settings of one configuration table.
struct KPCSVFileInfo {
    int ParseStartIndex = 3;
    const ConfigTableType* RelatedModelType = nullptr;
};

// CSV file name (without ".csv") -> row type, in registration order.
using CsvModelTypeMap = std::vector<std::pair<std::string, const ConfigTableType*>>;
// CSV table name -> CSV text.
using CsvContents = std::map<std::string, std::string>;

using SubmoduleReport = std::function<void(int status)>;
// Whether the whole text of a registered table, as a server sent it, may replace that table; `why`
// gets the fault. Thread-safe: downloads run it on the network thread.
using TableTextCheck =
    std::function<bool(const std::string& tableName, std::string_view text, std::string* why)>;
// The value of an A/B action: a number or a text; null when the action has none.
using AbActionValue = nlohmann::ordered_json;
// A/B replacement files as (key, file path), in the order they are applied.
using AbCsvFiles = std::vector<std::pair<std::string, std::string>>;

// The remote-table submodule as the configuration service uses it.
class IRemoteConfigSubmodule {
public:
    virtual ~IRemoteConfigSubmodule() = default;
    virtual void Init(bool isFirstInstall, bool isUpgradeUser, SubmoduleReport report) = 0;
    virtual std::optional<CsvContents> GetAllConfigCsvContents() = 0;
    virtual CsvContents GetUpdatedConfigCsvContents() = 0;
    virtual CsvContents GetConfigCsvContents(const std::vector<std::string>& names) = 0;
    virtual void SaveUpdateData(bool save) = 0;
    virtual int GetUpdateStatusCode() = 0;
    virtual int GetConfigVersion() = 0;
};

// The A/B-test submodule as the configuration service uses it.
class IAbTestSubmodule {
public:
    virtual ~IAbTestSubmodule() = default;
    virtual void Init(bool isFirstInstall, bool isUpgradeUser, SubmoduleReport report) = 0;
    // Record texts, and the replacement CSV files.
    virtual void GetAbConfig(std::vector<std::string>& records, AbCsvFiles& csvFiles) = 0;
    virtual void SaveUpdateData(bool save) = 0;
    // The stored update status ("UpdateStatusCode"; -1 when absent).
    virtual int GetUpdateStatusCode() = 0;
    virtual void LogAppAction(const std::string& /*action*/, const AbActionValue& /*value*/) {}
    virtual void LogFeatureAction(const std::string& /*featureId*/, const std::string& /*action*/,
                                  const AbActionValue& /*value*/) {}
    virtual std::map<std::string, std::string> GetAbAppliedCombDict() { return {}; }
};

}  // namespace sol
