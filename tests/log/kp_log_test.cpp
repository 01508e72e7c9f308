/*
 * Checks the static logger KPLog, its composite format strings and the Singleton base. A recording
 * sink turns calls into strings in a shared vector, and a listener on the engine log does the same
 * for console output, so a test sets up KPLog, makes calls and compares two lists. KPLog's state
 * is static and outlives a test, so the fixture resets it before and after. The formatter and
 * singleton tests need no fixture.
 */
#include "foundation/log/kp_log.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "foundation/singleton.h"

namespace sol {
namespace {

// Records every sink call as "<sink>:<operation>:<text>".
class RecordingSink : public ILog {
public:
    // The sink keeps a reference to the vector, not a copy, so the vector must outlive the sink.
    // In the fixture it is calls_, and TearDown resets KPLog before that member is destroyed.
    RecordingSink(std::string name, std::vector<std::string>& out) : name_(std::move(name)), out_(out) {}
    void Log(const std::string& m) override { Add("Log", m); }
    void LogInfo(const std::string& m) override { Add("LogInfo", m); }
    void LogWarning(const std::string& m) override { Add("LogWarning", m); }
    void LogAssertion(const std::string& m) override { Add("LogAssertion", m); }
    void LogError(const std::string& m) override { Add("LogError", m); }
    // The domain is folded into the text, so domain 5 with "m" at sink "a" becomes "a:LogFatal:5
    // m" and one string comparison covers both arguments.
    void LogFatal(int domain, const std::string& m) override {
        Add("LogFatal", std::to_string(domain) + " " + m);
    }
    // Only the message is recorded; the exception's second field does not show up in the expected
    // strings.
    void LogException(const KPException& e) override { Add("LogException", e.message); }
    void Open() override { Add("Open", ""); }
    using ILog::Log;
    using ILog::LogFatal;

private:
    void Add(const char* op, const std::string& text) { out_.push_back(name_ + ":" + op + ":" + text); }
    std::string name_;
    std::vector<std::string>& out_;
};

class KPLogTest : public ::testing::Test {
protected:
    // The reset comes first so that a sink list left by another test cannot swallow what this test
    // expects on the console. Listeners still hear messages while console output is off, which the
    // console expectations below depend on.
    void SetUp() override {
        KPLog::ResetForTests();
        engine::SetConsoleOutputEnabled(false);
        token_ = engine::AddLogListener([this](engine::LogKind kind, std::string_view m, std::string_view) {
            // An entry is the numeric kind, a colon and the text, so a warning "m" is stored as
            // "1:m".
            console_.push_back(std::to_string(static_cast<int>(kind)) + ":" + std::string(m));
        });
    }
    // The listener captures this, so it must be removed before the fixture goes away. Console
    // output is switched back on for later tests in the same process.
    void TearDown() override {
        engine::RemoveLogListener(token_);
        engine::SetConsoleOutputEnabled(true);
        KPLog::ResetForTests();
    }
    std::vector<std::string> calls_;
    std::vector<std::string> console_;
    int token_ = 0;
};

enum class Entry { Log, Trace, Warning, Assertion, Error, Fatal, Exception };

// Maps a table value to the real entry point. All of them log the same text "m", so differences in
// the recorded strings come from the entry point alone.
void Call(Entry e) {
    switch (e) {
        case Entry::Log:
            KPLog::Log("m");
            break;
        case Entry::Trace:
            KPLog::LogTrace("m");
            break;
        case Entry::Warning:
            KPLog::LogWarning("m");
            break;
        case Entry::Assertion:
            KPLog::LogAssertion("m");
            break;
        case Entry::Error:
            KPLog::LogError("m");
            break;
        case Entry::Fatal:
            KPLog::LogFatal(5, "m");
            break;
        case Entry::Exception:
            KPLog::LogException({"m", ""});
            break;
    }
}

// Runs seven entry points at eight levels with zero, one and two sinks. An entry passes when the
// level is at or above its threshold: a warning has threshold 5, so levels 5, 6 and 7 deliver it
// and level 4 drops it. The exception's threshold of 0 lets it through at every level tried.
TEST_F(KPLogTest, GatingTableOfEntryLevelAndSinks) {
    struct Case {
        Entry entry;
        std::string op;
        int threshold;                    // lowest level that lets it through
        std::string consoleWithoutSinks;  // "" = nothing written
    };
    const std::vector<Case> cases = {
        {Entry::Log, "Log:m", 7, "0:m"},
        {Entry::Trace, "LogInfo:m", 6, "0:m"},
        {Entry::Warning, "LogWarning:m", 5, "1:m"},
        {Entry::Assertion, "LogAssertion:m", 4, ""},
        {Entry::Error, "LogError:m", 3, "2:m"},
        {Entry::Fatal, "LogFatal:5 m", 2, "2:m"},
        {Entry::Exception, "LogException:m", 0, "3:m"},
    };
    for (const auto& c : cases) {
        // No sink list: the engine console, without the domain; assertions dropped.
        KPLog::ResetForTests();
        console_.clear();
        Call(c.entry);
        if (c.consoleWithoutSinks.empty()) {
            EXPECT_TRUE(console_.empty()) << c.op;
        } else {
            EXPECT_EQ(console_, std::vector<std::string>{c.consoleWithoutSinks}) << c.op;
        }
        for (int level = 0; level <= 7; ++level) {
            // Zero sinks is a case of its own: an empty list given to Init still silences the
            // console, unlike the state after a reset, where no list exists.
            for (int sinkCount : {0, 1, 2}) {
                calls_.clear();
                console_.clear();
                KPLog::SinkList sinks;
                for (int i = 0; i < sinkCount; ++i)
                    sinks.push_back(std::make_shared<RecordingSink>(std::string(1, char('a' + i)), calls_));
                KPLog::Init(static_cast<KPLogType>(level), sinks);
                // Drops whatever Init itself made the sinks record, such as Open, so the
                // comparison sees the tested entry alone.
                calls_.clear();
                Call(c.entry);
                std::vector<std::string> expected;
                // Sinks are expected in list order. A warning at level 5 with two sinks gives
                // "a:LogWarning:m" and then "b:LogWarning:m".
                if (level >= c.threshold)
                    for (int i = 0; i < sinkCount; ++i)
                        expected.push_back(std::string(1, char('a' + i)) + ":" + c.op);
                EXPECT_EQ(calls_, expected) << c.op << " level " << level << " sinks " << sinkCount;
                EXPECT_TRUE(console_.empty()) << "sinks set: nothing goes to the console";
            }
        }
    }
}

TEST_F(KPLogTest, RegisterLogOpensOnceAndNeedsAList) {
    auto sink = std::make_shared<RecordingSink>("s", calls_);
    // Without a list the call returns false and must not open the sink either, which the empty
    // record on the next line proves.
    EXPECT_FALSE(KPLog::RegisterLog(sink));
    EXPECT_TRUE(calls_.empty());
    KPLog::Init(KPLogType::Log, {});
    EXPECT_TRUE(KPLog::RegisterLog(sink));
    // The same sink is refused the second time, and the single Open entry below shows that the
    // refused call did not open it again.
    EXPECT_FALSE(KPLog::RegisterLog(sink));
    EXPECT_EQ(calls_, std::vector<std::string>{"s:Open:"});
}

TEST(CompositeFormat, Cases) {
    struct Case {
        std::string format;
        LogArgs args;
        bool ok;
        std::string text;
    };
    // An item is an index with an optional width and an optional format part. A positive width
    // pads on the left and a negative one on the right: "ab" at 4 gives two spaces and "ab".
    // Doubled braces stand for one literal brace. An index without an argument, an unclosed or
    // stray brace, and a missing or non-numeric index all fail.
    const std::vector<Case> cases = {
        {"plain", {}, true, "plain"},
        {"{0} and {1}", {"a", "b"}, true, "a and b"},
        {"{1}{0}{1}", {"a", "b"}, true, "bab"},
        {"{{0}} {0}", {"x"}, true, "{0} x"},
        {"[{0,4}][{0,-4}]", {"ab"}, true, "[  ab][ab  ]"},
        // Widths beyond what a sink can show are clamped, never allocated or negated.
        {"{0,2000000000}", {"x"}, true, std::string(2047, ' ') + "x"},
        {"{0,-2147483648}|", {"x"}, true, "x" + std::string(2047, ' ') + "|"},
        {"{0,99999999999999999999}", {"x"}, false, ""},
        {"{0:F2}", {"1.5"}, true, "1.5"},
        {"{2}", {"a"}, false, ""},
        {"{0", {"a"}, false, ""},
        {"a}b", {}, false, ""},
        {"{x}", {"a"}, false, ""},
        {"{}", {"a"}, false, ""},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(TryFormatComposite(c.format, c.args, out), c.ok) << c.format;
        // The output text is compared only on success; the table promises nothing about it after a
        // failure.
        if (c.ok) {
            EXPECT_EQ(out, c.text) << c.format;
        }
        // The non-Try form has no failure result: it hands back the format string unchanged, so
        // "{2}" with one argument stays "{2}".
        EXPECT_EQ(FormatComposite(c.format, c.args), c.ok ? c.text : c.format) << c.format;
    }
}

TEST_F(KPLogTest, BadFormatLogsRawTextAndNeverThrows) {
    KPLog::Init(KPLogType::Log, {std::make_shared<RecordingSink>("a", calls_)});
    calls_.clear();
    EXPECT_NO_THROW(KPLog::LogFatal(5, "missing {3} arg {0}", 1));
    EXPECT_NO_THROW(KPLog::LogFatal(-2, "value {0} ok {1}", 7, true));
    // Index 3 has no argument, so the whole first text stays raw, including the {0} that could
    // have been filled. In the second, the bool is written as "True" and the negative domain is
    // kept.
    EXPECT_EQ(calls_, (std::vector<std::string>{"a:LogFatal:5 missing {3} arg {0}",
                                                "a:LogFatal:-2 value 7 ok True"}));
}

TEST_F(KPLogTest, ThrowingSinkDoesNotStopTheOthers) {
    struct Thrower : RecordingSink {
        using RecordingSink::RecordingSink;
        void LogFatal(int, const std::string&) override { throw std::runtime_error("boom"); }
    };
    // The throwing sink stands first, so the entry from "b" proves that the loop went on after the
    // exception. "t" leaves no entry because it throws before recording.
    KPLog::Init(KPLogType::Log,
                {std::make_shared<Thrower>("t", calls_), std::make_shared<RecordingSink>("b", calls_)});
    calls_.clear();
    EXPECT_NO_THROW(KPLog::LogFatal(1, "x"));
    EXPECT_EQ(calls_, std::vector<std::string>{"b:LogFatal:1 x"});
}

// Asks for its own instance while still being constructed, which must give null and not a
// half-built object.
struct Probe : Singleton<Probe> {
    Probe() {
        seenInside = InstanceOrNull();
        ++made;
    }
    // Starts as a non-null marker that is never dereferenced, so a null found later can only come
    // from the constructor's assignment.
    Probe* seenInside = reinterpret_cast<Probe*>(1);
    static inline int made = 0;
};

TEST(SingletonTest, OneInstanceAcrossThreadsAndNoneInsideItsConstructor) {
    Probe::ResetForTests();
    Probe::made = 0;
    std::vector<std::thread> threads;
    std::vector<Probe*> seen(8);
    // The vector already has its eight slots and each thread writes only its own, so no lock is
    // needed; the joins make the slots readable here.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &Probe::Instance(); });
    for (auto& t : threads) t.join();
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(Probe::made, 1);
    EXPECT_EQ(Probe::Instance().seenInside, nullptr);
    Probe::ResetForTests();
    // The first call after the reset builds a new object, which raises the count from 1 to 2.
    EXPECT_NE(&Probe::Instance(), nullptr);
    EXPECT_EQ(Probe::made, 2);
}

}  // namespace
}  // namespace sol
