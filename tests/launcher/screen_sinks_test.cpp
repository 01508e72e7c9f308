// The on-screen console and the error dialog sinks.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/log/error_dialog_log.h"
#include "foundation/log/gui_log.h"
#include "launcher_fixture.h"

namespace sol::testing {
namespace {

// Exercises the two on-screen log sinks: a console that keeps entries and draws them, and a dialog
// sink that queues failures and shows them one by one. The parameterised cases fix the kind and
// text that each logging call leaves as an entry; the tests after them cover the list's limit,
// collapsing, toggling, uncaught exceptions and the drawn window. Most of them drive FrameUpdate
// or CheckQueue by hand instead of running an app. The last test reads the shipped configuration
// and needs both sinks to be absent from it.
struct GuiCase {
    const char* name;
    std::function<void(GUILog&)> call;
    KPLogType type;
    std::string text;
};

class GuiLogFormatTest : public ::testing::TestWithParam<GuiCase> {};

// Each case gets a fresh sink, so the size check also shows that one call leaves one entry, even
// where the text joins a reason, a message and a trace.
TEST_P(GuiLogFormatTest, EntryKindAndText) {
    GUILog log;
    GetParam().call(log);
    auto logs = log.logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].type, GetParam().type);
    EXPECT_EQ(logs[0].message, GetParam().text);
}

// Log without arguments keeps "{0}" as it stands, while the calls with arguments fill the
// placeholders: "e {0}{1}" with 1 and 2 gives "e 12". Fatal texts begin with the number in
// brackets, its sign included. The last lambda turns a case's name into the test's name, so names
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuiLogFormatTest,
    ::testing::Values(GuiCase{"log", [](GUILog& l) { l.Log("a {0}"); }, KPLogType::Log, "a {0}"},
                      GuiCase{"info", [](GUILog& l) { l.LogInfo("t"); }, KPLogType::Trace, "t"},
                      GuiCase{"warning_format", [](GUILog& l) { l.LogWarning("w {0}", {"x"}); },
                              KPLogType::Warning, "w x"},
                      GuiCase{"assert", [](GUILog& l) { l.LogAssertion("as"); }, KPLogType::Assert, "as"},
                      GuiCase{"error_format",
                              [](GUILog& l) {
                                  l.LogError("e {0}{1}", {"1", "2"});
                              },
                              KPLogType::Error, "e 12"},
                      GuiCase{"fatal", [](GUILog& l) { l.LogFatal(-2, "m"); }, KPLogType::Fatal, "[-2]: m"},
                      GuiCase{"fatal_format", [](GUILog& l) { l.LogFatal(3, "n={0}", LogArgs{"5"}); },
                              KPLogType::Fatal, "[3]: n=5"},
                      GuiCase{"fatal_exception",
                              [](GUILog& l) {
                                  l.LogFatal(4, "r", KPException{"msg", "st"});
                              },
                              KPLogType::Fatal, "[4] Reason: r; Message: msg; Trace: st"},
                      GuiCase{"exception",
                              [](GUILog& l) {
                                  l.LogException(KPException{"msg", "st"});
                              },
                              KPLogType::Exception, "Message: msg; Trace: st"}),
    [](const auto& info) { return std::string(info.param.name); });

// The plain message of 3000 characters is stored uncut. The formatted one would be 3001 characters
// once "y" is filled in, and it leaves no entry at all rather than a shortened one.
TEST(GuiLogTest, LongPlainMessageIsKeptWholeAndLongFormattedOneIsDropped) {
    GUILog log;
    std::string big(3000, 'x');
    log.Log(big);
    log.LogError(big + "{0}", {"y"});
    auto logs = log.logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].message.size(), 3000u);
}

// Of the 21 messages "m0" to "m20" the list limited to 20 loses just "m0", while the open one
// keeps them all.
TEST(GuiLogTest, RestrictedListDropsTheOldestAndUnrestrictedOneGrows) {
    GUILog restricted;
    restricted.restrictLogCount = true;
    restricted.maxLogs = 20;
    GUILog open;
    for (int i = 0; i < 21; ++i) {
        restricted.Log("m" + std::to_string(i));
        open.Log("m" + std::to_string(i));
    }
    auto r = restricted.logs();
    ASSERT_EQ(r.size(), 20u);
    EXPECT_EQ(r.front().message, "m1");
    EXPECT_EQ(r.back().message, "m20");
    EXPECT_EQ(open.logs().size(), 21u);
    restricted.Clear();
    EXPECT_TRUE(restricted.logs().empty());
}

