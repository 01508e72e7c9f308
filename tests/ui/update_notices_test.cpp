// The update prompt and the what's-new page: when each is due, from the configuration table, the
// network and the stored records; the two views with their shipped templates; and the start-up
// entries whose completion always runs.
#include <cstdlib>
#include <ctime>

#include "config/db/kp_db_util.h"
#include "config/db/table_mapping.h"
#include "config/quillon/config_tables.h"
#include "config/quillon/kp_quillon.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/platform/device_info.h"
#include "engine/platform/open_address.h"
#include "engine/ui/text.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/time/kp_clock.h"
#include "ui/update_notice_entries.h"
#include "ui/update_version_mgr.h"
#include "ui/views/ui_notice_views.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using sol::UpdateVersionMgr;
using sol::UpdateVersionModel;

// Leaving out the hour and minute gives midnight, which is the moment the day counts below turn
// on.
sol::KPDateTime At(int y, int mo, int d, int h = 0, int mi = 0) {
    return sol::KPDateTime::FromParts(y, mo, d, h, mi);
}

// Parts compare as numbers, so 1.10.0 beats 1.9.0 although it sorts lower as text. Missing parts
// count as zero, which makes "1.2" equal "1.2.0" and the empty name equal "0". A suffix ranks
// above the bare version, and two suffixes rank in letter order.
TEST(UpdateVersionNames, CompareAsDottedNumbers) {
    const std::tuple<const char*, const char*, int> cases[] = {
        {"1.10.0", "1.9.0", 1},   {"1.9.0", "1.10.0", -1},
        {"1.2.3", "1.2.3", 0},    {"1.2", "1.2.0", 0},
        {"1.2.10", "1.2.9", 1},   {"2.0", "1.99.99", 1},
        {"1.2.3", "1.2.3.1", -1}, {"1.2.3-b", "1.2.3-a", 1},
        {"1.2.3-a", "1.2.3", 1},  {"", "0", 0},
        {"10", "9", 1},
    };
    for (const auto& [a, b, want] : cases) {
        EXPECT_EQ(UpdateVersionMgr::CompareVersionNames(a, b), want) << a << " vs " << b;
        // Each pair is also run swapped, so the result has to be exactly -1, 0 or 1 and change
        // sign with the order of the arguments.
        EXPECT_EQ(UpdateVersionMgr::CompareVersionNames(b, a), -want) << b << " vs " << a;
    }
}

// A record is the installed version, "#" and the date of the prompt. The rest ends at midnight
// seven days after that date: from 2024-03-01, 23:00 on 03-07 is still too early and 00:00 on
// 03-08 is due. A record that is missing, incomplete or for another version does not hold the
// prompt back.
TEST(UpdateVersionRecord, ThePromptRestsSevenDaysPerInstalledVersion) {
    const struct {
        const char* record;
        sol::KPDateTime now;
        // The two flags are separate: a date that cannot be read still makes the prompt due, and
        // the second flag tells the caller that the record is broken.
        bool due, unreadable;
    } cases[] = {
        {"", At(2024, 3, 7), true, false},
        {"1.2.2#2024-03-01", At(2024, 3, 7, 23, 0), false, false},  // six whole days
        {"1.2.2#2024-03-01", At(2024, 3, 8), true, false},          // seven
        {"1.2.2#2024-03-01", At(2024, 3, 1), false, false},         // the same midnight
        {"1.2.2#2024-04-01", At(2024, 3, 8), false, false},         // dated in the future
        {"1.2.2#2024-04-01", At(2024, 4, 7, 23), false, false},     // until that date and a week more
        {"1.2.2#2024-04-01", At(2024, 4, 8), true, false},
        {"1.2.2", At(2024, 3, 7), true, false},             // no "#"
        {"1.2.1#2024-03-07", At(2024, 3, 7), true, false},  // another installed version
        {"1.2.2#2024-13-01", At(2024, 3, 7), true, true},
        {"1.2.2#yesterday", At(2024, 3, 7), true, true},
        {"1.2.2#", At(2024, 3, 7), true, true},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a flag raised by one record cannot carry over to the next.
        bool unreadable = false;
        EXPECT_EQ(UpdateVersionMgr::IsPromptDueByRecord(c.record, "1.2.2", c.now, &unreadable), c.due)
            << c.record;
        EXPECT_EQ(unreadable, c.unreadable) << c.record;
    }
}

