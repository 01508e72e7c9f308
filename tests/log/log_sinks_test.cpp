/*
 * Checks the three concrete log sinks: console, file and error report. The fixture collects what
 * reaches the engine log and gives a test its own temporary folder, which is removed afterwards.
 * Console tests compare captured kind and text, file tests close the log and read the file back,
 * and report tests register handlers and look at what they receive. Report handlers are static, so
 * TearDown clears them.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "engine/core/log.h"
#include "foundation/log/console_log.h"
#include "foundation/log/error_report_log.h"
#include "foundation/log/file_log.h"

namespace sol {
namespace {

class SinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleOutputEnabled(false);
        token_ = engine::AddLogListener([this](engine::LogKind k, std::string_view m, std::string_view) {
            // One test logs from a worker thread, so appending to the shared list takes the lock.
            std::lock_guard lock(mutex_);
            console_.push_back({k, std::string(m)});
        });
        // The folder name holds the test's name, so tests do not share files. Removing it at once
        // clears what an interrupted run with the same name may have left.
        dir_ = std::filesystem::temp_directory_path() /
               ("sinks_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override {
        engine::RemoveLogListener(token_);
        engine::SetConsoleOutputEnabled(true);
        // Handlers registered by the tests capture local variables by reference, so they must not
        // stay registered once the test is over.
        ErrorReportLog::ClearReportHandlers();
        std::filesystem::remove_all(dir_);
    }
    // Call this after closing the log, so that buffered text is in the file. The log still reports
    // its path after Close.
    std::vector<std::string> FileLines(const FileLog& log) {
        std::ifstream in(log.CurrentFile());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::mutex mutex_;
    std::vector<std::pair<engine::LogKind, std::string>> console_;
    int token_ = 0;
    std::filesystem::path dir_;
};

TEST_F(SinkTest, ConsoleFormats) {
    ConsoleLog log;
    log.Open();
    const std::string big(3000, 'x');
    struct Case {
        std::function<void()> call;
        engine::LogKind kind;
        std::string text;  // "" = nothing written
    };
    // The colour tag depends on the entry point, while trace shares the plain kind and fatal the
    // error kind. A fatal text whose format fails loses both tag and brackets: domain 5 with "bad
    // {1}" and one argument comes out as "5bad {1}". A 3000-character text is passed on without a
    // tag, and assertions write nothing.
    const std::vector<Case> cases = {
        {[&] { log.Log("hi"); }, engine::LogKind::Log, "<color=green>hi</color>"},
        {[&] { log.LogInfo("t"); }, engine::LogKind::Log, "<color=cyan>t</color>"},
        {[&] { log.LogWarning("w {0}", {"1"}); }, engine::LogKind::Warning, "<color=yellow>w 1</color>"},
        {[&] { log.LogError("e"); }, engine::LogKind::Error, "<color=red>e</color>"},
        {[&] { log.LogFatal(-2, "boom"); }, engine::LogKind::Error, "<color=magenta>[-2]boom</color>"},
        {[&] { log.LogFatal(5, "n={0}", LogArgs{"3"}); }, engine::LogKind::Error,
         "<color=magenta>[5]n=3</color>"},
        {[&] { log.LogFatal(5, "bad {1}", LogArgs{"3"}); }, engine::LogKind::Error, "5bad {1}"},
        {[&] {
             log.LogException({"oops", "at x"});
         },
         engine::LogKind::Error, "<color=magenta>[Exception]oopsat x</color>"},
        {[&] { log.Log(big); }, engine::LogKind::Log, big},
        {[&] { log.LogAssertion("a"); }, engine::LogKind::Log, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        console_.clear();
        cases[i].call();
        if (cases[i].text.empty()) {
            EXPECT_TRUE(console_.empty()) << i;
            continue;
        }
        // A failed assertion leaves the test here, so the lines below do not index an empty list.
        ASSERT_EQ(console_.size(), 1u) << i;
        EXPECT_EQ(console_[0].first, cases[i].kind) << i;
        EXPECT_EQ(console_[0].second, cases[i].text) << i;
    }
}

// The log calls leave at least five lines: info, warning, error, fatal and exception. One LogFatal
// accounts for two of them, an [Error] line with the formatted text and a [Fatal] line with
// domain, message and trace.
TEST_F(SinkTest, FileLineFormats) {
    FileLog log(dir_ / "log");
    log.Open();
    ASSERT_FALSE(log.CurrentFile().empty());
    EXPECT_TRUE(std::regex_match(log.CurrentFile().filename().string(), std::regex(R"(\d{18}\.log)")));
    // No arguments are passed, so the braces are ordinary text and must reach the file unchanged.
    log.Log("a {0} b");
    // This long text leaves no line in the file, which is why the warning is already expected at
    // lines[1].
    log.Log(std::string(3000, 'x'));
    log.LogWarning("w {0}", {"1"});
    log.LogFatal(3, "n={0}", LogArgs{"7"});
    log.LogException({"oops", "trace"});
    log.Close();
    auto lines = FileLines(log);
    ASSERT_GE(lines.size(), 5u);  // the fatal line's trace spans several lines
    const std::string stamp = R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d )";
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(stamp + R"(\[Info\]: a \{0\} b)"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(stamp + R"(\[Warning\]: w 1)"))) << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(stamp + R"(\[Error\]: n=7)"))) << lines[2];
    // A search and not a full match, since the trace after this prefix differs from run to run.
    EXPECT_TRUE(std::regex_search(lines[3], std::regex(R"(\[Fatal\]: \[3\]: Message: n=7; Trace: )")))
        << lines[3];
    // Taken from the end because the number of trace lines before it is not fixed.
    EXPECT_TRUE(
        std::regex_match(lines.back(), std::regex(stamp + R"(\[Exception\]: Message: oops; Trace: trace)")));
}

TEST_F(SinkTest, FileLogInUncreatableFolderStaysSilent) {
    std::filesystem::create_directories(dir_);
    // A regular file stands where the log folder's parent should be, so creating the folder must
    // fail.
    std::ofstream(dir_ / "file") << "x";
    FileLog log(dir_ / "file" / "log");
    log.Open();
    // An empty path is how the failed Open shows; logging afterwards must do nothing and not
    // throw.
    EXPECT_TRUE(log.CurrentFile().empty());
    EXPECT_NO_THROW(log.Log("x"));
}

TEST_F(SinkTest, LogFolderKeepsTheNewestRunsOnly) {
    const auto folder = dir_ / "log";
    std::filesystem::create_directories(folder);
    // 25 runs of earlier days, and files that are not run logs.
    for (int i = 0; i < 25; ++i)
        std::ofstream(folder / (std::to_string(134000000000000000LL + i) + ".log")) << i;
    // Neither this name nor crash.log has the 18-digit form of a run log, so the clean-up must
    // leave both alone.
    std::ofstream(folder / "notes.txt") << "mine";
    std::ofstream(folder / "crash.log") << "mine";
    FileLog log(folder);
    log.Open();
    log.Close();
    std::vector<std::string> runs;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        runs.push_back(e.path().filename().string());
    // Run names all have 18 digits, so text order equals number order, and digits sort before the
    // two lettered names.
    std::sort(runs.begin(), runs.end());
    // The extra 2 are notes.txt and crash.log. Of the 25 old runs, those ending in 6 to 24 remain,
    // which is 19, and this run's file makes 20.
    ASSERT_EQ(runs.size(), static_cast<size_t>(FileLog::MaxLogFiles) + 2);
    // The oldest six went; the newest earlier runs and this run's file stay.
    EXPECT_EQ(runs.front(), "134000000000000006.log");
    EXPECT_NE(std::find(runs.begin(), runs.end(), log.CurrentFile().filename().string()), runs.end());
    EXPECT_NE(std::find(runs.begin(), runs.end(), "notes.txt"), runs.end());
    EXPECT_NE(std::find(runs.begin(), runs.end(), "crash.log"), runs.end());
}

TEST_F(SinkTest, ReportsKeepTheLastTenTraceLines) {
    auto sink = std::make_shared<ErrorReportLog>();
    sink->Open();
    std::vector<std::pair<int, ErrorReport>> reports;
    ErrorReportLog::AddReportHandler([&](int d, const ErrorReport& r) { reports.push_back({d, r}); });
    // Eleven traces go in, t0 to t10, so t0 must fall out of the report. The last one holds a line
    // break, which the report turns into a space so that one trace stays one line.
    for (int i = 0; i < 11; ++i) sink->LogInfo("t" + std::to_string(i) + (i == 10 ? "\nmore" : ""));
    sink->LogFatal(5, "bad");
    sink->LogException({"ex", "stack"});
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].first, 5);
    EXPECT_EQ(reports[0].second.at("reason"), "bad");
    EXPECT_EQ(reports[0].second.at("logs"), "t1\nt2\nt3\nt4\nt5\nt6\nt7\nt8\nt9\nt10 more\n");
    EXPECT_EQ(reports[0].second.at("metadata"), "");
    EXPECT_EQ(reports[0].second.size(), 4u);
    // An exception logged through the sink arrives with domain -2, which sets it apart from the -1
    // of an uncaught engine exception in the next test.
    EXPECT_EQ(reports[1].first, -2);
    EXPECT_EQ(reports[1].second.at("callstack"), "stack");
}

TEST_F(SinkTest, UncaughtEngineExceptionOnAWorkerIsReportedWithDomainMinusOne) {
    auto sink = std::make_shared<ErrorReportLog>();
    sink->Open();
    std::vector<int> domains;
    std::mutex m;
    ErrorReportLog::AddReportHandler([&](int d, const ErrorReport&) {
        std::lock_guard lock(m);
        domains.push_back(d);
    });
    // The message goes straight to the engine log and KPLog is not involved, so the opened sink
    // has to pick it up there. The join ensures that the worker is done before the domains are
    // read.
    std::thread([] { engine::LogMessage(engine::LogKind::Exception, "worker died"); }).join();
    EXPECT_EQ(domains, std::vector<int>{-1});
}

TEST_F(SinkTest, HandlerThatLogsDoesNotDeadlockOrRecurse) {
    auto sink = std::make_shared<ErrorReportLog>();
    KPLog::Init(KPLogType::Log, {sink});
    int calls = 0;
    // The handler logs while a report is being delivered. The inner fatal must neither wait on a
    // lock the outer call holds nor start a second report, so the count stays at 1.
    ErrorReportLog::AddReportHandler([&](int, const ErrorReport&) {
        ++calls;
        KPLog::LogFatal(9, "handler failed too");
        KPLog::LogTrace("trace from handler");
    });
    KPLog::LogFatal(5, "first");
    EXPECT_EQ(calls, 1);
    // This fixture does not reset KPLog itself, so the test that sets a sink list has to drop it.
    KPLog::ResetForTests();
}

}  // namespace
}  // namespace sol