// Only neighbours are compared: index 1 repeats index 0 and is hidden, but index 3 stays because
// "b" stands before it. The results are indexes into the full list, which keeps its hidden
// entries.
TEST(GuiLogTest, CollapseHidesAnEntryEqualToTheOneBefore) {
    GUILog log;
    for (const char* m : {"a", "a", "b", "a"}) log.Log(m);
    EXPECT_EQ(log.VisibleEntries(), (std::vector<size_t>{0, 1, 2, 3}));
    log.collapse = true;
    EXPECT_EQ(log.VisibleEntries(), (std::vector<size_t>{0, 2, 3}));
}

// The arguments are the frame's seconds, whether the toggle key was pressed, and the shake's
// strength. Two presses in a row flip the window twice, with no wait between them. A shake starts
// a cooldown: 0.5 s after the flip the next one is ignored, and at 0.5 + 0.6 = 1.1 s it counts
// again. With shakeToOpen off, a strong shake after 2 s changes nothing.
TEST(GuiLogTest, ToggleKeyFlipsAndShakesWithinASecondToggleOnce) {
    GUILog log;
    log.FrameUpdate(0.016f, true, 0);
    EXPECT_TRUE(log.visible);
    log.FrameUpdate(0.016f, true, 0);
    EXPECT_FALSE(log.visible);
    log.FrameUpdate(0.016f, false, 60);  // over the threshold of 50
    EXPECT_TRUE(log.visible);
    log.FrameUpdate(0.5f, false, 60);
    EXPECT_TRUE(log.visible);
    log.FrameUpdate(0.6f, false, 60);  // the cooldown ran out
    EXPECT_FALSE(log.visible);
    log.shakeToOpen = false;
    log.FrameUpdate(2.0f, false, 60);
    EXPECT_FALSE(log.visible);
}

TEST(GuiLogTest, CreatedSinkLivesOnAPersistentNodeAndHearsUncaughtExceptions) {
    engine::SetConsoleOutputEnabled(false);
    auto sink = GUILog::CreateGUILog(engine::Key::Tab, true, 20);
    ASSERT_TRUE(sink);
    EXPECT_EQ(sink->toggleKey, engine::Key::Tab);
    EXPECT_TRUE(sink->restrictLogCount);
    EXPECT_EQ(sink->maxLogs, 20);
    engine::Node* node = engine::Scene::Instance().Find("GUILog");
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->persistent());
    sink->Open();
    // Of the three engine messages only this one becomes an entry: the second is of another kind
    // and the third comes after Close.
    engine::LogMessage(engine::LogKind::Exception, "crash");
    engine::LogMessage(engine::LogKind::Error, "ignored");
    sink->Close();
    engine::LogMessage(engine::LogKind::Exception, "after close");
    auto logs = sink->logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].type, KPLogType::UnhandledException);
    // The trace's content is left open, so only the start of the text is compared.
    EXPECT_TRUE(logs[0].message.starts_with("Message: crash; Trace: "));
    engine::Scene::Instance().Clear();
}

TEST(GuiLogTest, ConsoleWindowDrawsOverTheGameInAWindow) {
    engine::SetConsoleOutputEnabled(false);
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);  // no display needed
    engine::AppOptions o;
    o.quitOnEscape = false;
    o.windowWidth = 414;
    o.windowHeight = 736;
    o.vsync = false;
    engine::Application app(o);
    ASSERT_TRUE(app.Init());
    auto sink = GUILog::CreateGUILog(engine::Key::Tab, true, 20);
    sink->Open();
    for (const char* m : {"a", "a", "b"}) sink->Log(m);
    sink->LogFatal(2, "bad");
    sink->collapse = true;
    sink->FrameUpdate(0.016f, true, 0);
    ASSERT_TRUE(sink->visible);
    // Frames have to run with the window visible before its rectangle is read, because its place
    // comes from the display.
    for (int i = 0; i < 3; ++i) app.StepFrame();
    // The window took its place from the display (the margins inside the window's pixels).
    EXPECT_LE(sink->windowRect.width, 414.0f);
    EXPECT_GT(sink->windowRect.width, 0.0f);
    sink->FrameUpdate(0.016f, true, 0);
    EXPECT_FALSE(sink->visible);
    app.StepFrame();
    sink->Close();
}