// Titles and texts are paired by position. An id that is not a number becomes 0, and a pair
// survives while either side is non-zero, so "x|102" with "201|y" gives (0, 201) and (102, 0).
// Lists of unequal length give nothing at all, since the pairing would be a guess.
TEST(UpdateVersionRecord, ReleaseNotesPairTitlesWithTexts) {
    using E = std::vector<std::pair<int, int>>;
    const std::tuple<const char*, const char*, E> cases[] = {
        {"101|102", "201|0", E{{101, 201}, {102, 0}}},
        {"101|102", "201", E{}},            // lists of different lengths
        {"0|102", "0|202", E{{102, 202}}},  // a pair of no ids is left out
        {"x|102", "201|y", E{{0, 201}, {102, 0}}},
        {"101", "", E{}},  // no release notes
    };
    for (const auto& [titles, texts, want] : cases)
        EXPECT_EQ(UpdateVersionMgr::WhatsNewEntries(titles, texts), want) << titles << " / " << texts;
}

// The views over a started configuration service whose "updateVersion" rows and switch the test
// sets; the installed version, the network and the clock are the test's too.
class UpdateNoticesTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Kept for TearDown, because the time zone belongs to the whole process; an empty string
        // stands for a variable that was not set.
        tz_ = std::getenv("TZ") ? std::getenv("TZ") : "";
        setenv("TZ", "UTC0", 1);
        // The C library takes up a changed TZ here. With UTC, the dates written to records match
        // the dates the tests pass in.
        tzset();
        engine::platform::SetPackageDir(std::filesystem::path(SOL_BINARY_DIR) / "assets");
        sol::KPQuillon::SetCsvModelTypeMapper(sol::DefaultConfigTables());
        // This scheduler drops whatever it is given, so delayed configuration work never runs in
        // the middle of a test.
        sol::KPQuillon::SetDelayScheduler([](int, std::function<void()>) {});
        sol::KPQuillon::Initialize([] {});
        // Checked straight after the call with no frame in between, so initialisation has to
        // finish within Initialize itself.
        ASSERT_TRUE(sol::KPQuillon::IsInitializeFinished());
        sol::KPFAppInfo::SetAppVersionForTests("1.2.2");
        engine::platform::SetReachabilityOverride(engine::platform::NetworkReachability::ViaLocalAreaNetwork);
        SetNow(At(2024, 3, 7, 12));
        // Records the address and reports success, so a confirm click leaves the test process
        // alone and the test can compare what would have been opened.
        engine::platform::SetAddressLauncherForTests([this](const std::string& a) {
            opened_.push_back(a);
            return true;
        });
        sol::UIHooks::Get().logEvent = [this](const std::string& e) { events_.push_back(e); };
    }
    void TearDown() override {
        // The launcher captures this fixture, so it is taken out before the fixture goes away.
        engine::platform::SetAddressLauncherForTests(nullptr);
        engine::platform::SetReachabilityOverride(std::nullopt);
        sol::KPClock::SetWallSourceForTests(nullptr);
        UITest::TearDown();
        engine::platform::SetPackageDir({});
        // Unsetting differs from setting an empty value, so a variable that was absent is removed
        // again.
        if (tz_.empty()) unsetenv("TZ");
        else setenv("TZ", tz_.c_str(), 1);
        tzset();
    }

    // Ticks are tenths of a microsecond, and taking off the epoch's ticks leaves the time since
    // 1970. For 2024-03-07 12:00 that is 1709812800 seconds, or 17098128000000000 ticks. The
    // arithmetic stays in integers, so no precision is lost.
    void SetNow(const sol::KPDateTime& utc) {
        auto tp = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>(utc.Ticks() -
                                                                          sol::KPDateTime::UnixEpochTicks)));
        // The time point is captured by value: the clock stands still, however many frames run,
        // until the next SetNow.
        sol::KPClock::SetWallSourceForTests([tp] { return tp; });
    }
    // Replaces the whole version table but only the one switch row of the game configuration,
    // whose other rows stay as loaded.
    void Rows(const std::vector<UpdateVersionModel>& rows, int whatsNewSwitch = 1) {
        auto db = sol::KPQuillon::GetReadOnlySqLiteConnection();
        sol::TableMapping<UpdateVersionModel>::DeleteAll(*db);
        for (const auto& r : rows) sol::TableMapping<UpdateVersionModel>::InsertOrReplace(*db, r);
        sol::KPConfigGame sw;
        sw.Key = UpdateVersionMgr::kWhatsNewSwitch;
        sw.Value = std::to_string(whatsNewSwitch);
        sol::TableMapping<sol::KPConfigGame>::InsertOrReplace(*db, sw);
        // Has to come after the writes; otherwise a lookup could still answer from values cached
        // for the previous case.
        sol::KPQuillon::ClearConfigCacheData();
    }
    static UpdateVersionModel Row(const char* version, int latest, const char* titles = "",
                                  const char* texts = "") {
        UpdateVersionModel m;
        m.versionName = version;
        m.isLatest = latest;
        m.updateContentTitle = titles;
        m.updateContent = texts;
        return m;
    }
    // The view must be loaded and the path must name a node inside it. Callers let the opening run
    // for half a second first, so the node is in its final place when its position is read. A
    // failed ASSERT leaves this helper only, and the calling test goes on.
    void Click(const char* view, const char* path) {
        auto* v = vm().GetView(view);
        ASSERT_NE(v, nullptr) << view;
        engine::EventSystem::Instance().InjectClick(v->node()->Find(path)->Position());
        // The injected click is handled by the frame that follows, so its effects can be checked
        // once this returns.
        Frames(1);
    }
    std::string TextAt(engine::Node* root, const char* path) {
        engine::Node* n = root->Find(path);
        auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
        // The marker keeps a missing node or component apart from a text that is present but
        // empty, which the release notes test expects for one entry.
        return t ? t->text : "<none>";
    }

    std::string tz_;
    std::vector<std::string> opened_, events_;
};

