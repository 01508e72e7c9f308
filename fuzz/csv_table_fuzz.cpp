// CSV tables: the row parser on one thread and on the pool, into a record of every field kind.
#include "foundation/csv/kp_csv_util.h"
#include "foundation/csv/record_schema.h"
#include "fuzz_support.h"

namespace {

struct Row {
    int id = 0;
    int64_t big = 0;
    float rate = 0;
    double amount = 0;
    bool on = false;
    std::string name;
    static const sol::RecordSchema<Row>& Schema() {
        static const sol::RecordSchema<Row> schema(
            "Row", "",
            {sol::Field<Row>("id", "id", &Row::id), sol::Field<Row>("big", "big", &Row::big),
             sol::Field<Row>("rate", "rate", &Row::rate), sol::Field<Row>("amount", "amount", &Row::amount),
             sol::Field<Row>("on", "on", &Row::on), sol::Field<Row>("name", "name", &Row::name)});
        return schema;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    std::string_view text = fuzz::Text(data, size);
    // The first byte picks the start line: 1 for the app table, 3 for the configuration tables.
    const int start = size > 0 && (data[0] & 1) ? 3 : 1;
    try {
        auto rows = sol::KPCSVUtil::DataListWithContent(text, start, "fuzz");
        auto one = sol::KPCSVUtil::ModelListWithContentOnOneThread<Row>(text, start, "fuzz");
        auto pooled = sol::KPCSVUtil::ModelListWithContent<Row>(text, start, "fuzz");
        // Splitting into chunks never changes which records come out, nor their order.
        fuzz::Check(one.size() == pooled.size());
        for (size_t i = 0; i < one.size(); ++i)
            fuzz::Check(one[i].name == pooled[i].name && one[i].id == pooled[i].id);
        (void)rows;
        // A table the strict check lets in loses no line to the lenient parser.
        std::string why;
        if (sol::KPCSVUtil::CheckTable<Row>(text, start, {"des"}, 100000, &why)) {
            size_t lines = 0, at = 0, index = 0;
            while (at <= text.size()) {
                size_t nl = text.find('\n', at);
                std::string_view line =
                    text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
                if (index++ >= static_cast<size_t>(start) &&
                    line.find_first_not_of(" \t\r") != std::string_view::npos)
                    ++lines;
                if (nl == std::string_view::npos) break;
                at = nl + 1;
            }
            fuzz::Check(one.size() == lines);
        }
    } catch (const sol::CsvError&) {
        // A header that names a column twice.
    }
    return 0;
}
