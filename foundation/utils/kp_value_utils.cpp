/*
 * Parses numbers and dates from text and writes dates as text, with fixed English names. Numbers
 * are first scanned into digit strings under style flags; the floating forms then rebuild a plain
 * spelling for std::from_chars, while the int form adds up the digits itself. For dates, a format
 * becomes a list of tokens, which FormatToken writes out or ParseToken matches against a Reader,
 * collecting parts. StringToDateTime then fills in missing parts, checks ranges and converts to
 * local time if an offset was read. Failure is told by the return value.
 */
#include "foundation/utils/kp_value_utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/time/kpf_time_utils.h"

namespace sol {
namespace {

// ---- numbers -------------------------------------------------------------------------------

enum NumberStyle : unsigned {
    // Each flag opens one branch of ScanNumber; without it the character stays unread and the scan
    // fails on the leftover text.
    kLeadingWhite = 1u << 0,
    kTrailingWhite = 1u << 1,
    kLeadingSign = 1u << 2,
    kTrailingSign = 1u << 3,
    kParentheses = 1u << 4,
    kDecimalPoint = 1u << 5,
    kThousands = 1u << 6,
    kExponent = 1u << 7,
    kCurrency = 1u << 8,
};
constexpr unsigned kIntegerStyle = kLeadingWhite | kTrailingWhite | kLeadingSign;
constexpr unsigned kFloatStyle = kIntegerStyle | kDecimalPoint | kExponent;
// Thousands separators are allowed here but not in kFloatStyle: "1,234" is 1234 for DoubleTryParse
// and a failure for FloatTryParse.
constexpr unsigned kAnyStyle = kFloatStyle | kTrailingSign | kParentheses | kThousands | kCurrency;

constexpr std::string_view kCurrencySign = "\xC2\xA4";  // the invariant culture's currency sign

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits stay text, so the scan itself has no limit of range or precision; the callers apply
// their own.
struct Number {
    bool negative = false;
    std::string intDigits;
    std::string fracDigits;
    std::string exponent;  // with its sign
};

// Reads `text` as a number of the given styles: the canonical parts, or nullopt.
std::optional<Number> ScanNumber(std::string_view text, unsigned styles) {
    Number n;
    size_t p = 0;
    const size_t end = text.size();
    auto skipWhite = [&] {
        while (p < end && IsWhite(text[p])) ++p;
    };
    // p does not pass the end, so substr cannot throw; near the end it returns a shorter piece,
    // which does not match.
    auto match = [&](std::string_view s) {
        if (text.substr(p, s.size()) != s) return false;
        p += s.size();
        return true;
    };
    bool sign = false, paren = false, currency = false;

    if (styles & kLeadingWhite) skipWhite();
    // Takes at most one sign and one currency sign, in either order. An opening parenthesis counts
    // as the sign and makes the number negative, so "(-5)" is refused.
    for (;;) {
        if (!sign && (styles & kLeadingSign) && p < end && (text[p] == '+' || text[p] == '-')) {
            n.negative = text[p] == '-';
            sign = true;
            ++p;
        } else if (!sign && (styles & kParentheses) && p < end && text[p] == '(') {
            n.negative = true;
            sign = paren = true;
            ++p;
        } else if (!currency && (styles & kCurrency) && match(kCurrencySign)) {
            currency = true;
        } else {
            break;
        }
        // White space may follow a currency sign, not a bare sign ("- 5" is no number).
        if ((styles & kLeadingWhite) && (!sign || currency)) skipWhite();
    }

    while (p < end) {
        if (IsDigit(text[p])) {
            // Commas are dropped anywhere after the first digit and group sizes are not checked:
            // "1,2,34" reads as 1234.
            n.intDigits += text[p++];
        } else if ((styles & kThousands) && text[p] == ',' && !n.intDigits.empty()) {
            ++p;
        } else {
            break;
        }
    }
    bool point = false;
    // Digits may be missing on one side of the point: "5." and ".5" both pass, "." fails below.
    if ((styles & kDecimalPoint) && p < end && text[p] == '.') {
        point = true;
        ++p;
        while (p < end && IsDigit(text[p])) n.fracDigits += text[p++];
    }
    if (n.intDigits.empty() && n.fracDigits.empty()) return std::nullopt;
    (void)point;
    if ((styles & kExponent) && p < end && (text[p] == 'e' || text[p] == 'E')) {
        // Read with a separate position, so that p moves on after the exponent proves to have
        // digits; "1e" and "1e+" make the whole text fail.
        size_t q = p + 1;
        std::string exp;
        if (q < end && (text[q] == '+' || text[q] == '-')) exp += text[q++];
        size_t digitsStart = q;
        while (q < end && IsDigit(text[q])) exp += text[q++];
        if (q == digitsStart) return std::nullopt;
        n.exponent = exp;
        p = q;
    }

    // The flags set in front still hold here: a number with a leading sign takes no trailing one,
    // and a currency sign may stand on one side but not on both.
    for (;;) {
        if (styles & kTrailingWhite) skipWhite();
        if (!sign && (styles & kTrailingSign) && p < end && (text[p] == '+' || text[p] == '-')) {
            n.negative = text[p] == '-';
            sign = true;
            ++p;
        } else if (paren && p < end && text[p] == ')') {
            paren = false;
            ++p;
        } else if (!currency && (styles & kCurrency) && match(kCurrencySign)) {
            currency = true;
        } else {
            break;
        }
    }
    // Refuses an unclosed parenthesis and any text left over, such as the "x" in "12x".
    if (paren || p != end) return std::nullopt;
    return n;
}

std::string_view TrimWhite(std::string_view s) {
    while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
    return s;
}

// Folds A-Z alone; other bytes must be equal.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Turns the scanned parts into a spelling that std::from_chars accepts, since that function takes
// no plus sign in front, white space, commas or parentheses and does not depend on the locale.
// With kAnyStyle "(1,234.50)" becomes "-1234.50".
template <class T>
bool ParseFloating(std::string_view value, unsigned styles, T& num) {
    // Set first, so a failed parse leaves zero.
    num = 0;
    // The words for NaN and the infinities are matched before the scan, which knows digits only,
    // and whatever the styles are.
    std::string_view trimmed = TrimWhite(value);
    if (EqualsIgnoreCase(trimmed, "NaN")) {
        num = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    for (std::string_view inf : {"Infinity", "+Infinity", "-Infinity"}) {
        if (EqualsIgnoreCase(trimmed, inf)) {
            num = inf[0] == '-' ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
            return true;
        }
    }
    auto n = ScanNumber(value, styles);
    if (!n) return false;
    std::string canonical = n->negative ? "-" : "";
    // ".5" becomes "0.5".
    canonical += n->intDigits.empty() ? "0" : n->intDigits;
    if (!n->fracDigits.empty()) canonical += "." + n->fracDigits;
    if (!n->exponent.empty()) canonical += "e" + n->exponent;
    T parsed{};
    auto [ptr, ec] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), parsed);
    if (ec != std::errc() || ptr != canonical.data() + canonical.size()) {
        // Underflow towards zero is a value; overflow is not.
        bool tiny = ec == std::errc::result_out_of_range && !n->exponent.empty() && n->exponent[0] == '-';
        // As a double, "1e-400" goes on as zero and "1e400" is refused. The sign survives on the
        // zero.
        if (!tiny) return false;
        parsed = n->negative ? -T(0) : T(0);
    }
    if (std::isinf(parsed)) return false;
    num = parsed;
    return true;
}

// ---- dates ---------------------------------------------------------------------------------

constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
// The position is the index: Sunday is 0, and the order has to agree with the number that
// DayOfWeek() converts to, both when writing and when checking a parsed name.
constexpr const char* kDayAbbr[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// Index 0 is January, so users subtract one from the month when writing and add one when reading.
constexpr const char* kMonthAbbr[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::string_view kFullDateTimePattern = "dddd, dd MMMM yyyy HH:mm:ss";

// One piece of a format: either a run of the same specifier letter with its length, or literal
// text with letter 0.
struct Token {
    char letter = 0;  // 0 for a literal
    int len = 0;
    std::string literal;
};

// Characters not listed here, such as ':', '/' and 'T', stand for themselves in a format.
bool IsSpecifier(char c) {
    switch (c) {
        case 'd':
        case 'f':
        case 'F':
        case 'g':
        case 'h':
        case 'H':
        case 'K':
        case 'm':
        case 'M':
        case 's':
        case 't':
        case 'y':
        case 'z':
            return true;
        default:
            return false;
    }
}

// Expands a one-letter format into a full pattern; an unknown letter makes the format invalid.
std::optional<std::string_view> StandardPattern(char c) {
    switch (c) {
        case 'd':
            return "MM/dd/yyyy";
        case 'D':
            return "dddd, dd MMMM yyyy";
        case 'f':
            return "dddd, dd MMMM yyyy HH:mm";
        case 'F':
            return kFullDateTimePattern;
        case 'g':
            return "MM/dd/yyyy HH:mm";
        case 'G':
            return "MM/dd/yyyy HH:mm:ss";
        case 'm':
        case 'M':
            return "MMMM dd";
        case 'o':
        case 'O':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 'r':
        case 'R':
            // GMT has to be quoted, since a bare M would be read as the month.
            return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't':
            return "HH:mm";
        case 'T':
            return "HH:mm:ss";
        case 'u':
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'y':
        case 'Y':
            return "yyyy MMMM";
        default:
            return std::nullopt;
    }
}

// Splits a format into tokens: "HH:mm" gives H with length 2, the literal ":" and m with length 2.
// A missing or empty format means the full pattern, and nullopt means a malformed one.
std::optional<std::vector<Token>> Tokenize(std::optional<std::string_view> format) {
    std::string_view f = format && !format->empty() ? *format : kFullDateTimePattern;
    // A single character is taken as a standard format, so a lone custom specifier has to be
    // written with a percent sign, as in "%d".
    if (f.size() == 1) {
        auto standard = StandardPattern(f[0]);
        if (!standard) return std::nullopt;
        f = *standard;
    }
    std::vector<Token> tokens;
    auto addLiteral = [&](char c) {
        // Neighbouring literal characters are gathered in one token, even when they come from
        // quotes and escapes.
        if (tokens.empty() || tokens.back().letter != 0) tokens.push_back(Token{});
        tokens.back().literal += c;
    };
    size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        if (c == '\'' || c == '"') {
            size_t j = i + 1;
            bool closed = false;
            while (j < f.size()) {
                // Inside quotes a backslash takes the next character as it is, so it can carry the
                // quote sign itself; the other kind of quote is plain text.
                if (f[j] == '\\' && j + 1 < f.size()) {
                    addLiteral(f[j + 1]);
                    j += 2;
                } else if (f[j] == c) {
                    closed = true;
                    ++j;
                    break;
                } else {
                    addLiteral(f[j++]);
                }
            }
            if (!closed) return std::nullopt;
            i = j;
        } else if (c == '\\') {
            if (i + 1 >= f.size()) return std::nullopt;
            addLiteral(f[i + 1]);
            i += 2;
        } else if (c == '%') {
            if (i + 1 >= f.size() || f[i + 1] == '%') return std::nullopt;
            ++i;  // the next character stands alone as a custom specifier
            if (!IsSpecifier(f[i])) {
                addLiteral(f[i++]);
                continue;
            }
            // The length is 1 even when the letter repeats: "%dd" gives two tokens of length 1,
            // not one of length 2.
            tokens.push_back(Token{f[i], 1, {}});
            ++i;
        } else if (IsSpecifier(c)) {
            // The length of the run selects the form, for instance a number for "MM" and a name
            // for "MMMM".
            size_t j = i;
            while (j < f.size() && f[j] == c) ++j;
            tokens.push_back(Token{c, static_cast<int>(j - i), {}});
            i = j;
        } else {
            addLiteral(c);
            ++i;
        }
    }
    return tokens;
}

// The width is a minimum and does not count the sign: 7 at width 2 is "07", 123 stays "123", and
// -5 is "-05".
std::string Pad(int64_t value, int width) {
    std::string s = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return value < 0 ? "-" + s : s;
}

// The UTC offset that applies to a reading of the given kind.
int64_t OffsetSecondsFor(const KPDateTime& dt) {
    if (dt.Kind() == DateTimeKind::Utc) return 0;
    // The first query uses the clock reading as it stands, the second the reading minus that
    // guess. With a guess of 7200, 12:00 is asked again as 10:00, which matters near a change of
    // offset.
    int64_t guess = KPFTimeUtils::UtcOffsetSecondsAt(dt);
    return KPFTimeUtils::UtcOffsetSecondsAt(dt.AddTicks(-guess * KPDateTime::TicksPerSecond));
}

std::string FormatOffset(int64_t seconds, int len) {
    std::string out = seconds < 0 ? "-" : "+";
    // Split without the sign, so that hours and minutes both come out positive: -12600 gives "-3",
    // "-03" or "-03:30" for lengths 1, 2 and 3 or more.
    int64_t a = seconds < 0 ? -seconds : seconds;
    int64_t hours = a / 3600, minutes = (a % 3600) / 60;
    if (len == 1) return out + std::to_string(hours);
    if (len == 2) return out + Pad(hours, 2);
    return out + Pad(hours, 2) + ":" + Pad(minutes, 2);
}

// Appends the text of one token; false makes the caller drop the whole result. It also gets the
// text written so far, because 'F' may take back a point.
bool FormatToken(const Token& t, const KPDateTime& dt, std::string& out) {
    switch (t.letter) {
        case 0:
            out += t.literal;
            return true;
        case 'd':
            if (t.len <= 2) out += Pad(dt.Day(), t.len);
            else if (t.len == 3) out += kDayAbbr[static_cast<int>(dt.DayOfWeek())];
            else out += kDayNames[static_cast<int>(dt.DayOfWeek())];
            return true;
        case 'f':
        case 'F': {
            if (t.len > 7) return false;
            // Padded to seven digits before cutting, or leading zeros would be lost: 50000 ticks
            // are "0050000", and "fff" writes "005".
            std::string digits = Pad(dt.SubSecondTicks(), 7).substr(0, static_cast<size_t>(t.len));
            if (t.letter == 'F') {
                while (!digits.empty() && digits.back() == '0') digits.pop_back();
                // With no fraction left the point before it goes too: "ss.FFF" on a whole second 5
                // writes "05", not "05.".
                if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
            }
            out += digits;
            return true;
        }
        case 'g':
            out += "A.D.";
            return true;
        case 'h': {
            int h = dt.Hour() % 12;
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            out += Pad(h == 0 ? 12 : h, t.len >= 2 ? 2 : 1);
            return true;
        }
        case 'H':
            out += Pad(dt.Hour(), t.len >= 2 ? 2 : 1);
            return true;
        case 'K':
            // A reading that is neither UTC nor local writes nothing here.
            if (dt.Kind() == DateTimeKind::Utc) out += "Z";
            else if (dt.Kind() == DateTimeKind::Local) out += FormatOffset(OffsetSecondsFor(dt), 3);
            return true;
        case 'm':
            out += Pad(dt.Minute(), t.len >= 2 ? 2 : 1);
            return true;
        case 'M':
            if (t.len <= 2) out += Pad(dt.Month(), t.len);
            else if (t.len == 3) out += kMonthAbbr[dt.Month() - 1];
            else out += kMonthNames[dt.Month() - 1];
            return true;
        case 's':
            out += Pad(dt.Second(), t.len >= 2 ? 2 : 1);
            return true;
        case 't': {
            const char* ampm = dt.Hour() < 12 ? "AM" : "PM";
            out += t.len == 1 ? std::string(1, ampm[0]) : std::string(ampm);
            return true;
        }
        case 'y':
            // The year 2005 is "5" with one letter, "05" with two and "2005" with four.
            if (t.len == 1) out += std::to_string(dt.Year() % 100);
            else if (t.len == 2) out += Pad(dt.Year() % 100, 2);
            else out += Pad(dt.Year(), t.len);
            return true;
        case 'z':
            out += FormatOffset(OffsetSecondsFor(dt), t.len);
            return true;
        default:
            return false;
    }
}

// A cursor over the text being parsed. It holds a view, so the text must outlive it, and a copy is
// a cheap look-ahead that leaves the original where it was.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}
    bool AtEnd() const { return pos_ == text_.size(); }
    bool Literal(std::string_view s) {
        // The position moves on a full match alone, so a caller can try another spelling after a
        // failure.
        if (text_.substr(pos_, s.size()) != s) return false;
        pos_ += s.size();
        return true;
    }
    // Between min and max digits, greedy. No date part has more than nine digits: a wider field
    // fails instead of overflowing.
    bool Digits(int min, int max, int64_t& value) {
        max = std::min(max, 9);
        value = 0;
        int count = 0;
        while (count < max && pos_ < text_.size() && IsDigit(text_[pos_])) {
            value = value * 10 + (text_[pos_++] - '0');
            ++count;
        }
        return count >= min;
    }
    // Index of the first name that matches, ignoring case (longest names tried by caller order).
    int Name(const char* const* names, int count) {
        // All names are compared and the longest match is kept. Without a match the position stays
        // and the result is -1.
        int best = -1;
        size_t bestLen = 0;
        for (int i = 0; i < count; ++i) {
            std::string_view n = names[i];
            if (n.size() > bestLen && EqualsIgnoreCase(text_.substr(pos_, n.size()), n)) {
                best = i;
                bestLen = n.size();
            }
        }
        pos_ += bestLen;
        return best;
    }
    // Leaves `sign` untouched when there is none.
    bool Sign(int& sign) {
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            sign = text_[pos_++] == '-' ? -1 : 1;
            return true;
        }
        return false;
    }
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    // Does not test for the end; callers first see a wanted character through Peek, which keeps
    // the position within the text.
    void Skip() { ++pos_; }
    int Ignore(std::string_view s) { return Literal(s) ? 1 : 0; }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// In the date fields and the two markers -1 means "not in the text", which StringToDateTime relies
// on to choose defaults. Time fields start at 0, so a date alone means midnight.
struct ParsedParts {
    int64_t year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0, fraction = 0;
    int dayOfWeek = -1;
    int ampm = -1;  // 0 AM, 1 PM
    bool hasOffset = false;
    int64_t offsetSeconds = 0;
};

// Reads a signed offset in the form that `len` selects: "+05:30" with length 3 gives 5 * 3600 + 30
// * 60 = 19800 seconds, and with a minus sign -19800.
bool ParseOffset(Reader& r, int len, ParsedParts& parts) {
    int sign = 1;
    if (!r.Sign(sign)) return false;
    int64_t hours = 0, minutes = 0;
    if (!r.Digits(len == 1 ? 1 : 2, 2, hours)) return false;
    if (len >= 3) {
        if (!r.Literal(":") || !r.Digits(2, 2, minutes)) return false;
    }
    // Hours above 14 are refused; the parts are not touched before this check.
    if (hours > 14 || minutes > 59) return false;
    parts.hasOffset = true;
    parts.offsetSeconds = sign * (hours * 3600 + minutes * 60);
    return true;
}

// Matches one token at the reader's position and stores its value. Mostly the digit count is
// checked here; ranges such as hour 23 or month 12 wait until all parts are known.
bool ParseToken(const Token& t, Reader& r, ParsedParts& parts) {
    switch (t.letter) {
        case 0:
            return r.Literal(t.literal);
        case 'd':
            // "d" takes one or two digits, "dd" exactly two; the same holds for the other numeric
            // parts below.
            if (t.len <= 2) return r.Digits(t.len == 1 ? 1 : 2, 2, parts.day);
            // The name does not set the date; it is compared with the finished date later.
            parts.dayOfWeek = r.Name(t.len == 3 ? kDayAbbr : kDayNames, 7);
            return parts.dayOfWeek >= 0;
        case 'M':
            if (t.len <= 2) return r.Digits(t.len == 1 ? 1 : 2, 2, parts.month);
            {
                int m = r.Name(t.len == 3 ? kMonthAbbr : kMonthNames, 12);
                parts.month = m + 1;
                return m >= 0;
            }
        case 'y': {
            if (t.len <= 2) {
                // 29 becomes 2029 and 30 becomes 1930.
                if (!r.Digits(t.len == 1 ? 1 : 2, 2, parts.year)) return false;
                // Two-digit years run from 1930 to 2029.
                parts.year += parts.year <= 29 ? 2000 : 1900;
                return true;
            }
            // Takes exactly as many digits as there are letters, so "yyyy" refuses "987".
            return r.Digits(t.len, t.len, parts.year);
        }
        case 'h':
        case 'H':
            // Both letters fill the same field; an AM/PM marker decides later whether it is a
            // 12-hour value.
            return r.Digits(t.len == 1 ? 1 : 2, 2, parts.hour);
        case 'm':
            return r.Digits(t.len == 1 ? 1 : 2, 2, parts.minute);
        case 's':
            return r.Digits(t.len == 1 ? 1 : 2, 2, parts.second);
        case 'f':
        case 'F': {
            if (t.len > 7) return false;
            int64_t digits = 0;
            // Works on a copy, so the real reader moves only if the token is accepted.
            Reader probe = r;
            int64_t v = 0;
            int count = 0;
            while (count < t.len && IsDigit(probe.Peek())) {
                v = v * 10 + (probe.Peek() - '0');
                probe.Skip();
                ++count;
            }
            // 'f' needs all its digits, while 'F' takes what is there, even none.
            if (t.letter == 'f' && count != t.len) return false;
            digits = v;
            // Scales to seven digits, the unit of a tick: "25" becomes 2500000, a quarter of a
            // second.
            for (int k = count; k < 7; ++k) digits *= 10;
            parts.fraction = digits;
            r = probe;
            return true;
        }
        case 't': {
            char c = r.Peek();
            int which = (c == 'A' || c == 'a') ? 0 : (c == 'P' || c == 'p') ? 1 : -1;
            if (which < 0) return false;
            r.Skip();
            // A single "t" reads just the A or P; two or more also require the M.
            if (t.len >= 2) {
                char m = r.Peek();
                if (m != 'M' && m != 'm') return false;
                r.Skip();
            }
            parts.ampm = which;
            return true;
        }
        case 'g':
            return r.Literal("A.D.") || r.Literal("AD");
        case 'z':
            return ParseOffset(r, t.len, parts);
        case 'K':
            if (r.Literal("Z")) {
                parts.hasOffset = true;
                parts.offsetSeconds = 0;
                return true;
            }
            // No zone at all is accepted too and leaves hasOffset false, so the time is then kept
            // as written.
            if (r.Peek() == '+' || r.Peek() == '-') return ParseOffset(r, 3, parts);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool KPValueUtils::FloatTryParse(std::string_view value, float& num) {
    return ParseFloating(value, kFloatStyle, num);
}

bool KPValueUtils::DoubleTryParse(std::string_view value, double& num) {
    return ParseFloating(value, kAnyStyle, num);
}

bool KPValueUtils::IntTryParse(std::string_view value, int& num) {
    num = 0;
    auto n = ScanNumber(value, kIntegerStyle);
    if (!n || n->intDigits.empty()) return false;
    int64_t v = 0;
    for (char c : n->intDigits) {
        v = v * 10 + (c - '0');
        // Lets 2147483648 through for now, because with a minus sign it is the smallest int; the
        // check after the sign refuses the positive one. Stopping inside the loop also keeps v
        // from overflowing on long input.
        if (v > static_cast<int64_t>(std::numeric_limits<int>::max()) + 1) return false;
    }
    if (n->negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    num = static_cast<int>(v);
    return true;
}

// nullopt for a malformed format and for a token that cannot be written, such as eight 'f'
// letters; no partial text is returned.
std::optional<std::string> KPValueUtils::TryDateTimeToString(const KPDateTime& dateTime,
                                                             std::optional<std::string_view> format) {
    auto tokens = Tokenize(format);
    if (!tokens) return std::nullopt;
    std::string out;
    for (const Token& t : *tokens) {
        if (!FormatToken(t, dateTime, out)) return std::nullopt;
    }
    return out;
}

std::string KPValueUtils::DateTimeToString(const KPDateTime& dateTime,
                                           std::optional<std::string_view> format) {
    // A failed format becomes the empty string; callers that must notice it use
    // TryDateTimeToString.
    return TryDateTimeToString(dateTime, format).value_or(std::string());
}

bool KPValueUtils::StringToDateTime(std::string_view dateTimeString, KPDateTime& result,
                                    std::optional<std::string_view> format) {
    // Stays at MinValue on every failure, since the real value is assigned at the very end.
    result = KPDateTime::MinValue();
    auto tokens = Tokenize(format);
    if (!tokens) return false;
    Reader reader(dateTimeString);
    ParsedParts parts;
    for (const Token& t : *tokens) {
        if (!ParseToken(t, reader, parts)) return false;
    }
    // The format has to cover the whole text; trailing characters are an error.
    if (!reader.AtEnd()) return false;

    if (parts.ampm >= 0) {
        if (parts.hour < 1 || parts.hour > 12) return false;
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. A marker beside an hour of 0 or
        // above 12 was refused just before.
        parts.hour = parts.hour % 12 + (parts.ampm == 1 ? 12 : 0);
    }
    // A time alone falls on today. If part of the date was given, a missing year is the current
    // one and a missing month or day is 1, so "yyyy MMMM" means the first of that month.
    if (parts.year < 0 && parts.month < 0 && parts.day < 0) {
        KPDateTime today = KPFTimeUtils::GetCurrentDateTime();
        parts.year = today.Year();
        parts.month = today.Month();
        parts.day = today.Day();
    } else {
        if (parts.year < 0) parts.year = KPFTimeUtils::GetCurrentDateTime().Year();
        if (parts.month < 0) parts.month = 1;
        if (parts.day < 0) parts.day = 1;
    }
    // Also refuses days that the month lacks, and must come before FromParts builds the date.
    if (parts.year > 9999 ||
        !KPDateTime::IsValidDate(static_cast<int>(parts.year), static_cast<int>(parts.month),
                                 static_cast<int>(parts.day))) {
        return false;
    }
    // Second 60 is refused, so a leap second does not parse.
    if (parts.hour > 23 || parts.minute > 59 || parts.second > 59) return false;
    KPDateTime dt = KPDateTime::FromParts(static_cast<int>(parts.year), static_cast<int>(parts.month),
                                          static_cast<int>(parts.day), static_cast<int>(parts.hour),
                                          static_cast<int>(parts.minute), static_cast<int>(parts.second));
    dt = dt.AddTicks(parts.fraction);
    // Compared before the offset is applied, because the name belongs to the date as written and
    // the shift may cross midnight.
    if (parts.dayOfWeek >= 0 && static_cast<int>(dt.DayOfWeek()) != parts.dayOfWeek) return false;
    // 12:00 with "+02:00" is 10:00 UTC: the offset is subtracted and the result then converted.
    if (parts.hasOffset) {
        // A reading with a zone is an instant: it is given back in local time.
        KPDateTime utc(dt.Ticks() - parts.offsetSeconds * KPDateTime::TicksPerSecond, DateTimeKind::Utc);
        dt = KPFTimeUtils::UtcToLocal(utc);
    }
    result = dt;
    return true;
}

}  // namespace sol
