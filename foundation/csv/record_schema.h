#pragma once

// Field descriptors of a plain record type: which text name fills which member, how the text
// converts, and (for the database mapper) which column and key flags the member carries.
//
// A record type T provides
//     static const sol::RecordSchema<T>& Schema();
// and is then readable by KPCSVUtil and storable by the configuration database mapper.
//
// Cell conversion (one rule for every reader of texts into records):
//   - text fields take the cell exactly as written;
//   - an empty cell leaves a numeric or boolean field at the value the record's default
//     constructor gave it;
//   - integers: optional blanks around, optional sign, decimal digits, within the field's range;
//   - floating point: optional blanks around, "." as decimal mark, exponent allowed;
//   - booleans: "true"/"false" in any letter case, or "1"/"0";
//   - any other text is unparsable and the whole record is rejected (the CSV parser skips the
//     row with its "str-->obj" message), except for fields flagged kLenient, which read an
//     unparsable number as 0 and a boolean by the word rule (trimmed, lower-cased "true", "yes",
//     "y", "1", "t" are true; anything else is false).

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace sol {

enum class FieldKind { Int = 0, Int64 = 1, Float = 2, Double = 3, Bool = 4, Text = 5 };

enum FieldFlag : unsigned {
    kFieldNone = 0,
    kPrimaryKey = 1u << 0,
    kAutoIncrement = 1u << 1,
    kUnique = 1u << 2,
    kLenient = 1u << 3,
};

template <class T>
struct FieldDesc {
    using Member =
        std::variant<int T::*, std::int64_t T::*, float T::*, double T::*, bool T::*, std::string T::*>;
    std::string name;    // name in CSV headers and A/B records
    std::string column;  // database column name
    Member member;
    unsigned flags = kFieldNone;

    FieldKind Kind() const { return static_cast<FieldKind>(member.index()); }
    bool Has(unsigned f) const { return (flags & f) != 0; }
};

// Field<T>("csv_name", "Column", &Base::member, flags). The member may belong to a base of T.
template <class T, class B, class M>
requires std::is_base_of_v<B, T> FieldDesc<T> Field(std::string name, std::string column, M B::*member,
                                                    unsigned flags = kFieldNone) {
    return FieldDesc<T>{std::move(name), std::move(column), static_cast<M T::*>(member), flags};
}

template <class T>
struct RecordSchema {
    std::string typeName;   // the row type's own name
    std::string tableName;  // database table; the type name when the type declares none
    std::vector<FieldDesc<T>> fields;

    RecordSchema(std::string type, std::string table, std::vector<FieldDesc<T>> f)
        : typeName(std::move(type)),
          tableName(table.empty() ? typeName : std::move(table)),
          fields(std::move(f)) {}

    const FieldDesc<T>* PrimaryKey() const {
        for (const auto& f : fields)
            if (f.Has(kPrimaryKey)) return &f;
        return nullptr;
    }
    const FieldDesc<T>* FindByName(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

namespace cell {

bool ParseInt32(std::string_view text, int& out);
bool ParseInt64(std::string_view text, std::int64_t& out);
bool ParseFloat(std::string_view text, float& out);
bool ParseDouble(std::string_view text, double& out);
bool ParseBoolStrict(std::string_view text, bool& out);
bool ParseBoolWord(std::string_view text);
// Out of line so the compiler does not reason about string internals of records without text.
void AssignText(std::string& target, std::string_view text);

}  // namespace cell

// Applies one cell text to a record field by the rules above; false when unparsable.
template <class T>
bool ApplyCell(T& record, const FieldDesc<T>& field, std::string_view text) {
    const bool lenient = field.Has(kLenient);
    return std::visit(
        [&](auto member) -> bool {
            using M = std::remove_reference_t<decltype(record.*member)>;
            M& target = record.*member;
            if constexpr (std::is_same_v<M, std::string>) {
                cell::AssignText(target, text);
                return true;
            } else {
                if (text.empty()) return true;
                bool ok = false;
                if constexpr (std::is_same_v<M, int>) {
                    ok = cell::ParseInt32(text, target);
                } else if constexpr (std::is_same_v<M, std::int64_t>) {
                    ok = cell::ParseInt64(text, target);
                } else if constexpr (std::is_same_v<M, float>) {
                    ok = cell::ParseFloat(text, target);
                } else if constexpr (std::is_same_v<M, double>) {
                    ok = cell::ParseDouble(text, target);
                } else if constexpr (std::is_same_v<M, bool>) {
                    if (lenient) {
                        target = cell::ParseBoolWord(text);
                        return true;
                    }
                    ok = cell::ParseBoolStrict(text, target);
                }
                if (!ok && lenient) {
                    target = M{};
                    return true;
                }
                return ok;
            }
        },
        field.member);
}

}  // namespace sol