// The prompt needs a latest row newer than the installed version, a network and no recent record.
// The clock stands at 2024-03-07 12:00, so a record of 02-29, a leap day, is exactly seven dates
// old and due, while 03-05 is not.
TEST_F(UpdateNoticesTest, WhenThePromptIsDue) {
    const struct {
        const char* what;
        std::vector<UpdateVersionModel> rows;
        const char* installed;
        bool online;
        // Names the installed version, 1.2.2, and not the 1.2.3 on offer.
        const char* record;
        bool due;
    } cases[] = {
        {"no latest row", {Row("1.2.3", 0)}, "1.2.2", true, "", false},
        {"latest is installed", {Row("1.2.3", 1)}, "1.2.3", true, "", false},
        {"older installed, online", {Row("1.2.3", 1)}, "1.2.2", true, "", true},
        {"older installed, offline", {Row("1.2.3", 1)}, "1.2.2", false, "", false},
        {"1.10.0 over 1.9.0", {Row("1.9.0", 0), Row("1.10.0", 1)}, "1.9.0", true, "", true},
        {"1.9.0 under 1.10.0", {Row("1.9.0", 1)}, "1.10.0", true, "", false},
        {"prompted two days ago", {Row("1.2.3", 1)}, "1.2.2", true, "1.2.2#2024-03-05", false},
        {"prompted a week ago", {Row("1.2.3", 1)}, "1.2.2", true, "1.2.2#2024-02-29", true},
    };
    for (const auto& c : cases) {
        Rows(c.rows);
        sol::KPFAppInfo::SetAppVersionForTests(c.installed);
        // Uses carrier data where SetUp chose the local network, so either kind of connection has
        // to count as online.
        engine::platform::SetReachabilityOverride(c.online
                                                      ? engine::platform::NetworkReachability::ViaCarrierData
                                                      : engine::platform::NetworkReachability::NotReachable);
        sol::GamePrefsStore::SetUpdateVersionChecked(c.record);
        EXPECT_EQ(sol::UpdateNoticeEntries::IsUpdateVersionDue(), c.due) << c.what;
    }
}

// The first check logs one fatal line and clears the record. The second then finds an empty
// record, which is due in its own right, so the count stays at 1.
TEST_F(UpdateNoticesTest, AnUnreadablePromptDateIsDueAndStartsAgain) {
    Rows({Row("1.2.3", 1)});
    sol::GamePrefsStore::SetUpdateVersionChecked("1.2.2#03/01/2024");
    EXPECT_TRUE(sol::UpdateNoticeEntries::IsUpdateVersionDue());
    EXPECT_EQ(log_->Fatals(sol::KPErrorDomain::HandledExeption), 1);
    EXPECT_EQ(sol::GamePrefsStore::GetUpdateVersionChecked(), "");
    EXPECT_TRUE(sol::UpdateNoticeEntries::IsUpdateVersionDue());
    EXPECT_EQ(log_->Fatals(sol::KPErrorDomain::HandledExeption), 1) << "said once";
}

