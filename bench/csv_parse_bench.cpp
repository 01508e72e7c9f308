// Parse of a 100,000-row, 8-column table into typed rows, on one thread and in chunks.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/csv/kp_csv_util.h"

namespace {

// Compares two ways of parsing the same CSV text into typed rows, the one-thread call and the
// general one. Row supplies the schema that ties each column name to a member, and the text is
// built once, before the first timed loop. Both benchmarks pass the same text and arguments, so
// only the parse call differs between them.
struct Row {
    int id = 0;
    int kind = 0;
    float weight = 0;
    std::string name;
    bool enabled = false;
    std::int64_t stamp = 0;
    std::string tags;
    double ratio = 0;
    static const sol::RecordSchema<Row>& Schema() {
        using sol::Field;
        // The language guarantees that a local static is initialised once, even when several
        // threads make the first call together.
        static const sol::RecordSchema<Row> s{
            "Row",
            "",
            {Field<Row>("id", "id", &Row::id), Field<Row>("kind", "kind", &Row::kind),
             Field<Row>("weight", "weight", &Row::weight), Field<Row>("name", "name", &Row::name),
             Field<Row>("enabled", "enabled", &Row::enabled), Field<Row>("stamp", "stamp", &Row::stamp),
             Field<Row>("tags", "tags", &Row::tags), Field<Row>("ratio", "ratio", &Row::ratio)}};
        return s;
    }
};

const std::string& Table() {
    static const std::string text = [] {
        // Three lines precede the data: column names, type names and dashes. Each data row brings
        // its own leading newline, so the text ends without one.
        std::string s =
            "id,kind,weight,name,enabled,stamp,tags,ratio\nint,int,float,string,bool,long,string,double\n-,-,"
            "-,-,-,-,-,-";
        for (int i = 0; i < 100000; ++i) {
            // Row 8, for example, reads 8,1,8.25,name_8,false,1700000000008,a|b|c,8.5. The stamp
            // does not fit 32 bits, hence the LL here and the 64-bit member.
            s += "\n" + std::to_string(i) + "," + std::to_string(i % 7) + "," + std::to_string(i % 100) +
                 ".25,name_" + std::to_string(i) + "," + (i % 2 ? "true" : "false") + "," +
                 std::to_string(1700000000000LL + i) + ",a|b|c," + std::to_string(i % 13) + ".5";
        }
        return s;
    }();
    return text;
}

void BM_CsvParseOneThread(benchmark::State& state) {
    const auto& text = Table();
    for (auto _ : state) {
        // The result dies inside the iteration, so freeing the rows and their strings is timed
        // too.
        auto rows = sol::KPCSVUtil::ModelListWithContentOnOneThread<Row>(text, 3, "bench");
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_CsvParseChunked(benchmark::State& state) {
    const auto& text = Table();
    for (auto _ : state) {
        auto rows = sol::KPCSVUtil::ModelListWithContent<Row>(text, 3, "bench");
        benchmark::DoNotOptimize(rows.data());
    }
}

BENCHMARK(BM_CsvParseOneThread)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
// Wall time matters here: the default CPU time covers the main thread and would miss work done on
// others.
BENCHMARK(BM_CsvParseChunked)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
