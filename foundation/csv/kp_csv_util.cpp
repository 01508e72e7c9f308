/*
 * Turns comma-separated text into string maps or typed records and supplies the cell conversions
 * that ApplyCell calls. Text comes from a disk path or a resource below the package folder, in
 * both cases without its byte-order mark. Prepare must run first: it copies the content, indexes
 * its lines and splits the header. The views made by SplitCells point into that copy, so it has to
 * outlive them. The header's templates take line ranges from MakeChunks and may parse them on
 * several threads that share one read-only Text. Short or unconvertible lines are skipped, while
 * unreadable sources and repeated column names throw CsvError.
 */
#include "foundation/csv/kp_csv_util.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/paths.h"

namespace sol {

namespace cell {
namespace {

std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Collects the digits in the unsigned type so that overflow can be tested without signed
// arithmetic. The output is written only on success; a second sign, as in "+-5", fails the digit
// test.
template <class I>
bool ParseInteger(std::string_view text, I& out) {
    std::string_view s = TrimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    using U = std::make_unsigned_t<I>;
    U magnitude = 0;
    // The negative side reaches one further: for int the limits are 2147483647 and 2147483648.
    const U limit = negative ? U(std::numeric_limits<I>::max()) + 1 : U(std::numeric_limits<I>::max());
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        const U digit = U(c - '0');
        // Tests before multiplying, so magnitude cannot wrap. For int, "2147483648" arrives here
        // with 214748364 and digit 8; (2147483647 - 8) / 10 is 214748363, so it is rejected, while
        // a last digit of 7 passes.
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    // Negating in unsigned arithmetic lets the lowest value through, whose magnitude does not fit
    // the signed type.
    out = negative ? static_cast<I>(U(0) - magnitude) : static_cast<I>(magnitude);
    return true;
}

template <class F>
bool ParseFloating(std::string_view text, F& out) {
    std::string_view s = TrimBlanks(text);
    // std::from_chars does not accept a leading plus, so it is removed here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return false;
    // Only digits, sign, "." and exponent: no "inf", "nan" or hexadecimal forms.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
            return false;
    F value{};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // The whole text must be consumed: "1.5.2" stops after "1.5" and fails. A value out of the
    // type's range sets ec and fails too.
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    out = value;
    return true;
}

}  // namespace

bool ParseInt32(std::string_view text, int& out) { return ParseInteger(text, out); }
bool ParseInt64(std::string_view text, std::int64_t& out) { return ParseInteger(text, out); }
bool ParseFloat(std::string_view text, float& out) { return ParseFloating(text, out); }
bool ParseDouble(std::string_view text, double& out) { return ParseFloating(text, out); }

// Does not trim, unlike the number parsers, so " true" is unparsable.
bool ParseBoolStrict(std::string_view text, bool& out) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == "true" || lower == "1") {
        out = true;
        return true;
    }
    if (lower == "false" || lower == "0") {
        out = false;
        return true;
    }
    return false;
}

void AssignText(std::string& target, std::string_view text) { target.assign(text); }

bool ParseBoolWord(std::string_view text) {
    std::string lower(TrimBlanks(text));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower == "true" || lower == "yes" || lower == "y" || lower == "1" || lower == "t";
}

}  // namespace cell

namespace {

// Left in place, the mark would become part of the first column name, which would then match no
// field.
std::string StripBom(std::string text) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.erase(0, 3);
    return text;
}

// Binary mode keeps the bytes unchanged. An empty file succeeds with empty text, because the state
// of the input stream is tested, not that of the string stream.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

// The search text must not be empty, since an empty match would be found at the same position
// forever.
void RemoveAll(std::string& s, std::string_view what) {
    for (std::size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos))
        s.erase(pos, what.size());
}

// A resource name is a relative path inside the package folder: no root, no "..", no empty part.
bool IsSafeResourceName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The "<=" gives a trailing slash one more pass: for "a/" start becomes 2, the size, and the
    // empty last part is refused.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string KPCSVUtil::GetDiskCsvContent(const std::string& fullPath) {
    std::string text;
    if (!ReadWholeFile(fullPath, text)) throw CsvError("cannot read file: " + fullPath);
    return StripBom(std::move(text));
}

std::string KPCSVUtil::GetAssetCsvContent(std::string filePath) {
    // Names are changed only when they end in ".csv", but then at every occurrence: "a.csv.b.csv"
    // becomes "a.b", while "a.csv.txt" stays as it is.
    if (filePath.size() >= 4 && filePath.compare(filePath.size() - 4, 4, ".csv") == 0)
        RemoveAll(filePath, ".csv");
    if (IsSafeResourceName(filePath)) {
        const std::filesystem::path base = engine::platform::PackageDir();
        // Resources are addressed without extension; the files on disk keep theirs.
        for (const char* ext : {".csv", ".json", ".txt", ".bytes", ""}) {
            std::string text;
            const auto candidate = base / (filePath + ext);
            std::error_code ec;
            // The error_code overload reports a failed lookup as false instead of throwing, so the
            // next extension is tried.
            if (std::filesystem::is_regular_file(candidate, ec) && ReadWholeFile(candidate, text))
                return StripBom(std::move(text));
        }
    }
    ReportError("CSV文件加载失败 :" + filePath);
    throw CsvError("CSV文件加载失败 :" + filePath);
}

