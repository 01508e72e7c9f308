// The one reset: what it made goes newest first, kept state is emptied and stays, a destructor
// that reaches state already dropped does not leave it behind; services fall back to defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/process_state.h"
#include "foundation/services.h"
#include "foundation/singleton.h"

namespace {

using engine::ProcessState;

// A function-local static keeps this log outside ProcessState, so a reset does not empty it and
// destructors can still append while the reset runs.
std::vector<std::string>& Gone() {
    static std::vector<std::string> gone;
    return gone;
}

struct First {
    ~First() { Gone().push_back("first"); }
};
struct Second {
    // Second is still being built here, so First is complete before it and counts as the older of
    // the two.
    Second() { ProcessState::Get<First>(); }
    ~Second() { Gone().push_back("second"); }
};
// Reaches First from its destructor, after First was dropped in the same reset.
struct LateReader {
    ~LateReader() {
        ProcessState::Get<First>();
        Gone().push_back("late");
    }
};

class Counter : public sol::Singleton<Counter> {
public:
    int value = 0;
};

// The forward declarations let IGreeter name QuietGreeter as its Default although QuietGreeter
// derives from IGreeter and can only be defined after it.
class IGreeter;
class QuietGreeter;

class IGreeter {
public:
    using Default = QuietGreeter;
    virtual ~IGreeter() = default;
    virtual std::string Greet() = 0;
};
class QuietGreeter : public IGreeter {
public:
    std::string Greet() override { return ""; }
};
class LoudGreeter : public IGreeter {
public:
    explicit LoudGreeter(std::string w) : word(std::move(w)) {}
    std::string Greet() override { return word; }
    std::string word;
};
// With no Default alias there is nothing to fall back to, so the test asks through Find and
// expects null.
class IWithoutDefault {
public:
    virtual ~IWithoutDefault() = default;
};

class ProcessStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the clear because dropping what is left of an earlier test writes
        // to Gone. The other way round, those entries would show up in the next test's list.
        ProcessState::ResetAll();
        Gone().clear();
    }
    void TearDown() override { ProcessState::ResetAll(); }
};

TEST_F(ProcessStateTest, ResetDropsNewestFirstAndRemakesOnNextUse) {
    ProcessState::Get<Second>();  // makes First inside, so First is older
    ProcessState::ResetAll();
    EXPECT_EQ(Gone(), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(ProcessState::Existing<First>(), nullptr);
    EXPECT_NE(&ProcessState::Get<First>(), nullptr);
}

TEST_F(ProcessStateTest, StateMadeAgainByADestructorIsDroppedInTheSameReset) {
    // LateReader is made first, so it is the older and goes second. The reset logs "first", then
    // the destructor body makes a new First and logs "late", and dropping that new one logs the
    // second "first".
    ProcessState::Get<LateReader>();
    ProcessState::Get<First>();
    // First goes, then LateReader's destructor makes it again: that one goes before the reset ends.
    ProcessState::ResetAll();
    EXPECT_EQ(ProcessState::Existing<First>(), nullptr);
    EXPECT_EQ(Gone(), (std::vector<std::string>{"first", "late", "first"}));
}

TEST_F(ProcessStateTest, KeptStateIsEmptiedAndKept) {
    static int cleared = 0;
    static int* kept = new int(5);
    // The registration is static and outlasts this test, so its callback also runs in later
    // resets, such as the one in TearDown. That is why it touches statics and captures no local.
    static const ProcessState::Kept registration("test kept", [] {
        *kept = 0;
        ++cleared;
    });
    // Compared with a reading taken just before, since the static count keeps its value if the
    // test is repeated in one process.
    const int before = cleared;
    ProcessState::ResetAll();
    EXPECT_EQ(*kept, 0);
    EXPECT_GT(cleared, before);
    auto names = ProcessState::Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "test kept"), names.end());
}

TEST_F(ProcessStateTest, SingletonInstanceIsFreshAfterTheReset) {
    Counter::Instance().value = 3;
    ProcessState::ResetAll();
    EXPECT_EQ(Counter::Instance().value, 0);
}

TEST_F(ProcessStateTest, ServicesAnswerWithTheDefaultUntilRegisteredAndAgainAfterTheReset) {
    EXPECT_EQ(sol::Services::Get<IGreeter>().Greet(), "");
    sol::Services::Register<IGreeter>(std::make_shared<LoudGreeter>("hello"));
    EXPECT_EQ(sol::Services::Get<IGreeter>().Greet(), "hello");
    // Registering null takes the greeter away again and brings the default back; it does not leave
    // Get without an answer.
    sol::Services::Register<IGreeter>(nullptr);
    EXPECT_EQ(sol::Services::Get<IGreeter>().Greet(), "");

    // The lent greeter lives on the stack and is handed over by address, so Get must return that
    // very object. The reset in the body makes the services forget it before it goes out of scope.
    LoudGreeter lent("lent");
    sol::Services::Lend<IGreeter>(&lent);
    EXPECT_EQ(&sol::Services::Get<IGreeter>(), &lent);
    ProcessState::ResetAll();
    EXPECT_EQ(sol::Services::Get<IGreeter>().Greet(), "") << "a reset forgets every registration";

    EXPECT_EQ(sol::Services::Find<IWithoutDefault>(), nullptr);
}

}  // namespace