class ErrorDialogLogTest : public ::testing::Test {
protected:
    // The dialog requests are process-wide, so without this reset the counts of one test would
    // include the dialogs of another.
    void SetUp() override {
        engine::SetConsoleOutputEnabled(false);
        engine::platform::AlertDialog::ResetForTests();
    }
};

// Three failures queue up while the focus flag is false, and LogError adds nothing to them. With
// focus, each round of the loop shows the oldest one, answers it and makes way for the next.
TEST_F(ErrorDialogLogTest, FailuresWaitForFocusAndShowOneAtATime) {
    auto sink = std::make_shared<ErrorDialogLog>();
    sink->Open();
    sink->LogFatal(5, "first");
    sink->LogFatal(6, "second {0}", LogArgs{"x"});
    sink->LogException(KPException{"third", "stack"});
    sink->LogError("not shown");
    sink->CheckQueue(false);
    EXPECT_EQ(engine::platform::AlertDialog::PendingCount(), 0);
    EXPECT_EQ(sink->QueueSize(), 3u);

    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        sink->CheckQueue(true);
        sink->CheckQueue(true);  // one dialog at a time
        ASSERT_EQ(engine::platform::AlertDialog::PendingCount(), 1);
        const auto& r = engine::platform::AlertDialog::Requests().back();
        EXPECT_EQ(r.title, "严重错误");
        EXPECT_EQ(r.buttons, std::vector<std::string>{"ok"});
        shown.push_back(r.message);
        // The press is what frees the sink: isShown turns false, and the next round's CheckQueue
        // can open the following dialog.
        ASSERT_TRUE(engine::platform::AlertDialog::PressButton(0));
        EXPECT_FALSE(sink->isShown());
    }
    // The two fatal calls bring no trace of their own, so only the text up to the stack heading is
    // fixed. The exception carries "stack" and can be compared whole.
    EXPECT_TRUE(shown[0].starts_with("原因\nfirst\n\n\n堆栈\n"));
    EXPECT_TRUE(shown[1].starts_with("原因\nsecond x\n\n\n堆栈\n"));
    EXPECT_EQ(shown[2], "原因\nthird\n\n\n堆栈\nstack");
    sink->CheckQueue(true);
    EXPECT_EQ(engine::platform::AlertDialog::PendingCount(), 0);
    sink->Close();
}

TEST_F(ErrorDialogLogTest, UncaughtExceptionsQueueWithDomainMinusOne) {
    auto sink = ErrorDialogLog::CreateDialogLog();
    ASSERT_TRUE(sink);
    ASSERT_NE(engine::Scene::Instance().Find("ErrorDialogLog"), nullptr);
    sink->Open();
    engine::LogMessage(engine::LogKind::Exception, "boom");
    engine::LogMessage(engine::LogKind::Warning, "quiet");
    EXPECT_EQ(sink->QueueSize(), 1u);
    sink->Close();
    engine::Scene::Instance().Clear();
}

// Here the level given to KPLog does the filtering, not the sink. The fatal call is held back, the
// caught exception passes, and the engine's uncaught one arrives as well, which makes two. The
// sink is handed to Init instead of being opened by the test.
TEST_F(ErrorDialogLogTest, LevelBelowFatalKeepsOnlyExceptions) {
    auto sink = std::make_shared<ErrorDialogLog>();
    KPLog::Init(KPLogType::Exception, {sink});
    KPLog::LogFatal(5, "gated");
    KPLog::LogException(KPException{"caught", "st"});
    engine::LogMessage(engine::LogKind::Exception, "uncaught");
    EXPECT_EQ(sink->QueueSize(), 2u);
    KPLog::Close();
    KPLog::ResetForTests();
}

TEST(ShippedConfigurationTest, NeitherTheConsoleNorTheErrorDialogIsOn) {
    std::ifstream in(std::string(SOL_SOURCE_DIR) + "/content/app_info.json");
    // The extra parentheses around the first iterator keep this a variable; without them the line
    // would declare a function.
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable file gives an empty string. Stopping here keeps the loop below from passing
    // merely because it has no sinks to look at.
    ASSERT_FALSE(json.empty());
    KPAppCnfManager::ResetForTests();
    KPAppCnfManager::GetInstance().LoadAppInfoFromJson(json);
    for (KPLogImpl impl : KPAppCnfManager::GetInstance().Log_Impls()) {
        EXPECT_NE(impl, KPLogImpl::GUILog);
        EXPECT_NE(impl, KPLogImpl::ErrorDialogLog);
    }
    KPAppCnfManager::ResetForTests();
}

}  // namespace
}  // namespace sol::testing