std::vector<CsvRow> KPCSVUtil::DataListWithContent(std::string_view content, int startIndex,
                                                   std::string_view fileName) {
    std::vector<CsvRow> rows;
    if (content.empty()) return rows;
    Text text;
    Prepare(content, text);
    std::vector<std::string_view> cells;
    // Index 0 is the header line, so callers pass 1 to skip it. Clamping keeps a negative index
    // from turning into a huge unsigned one.
    for (std::size_t i = static_cast<std::size_t>(std::max(startIndex, 0)); i < text.lines.size(); ++i) {
        SplitCells(text.Line(i), cells);
        if (cells.size() < text.header.size()) {
            // A blank line splits into one empty cell and is skipped silently when the header has
            // several columns.
            if (!cells[0].empty()) ReportShortLine(fileName, i);
            continue;
        }
        if (text.duplicateHeader) ThrowDuplicateHeader(text, fileName);
        // A space in the key is only reported; the row is still kept. Cells beyond the header's
        // count are ignored below.
        if (cells[0].find(' ') != std::string_view::npos) ReportSpaceInKey(cells[0], fileName);
        CsvRow row;
        for (std::size_t k = 0; k < text.header.size(); ++k)
            row.emplace(text.header[k], std::string(cells[k]));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string KPCSVUtil::MD5EncryptString(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0xF]);
    }
    return out;
}

std::vector<std::pair<std::size_t, std::size_t>> KPCSVUtil::MakeChunks(std::size_t n, int startIndex) {
    std::vector<std::pair<std::size_t, std::size_t>> chunks;
    // The size comes from the whole line count, not from the lines left after startIndex. With n =
    // 100 and startIndex 1 the ranges are [1,26), [26,51), [51,76), [76,100); with n = 103 and
    // startIndex 0 a fifth, [100,103), remains. From 84 lines on, n / 4 is at least 21, so the
    // loop always advances.
    const std::size_t size = n < 84 ? n : n / 4;
    for (std::size_t i = static_cast<std::size_t>(std::max(startIndex, 0)); i < n;) {
        const std::size_t end = std::min(n, i + size);
        chunks.emplace_back(i, end);
        i = end;
    }
    return chunks;
}

// Appends to the lines and header, so it expects a fresh Text. Lines are stored as offsets:
// "a,b\n1,2\n" gives (0,3), (4,3) and the empty (8,0). Even empty content yields one line, which
// makes Line(0) valid.
void KPCSVUtil::Prepare(std::string_view content, Text& out) {
    out.clean.assign(content);
    if (out.clean.find('\r') != std::string::npos)
        out.clean.erase(std::remove(out.clean.begin(), out.clean.end(), '\r'), out.clean.end());
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = out.clean.find('\n', start);
        if (nl == std::string::npos) {
            out.lines.emplace_back(start, out.clean.size() - start);
            break;
        }
        out.lines.emplace_back(start, nl - start);
        start = nl + 1;
    }
    std::vector<std::string_view> cells;
    SplitCells(out.Line(0), cells);
    std::set<std::string_view> seen;
    for (auto c : cells) {
        // Only flagged here, so that each caller decides how to react. Names are compared as
        // written, and two empty names count as a repeat.
        if (!seen.insert(c).second) out.duplicateHeader = true;
        out.header.emplace_back(c);
    }
}

// Yields at least one cell, which is why callers may read cells[0] unchecked. "a,,b," gives "a",
// "", "b" and "".
void KPCSVUtil::SplitCells(std::string_view line, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            out.push_back(line.substr(start));
            return;
        }
        out.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

// ParseChunk reaches this from worker threads, so the logger has to accept concurrent calls.
void KPCSVUtil::ReportError(const std::string& message) { engine::LogError(message); }

void KPCSVUtil::ReportSpaceInKey(std::string_view key, std::string_view fileName) {
    ReportError("temp_error 主键包括空格：" + std::string(key) + "  csv:" + std::string(fileName));
}

// The logged number is the zero-based line index with the header as 0, whereas CheckTable counts
// from 1.
void KPCSVUtil::ReportShortLine(std::string_view fileName, std::size_t lineNumber) {
    ReportError("temp_error csv错误，文件：" + std::string(fileName) + ", 行号：" +
                std::to_string(lineNumber));
}

void KPCSVUtil::ReportConvertFailure(std::string_view fileName, const std::vector<std::string>& header,
                                     const std::vector<std::string_view>& cells, const std::string& reason) {
    // The ordered variant prints cells in header order instead of sorting them by name.
    nlohmann::ordered_json row = nlohmann::ordered_json::object();
    for (std::size_t k = 0; k < header.size() && k < cells.size(); ++k)
        row[header[k]] = std::string(cells[k]);
    // The replace handler substitutes invalid UTF-8; the default one would throw while the error
    // is being reported.
    ReportError("temp_error CsvUtil str-->obj " + std::string(fileName) + " " +
                row.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + " + " + reason);
}

// Repeats the search to find the name for the message: "a,b,b,a" reports "b", the first name met
// again.
void KPCSVUtil::ThrowDuplicateHeader(const Text& text, std::string_view fileName) {
    std::set<std::string_view> seen;
    std::string name;
    for (const auto& h : text.header)
        if (!seen.insert(h).second) {
            name = h;
            break;
        }
    throw CsvError("csv header names column '" + name + "' twice: " + std::string(fileName));
}

// Works on the caller's content without copying all of it. When there is no newline, end is npos
// and substr takes the whole text.
std::vector<std::string> KPCSVUtil::HeaderOf(std::string_view content) {
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> cells;
    SplitCells(line, cells);
    return std::vector<std::string>(cells.begin(), cells.end());
}

std::string KPCSVUtil::ConvertFailureReason(std::string_view fieldName, std::string_view cellText) {
    return "cannot convert '" + std::string(cellText) + "' for field '" + std::string(fieldName) + "'";
}

}  // namespace sol