// Follows the prompt through both of its buttons, with the clock moved a week between them; each
// opening must run its completion exactly once.
TEST_F(UpdateNoticesTest, UpdateTipConfirmOpensTheStoreAndEndsTheEntry) {
    Rows({Row("1.2.3", 1)});
    int done = 0;
    ASSERT_TRUE(sol::UpdateNoticeEntries::IsUpdateVersionDue());
    sol::UpdateNoticeEntries::OpenUpdateVersion([&] { ++done; });
    Seconds(0.5);
    EXPECT_EQ(vm().GetViewState("UIUpdateVersionTipView"), sol::UIViewState::Opened);
    // Already written while the view is open and before a button is pressed, so the rest period
    // does not depend on the answer.
    EXPECT_EQ(sol::GamePrefsStore::GetUpdateVersionChecked(), "1.2.2#2024-03-07");
    EXPECT_FALSE(sol::UpdateNoticeEntries::IsUpdateVersionDue()) << "remembered for a week";
    Click("UIUpdateVersionTipView", "Bg/BtnConfirm");
    Seconds(0.5);
    EXPECT_EQ(opened_, std::vector<std::string>{"market://details?id=" + sol::KPFAppInfo::GetIdentifier()});
    EXPECT_FALSE(vm().IsLoaded("UIUpdateVersionTipView"));
    EXPECT_EQ(done, 1);
    // Compared before the second opening, so the list holds just the events of the confirm path.
    EXPECT_EQ(events_,
              (std::vector<std::string>{"OnUpdateVersionTipViewed", "OnUpdateVersionTipConfirmClicked"}));

    // Cancel closes it too, without the store; a week later it is due again.
    SetNow(At(2024, 3, 14, 12));
    // The record says 03-07, so the seven days ended at midnight on 03-14, twelve hours before the
    // time set here.
    ASSERT_TRUE(sol::UpdateNoticeEntries::IsUpdateVersionDue());
    sol::UpdateNoticeEntries::OpenUpdateVersion([&] { ++done; });
    Seconds(0.5);
    Click("UIUpdateVersionTipView", "Bg/BtnCancel");
    Seconds(0.5);
    EXPECT_EQ(done, 2);
    // Still the single address from the confirm click above.
    EXPECT_EQ(opened_.size(), 1u);
}

// Each pass opens the page, reads its entries, closes it and checks that the version is marked as
// shown. A text id of 0 still gives an entry, with an empty description.
TEST_F(UpdateNoticesTest, WhatsNewEntriesAndOncePerVersion) {
    rows_[101] = {101, "", "标题一", "Title one"};
    rows_[102] = {102, "", "标题二", "Title two"};
    rows_[201] = {201, "", "内容一", "Text one"};
    // Under this language the entries must show the last column of the rows above, the English
    // one.
    sol::LocalizationManager::Instance().SetLanguage(10);
    const struct {
        const char* titles;
        const char* texts;
        std::vector<std::pair<std::string, std::string>> shown;  // title, text of each entry
    } cases[] = {
        {"101|102", "201|0", {{"Title one", "Text one"}, {"Title two", ""}}},
        {"101|102", "201", {}},  // different lengths: nothing added, still marked shown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titles + std::string(" / ") + c.texts);
        // The pass before has stored 1.2.2 as shown; without clearing it the page would not be due
        // again.
        sol::GamePrefsStore::SetLastUpdateVersionContent("");
        Rows({Row("1.2.2", 1, c.titles, c.texts)});
        // Holds for the mismatched lists too: being due asks for release notes, not for lists that
        // pair up.
        ASSERT_TRUE(sol::UpdateNoticeEntries::IsWhatsNewDue());
        int done = 0;
        sol::UpdateNoticeEntries::OpenWhatsNew([&] { ++done; });
        Seconds(0.5);
        auto* view = dynamic_cast<sol::UIWhatsNewView*>(vm().GetView("UIWhatsNewView"));
        ASSERT_NE(view, nullptr);
        // A fatal check, since the loop below looks up one node per expected entry, named Item0,
        // Item1 and so on.
        ASSERT_EQ(view->EntryCount(), static_cast<int>(c.shown.size()));
        for (size_t i = 0; i < c.shown.size(); ++i) {
            engine::Node* entry =
                view->node()->Find("Panel/ScrollView/Viewport/Content/Item" + std::to_string(i));
            ASSERT_NE(entry, nullptr) << i;
            EXPECT_EQ(TextAt(entry, "title/title"), c.shown[i].first);
            EXPECT_EQ(TextAt(entry, "desc"), c.shown[i].second);
        }
        EXPECT_EQ(sol::GamePrefsStore::GetLastUpdateVersionContent(), "1.2.2");
        EXPECT_FALSE(sol::UpdateNoticeEntries::IsWhatsNewDue()) << "once per version";
        Click("UIWhatsNewView", "Panel/Btn");
        Seconds(0.5);
        EXPECT_FALSE(vm().IsLoaded("UIWhatsNewView"));
        EXPECT_EQ(done, 1);
    }
    // Nothing clears the events between passes, so both pairs are here, including the one for the
    // page without entries.
    EXPECT_EQ(events_, (std::vector<std::string>{"OnWhatsNewViewed", "OnWhatsNewClicked", "OnWhatsNewViewed",
                                                 "OnWhatsNewClicked"}));
}

