#pragma once

// The reader of the game's tabular text: one header line of column names, one record per line,
// cells split at every comma, no quoting. Records are filled by their RecordSchema (see
// record_schema.h for the one cell conversion rule). Bad lines are reported on the engine console
// and skipped; a header naming a column twice throws CsvError once a row is built.

#include <algorithm>
#include <cstddef>
#include <future>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/csv/record_schema.h"

namespace sol {

class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using CsvRow = std::map<std::string, std::string>;

class KPCSVUtil {
public:
    // Whole file as text (a leading UTF-8 byte-order mark dropped). Throws CsvError when unreadable.
    static std::string GetDiskCsvContent(const std::string& fullPath);
    // Built-in text resource below the package folder; every ".csv" in the name is removed first
    // (resources are named without extension). Throws CsvError after its message when missing or
    // when the name leaves the package folder.
    static std::string GetAssetCsvContent(std::string filePath);

    template <class T>
    static std::vector<T> ModelListWithContent(std::string_view content, int startIndex,
                                               std::string_view fileName = {}) {
        return ModelListWithContentWithMultiThread<T>(content, startIndex, fileName);
    }

    // Parses in chunks of about a quarter of the lines on worker threads; records keep line order.
    template <class T>
    static std::vector<T> ModelListWithContentWithMultiThread(std::string_view content, int startIndex,
                                                              std::string_view fileName = {}) {
        return Parse<T>(content, startIndex, fileName, true);
    }

    // The same rules on the caller's thread (used to compare against the chunked parse).
    template <class T>
    static std::vector<T> ModelListWithContentOnOneThread(std::string_view content, int startIndex,
                                                          std::string_view fileName = {}) {
        return Parse<T>(content, startIndex, fileName, false);
    }

    static std::vector<CsvRow> DataListWithContent(std::string_view content, int startIndex,
                                                   std::string_view fileName = {});

    // Whether a whole table text holds to T, for tables that come from outside: the header names
    // every field of T once, and nothing but T's fields and `extraColumns`; every line from
    // startIndex is blank or has exactly the header's cells, each converting to its field; at
    // most maxRows rows. Logs nothing, so it may run on any thread; `why` gets the first fault.
    template <class T>
    static bool CheckTable(std::string_view content, int startIndex,
                           const std::vector<std::string>& extraColumns, std::size_t maxRows,
                           std::string* why) {
        auto fail = [&](std::string reason) {
            if (why) *why = std::move(reason);
            return false;
        };
        Text text;
        Prepare(content, text);
        if (text.duplicateHeader) return fail("a column is named twice");
        const auto& fields = T::Schema().fields;
        std::vector<int> fieldColumns(fields.size(), -1);
        for (std::size_t c = 0; c < text.header.size(); ++c) {
            const std::string& name = text.header[c];
            bool known = false;
            for (std::size_t k = 0; k < fields.size(); ++k)
                if (fields[k].name == name) {
                    fieldColumns[k] = static_cast<int>(c);
                    known = true;
                }
            for (const auto& extra : extraColumns) known = known || extra == name;
            if (!known) return fail("unknown column \"" + name + "\"");
        }
        for (std::size_t k = 0; k < fields.size(); ++k)
            if (fieldColumns[k] < 0) return fail("missing column \"" + fields[k].name + "\"");
        std::vector<std::string_view> cells;
        std::size_t rows = 0;
        for (std::size_t i = static_cast<std::size_t>(std::max(startIndex, 0)); i < text.lines.size(); ++i) {
            const std::string_view line = text.Line(i);
            if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
            SplitCells(line, cells);
            const std::string where = "line " + std::to_string(i + 1);
            if (cells.size() != text.header.size())
                return fail(where + " has " + std::to_string(cells.size()) + " cells, the header " +
                            std::to_string(text.header.size()));
            if (++rows > maxRows) return fail("more than " + std::to_string(maxRows) + " rows");
            T record{};
            for (std::size_t k = 0; k < fields.size(); ++k) {
                const std::string_view cell = cells[static_cast<std::size_t>(fieldColumns[k])];
                if (!ApplyCell(record, fields[k], cell))
                    return fail(where + ": " + ConvertFailureReason(fields[k].name, cell));
            }
        }
        return true;
    }

    // The column names of a table text's header line.
    static std::vector<std::string> HeaderOf(std::string_view content);