// The row is looked up by the installed version, not by the latest flag: 1.10.0 is due although
// its row is not marked latest, and 1.3.0 has no row and is not. The version last shown is
// compared by number, so going back from 1.10.0 to 1.9.0 shows nothing, where a text comparison
// would.
TEST_F(UpdateNoticesTest, WhenWhatsNewIsDue) {
    const struct {
        const char* what;
        const char* installed;
        const char* shown;
        int sw;
        const char* texts;
        bool due;
    } cases[] = {
        {"never shown", "1.2.2", "", 1, "201", true},
        {"switch off", "1.2.2", "", 0, "201", false},
        {"no release notes", "1.2.2", "", 1, "", false},
        {"shown for this version", "1.2.2", "1.2.2", 1, "201", false},
        {"shown for an older one", "1.10.0", "1.9.0", 1, "201", true},
        {"shown for a later one", "1.9.0", "1.10.0", 1, "201", false},
        {"no row of this version", "1.3.0", "", 1, "201", false},
    };
    for (const auto& c : cases) {
        sol::KPFAppInfo::SetAppVersionForTests(c.installed);
        // All three rows share the same texts, so a case differs only in the version, the switch
        // or the record it names.
        Rows({Row("1.2.2", 1, "101", c.texts), Row("1.9.0", 0, "101", c.texts),
              Row("1.10.0", 0, "101", c.texts)},
             c.sw);
        sol::GamePrefsStore::SetLastUpdateVersionContent(c.shown);
        EXPECT_EQ(sol::UpdateNoticeEntries::IsWhatsNewDue(), c.due) << c.what;
    }
}

// Whoever starts an entry waits for its completion, so it has to run once on each path where the
// entry's own view never appears.
TEST_F(UpdateNoticesTest, TheEntryEndsAlsoWhenItsViewCannotOpen) {
    Rows({Row("1.2.3", 1)});
    // Already showing (opened by someone else): the entry goes on at once, the view stays.
    vm().Open("UIUpdateVersionTipView");
    Seconds(0.5);
    int done = 0;
    sol::UpdateNoticeEntries::OpenUpdateVersion([&] { ++done; });
    // No frame has run since the call, so the completion must have been called from inside
    // OpenUpdateVersion.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(vm().GetViewState("UIUpdateVersionTipView"), sol::UIViewState::Opened);
    vm().Close("UIUpdateVersionTipView");
    Seconds(0.5);
    // Closing the view opened directly must not run the completion a second time.
    EXPECT_EQ(done, 1) << "that view was not the entry's";

    // No template: told once, at the failure.
    vm().SetTemplateLoader([](int, sol::UIViewManager::TemplateCallback cb) { cb(nullptr); });
    sol::UpdateNoticeEntries::OpenWhatsNew([&] { ++done; });
    sol::UpdateNoticeEntries::OpenUpdateVersion([&] { ++done; });
    Frames(2);
    // One from the first part and one for each failed opening; the two frames before this check
    // would bring out a repeated call.
    EXPECT_EQ(done, 3);
}

}  // namespace
}  // namespace uitest