    // MD5 of the text's bytes as 32 lower-case hexadecimal digits.
    static std::string MD5EncryptString(std::string_view text);

    // Line ranges [first, last) of the chunks for a text of n lines starting at startIndex.
    static std::vector<std::pair<std::size_t, std::size_t>> MakeChunks(std::size_t n, int startIndex);

private:
    struct Text {
        std::string clean;                                       // content without "\r"
        std::vector<std::pair<std::size_t, std::size_t>> lines;  // offset, length into clean
        std::vector<std::string> header;
        bool duplicateHeader = false;

        std::string_view Line(std::size_t i) const {
            return std::string_view(clean).substr(lines[i].first, lines[i].second);
        }
    };

    static void Prepare(std::string_view content, Text& out);
    static void SplitCells(std::string_view line, std::vector<std::string_view>& out);
    static void ReportError(const std::string& message);
    static void ReportSpaceInKey(std::string_view key, std::string_view fileName);
    static void ReportShortLine(std::string_view fileName, std::size_t lineNumber);
    static void ReportConvertFailure(std::string_view fileName, const std::vector<std::string>& header,
                                     const std::vector<std::string_view>& cells, const std::string& reason);
    [[noreturn]] static void ThrowDuplicateHeader(const Text& text, std::string_view fileName);
    static std::string ConvertFailureReason(std::string_view fieldName, std::string_view cellText);

    template <class T>
    static void ParseChunk(const Text& text, std::size_t first, std::size_t last, std::string_view fileName,
                           const std::vector<int>& fieldColumns, std::vector<T>& out) {
        const auto& fields = T::Schema().fields;
        const std::size_t columns = text.header.size();
        std::vector<std::string_view> cells;
        out.reserve(last - first);
        for (std::size_t i = first; i < last; ++i) {
            SplitCells(text.Line(i), cells);
            if (cells.size() < columns) {
                if (!cells[0].empty()) ReportShortLine(fileName, i);
                continue;
            }
            if (text.duplicateHeader) ThrowDuplicateHeader(text, fileName);
            if (cells[0].find(' ') != std::string_view::npos) ReportSpaceInKey(cells[0], fileName);
            T record{};
            bool ok = true;
            for (std::size_t k = 0; k < fields.size() && ok; ++k) {
                const int col = fieldColumns[k];
                if (col < 0) continue;
                if (!ApplyCell(record, fields[k], cells[static_cast<std::size_t>(col)])) {
                    ReportConvertFailure(
                        fileName, text.header, cells,
                        ConvertFailureReason(fields[k].name, cells[static_cast<std::size_t>(col)]));
                    ok = false;
                }
            }
            if (ok) out.push_back(std::move(record));
        }
    }

    template <class T>
    static std::vector<T> Parse(std::string_view content, int startIndex, std::string_view fileName,
                                bool parallel) {
        Text text;
        Prepare(content, text);
        const auto& fields = T::Schema().fields;
        std::vector<int> fieldColumns(fields.size(), -1);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            for (std::size_t c = 0; c < text.header.size(); ++c) {
                if (text.header[c] == fields[k].name) {
                    fieldColumns[k] = static_cast<int>(c);
                    break;
                }
            }
        }
        const auto chunks = MakeChunks(text.lines.size(), startIndex);
        std::vector<std::vector<T>> parts(chunks.size());
        if (parallel && chunks.size() > 1) {
            std::vector<std::future<void>> tasks;
            tasks.reserve(chunks.size());
            for (std::size_t c = 0; c < chunks.size(); ++c) {
                tasks.push_back(std::async(std::launch::async, [&, c] {
                    ParseChunk<T>(text, chunks[c].first, chunks[c].second, fileName, fieldColumns, parts[c]);
                }));
            }
            for (auto& t : tasks) t.wait();
            for (auto& t : tasks) t.get();  // rethrows the first failure in chunk order
        } else {
            for (std::size_t c = 0; c < chunks.size(); ++c)
                ParseChunk<T>(text, chunks[c].first, chunks[c].second, fileName, fieldColumns, parts[c]);
        }
        if (parts.size() == 1) return std::move(parts[0]);
        std::size_t total = 0;
        for (const auto& p : parts) total += p.size();
        std::vector<T> result;
        result.reserve(total);
        for (auto& p : parts)
            result.insert(result.end(), std::make_move_iterator(p.begin()), std::make_move_iterator(p.end()));
        return result;
    }
};

}  // namespace sol
