/*
 * Checks that preferences reach their file, come back with their types and are not lost when the
 * file is damaged or cannot be read. Changes are held in memory and written later by a shared
 * background writer, so a test flushes, restarts or waits before it trusts what is on disk. Most
 * tests go through the static preference interface and use Restart to force a reread. The last two
 * run the same steps on both stores of the data folder, each opened directly on a file through one
 * common interface.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "engine/platform/atomic_file.h"
#include "engine/platform/settings.h"
#include "engine/platform/store_writer.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation_fixture.h"

using sol::KPPreferences;

namespace {

class KPPreferencesTest : public soltest::FoundationTest {};

TEST_F(KPPreferencesTest, ValuesSurviveARestartInTheirFile) {
    EXPECT_EQ(KPPreferences::GetInt("count", 7), 7);
    EXPECT_FALSE(KPPreferences::HasKey("count"));
    KPPreferences::SetInt("count", 3);
    KPPreferences::SetString("name", "纸牌 solitaire");
    KPPreferences::SetFloat("ratio", 0.25f);
    // A float with no fraction has to keep its type in the file; stored as a plain 2 it would come
    // back as an int, and the GetInt below would no longer give its default.
    KPPreferences::SetFloat("whole", 2.0f);
    EXPECT_EQ(KPPreferences::GetInt("count", 0), 3);
    // Written by the background batch; a flush writes it at once.
    ASSERT_TRUE(engine::platform::StoreWriter::Instance().FlushAll());
    EXPECT_TRUE(std::filesystem::exists(dir_ / "kp_default_prefs"));

    Restart();
    EXPECT_EQ(KPPreferences::GetInt("count", 0), 3);
    EXPECT_EQ(KPPreferences::GetString("name", ""), "纸牌 solitaire");
    EXPECT_FLOAT_EQ(KPPreferences::GetFloat("ratio", 0), 0.25f);
    EXPECT_FLOAT_EQ(KPPreferences::GetFloat("whole", 0), 2.0f);
    // A getter of another type than the stored one gives its default.
    EXPECT_EQ(KPPreferences::GetString("count", "d"), "d");
    EXPECT_EQ(KPPreferences::GetInt("whole", -1), -1);

    // No flush before the restart this time: the deletion has to be written when the store is
    // dropped.
    KPPreferences::DeleteKey("count");
    EXPECT_FALSE(KPPreferences::HasKey("count"));
    Restart();
    EXPECT_FALSE(KPPreferences::HasKey("count"));
    EXPECT_TRUE(KPPreferences::HasKey("name"));
    KPPreferences::DeleteAll();
    EXPECT_FALSE(KPPreferences::HasKey("name"));
    Restart();
    EXPECT_FALSE(KPPreferences::HasKey("ratio"));
}

TEST_F(KPPreferencesTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
    // before the first getter opens the store.
    std::ofstream(dir_ / "kp_default_prefs") << "{\"count\": 3, trunc";
    EXPECT_EQ(KPPreferences::GetInt("count", -1), -1);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "kp_default_prefs.corrupt"));
    KPPreferences::SetInt("count", 4);
    Restart();
    EXPECT_EQ(KPPreferences::GetInt("count", -1), 4);
}

TEST_F(KPPreferencesTest, MigrateCopiesOnlyKeysTheEngineHoldsWithTheirTypes) {
    auto& settings = engine::Settings::Instance();
    settings.SetString("pref_key_uuid", "abc");
    settings.SetInt("kpf_cold_launch_count", 5);
    settings.SetFloat("SampleRatio", 0.5f);
    // A string under a key that is listed as an int below: the type does not match, so the key
    // must not be copied.
    settings.SetString("AbtestCode", "not an int");
    // The lists name the string, int and float keys in that order. pref_key_country and
    // UserSegment are not in the settings, and must stay absent rather than appear with a default
    // value.
    KPPreferences::MigratePrefsData({"pref_key_uuid", "pref_key_country"},
                                    {"kpf_cold_launch_count", "AbtestCode", "UserSegment"}, {"SampleRatio"});
    // The engine's settings are left as they were.
    EXPECT_EQ(settings.GetInt("kpf_cold_launch_count", 0), 5);
    EXPECT_EQ(settings.GetString("pref_key_uuid", ""), "abc");
    Restart();
    EXPECT_EQ(KPPreferences::GetString("pref_key_uuid", ""), "abc");
    EXPECT_EQ(KPPreferences::GetInt("kpf_cold_launch_count", 0), 5);
    EXPECT_FLOAT_EQ(KPPreferences::GetFloat("SampleRatio", 0), 0.5f);
    EXPECT_FALSE(KPPreferences::HasKey("pref_key_country"));
    EXPECT_FALSE(KPPreferences::HasKey("AbtestCode"));
    EXPECT_FALSE(KPPreferences::HasKey("UserSegment"));
}

TEST_F(KPPreferencesTest, WritesFromSeveralThreadsAllLand) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, because the loop changes t while the threads
        // run. Each thread writes ten keys of its own, so 40 values must be found and a lost
        // update shows as -1.
        threads.emplace_back([t] {
            for (int i = 0; i < 10; ++i)
                KPPreferences::SetInt("k" + std::to_string(t) + "_" + std::to_string(i), i);
        });
    }
    for (auto& th : threads) th.join();
    Restart();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(KPPreferences::GetInt("k" + std::to_string(t) + "_" + std::to_string(i), -1), i);
    }
}

TEST_F(KPPreferencesTest, EngineSettingsStoreSavesAtOnce) {
    KPPreferences::SetPlatformApiForTests(std::make_shared<sol::KPEditorPreferences>());
    KPPreferences::SetInt("n", 9);
    // The preference object installed above stays in place, so the next read passes through it to
    // the reloaded settings.
    engine::Settings::ResetForTests();  // reread from its file: the value was saved
    EXPECT_EQ(KPPreferences::GetInt("n", 0), 9);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "kp_default_prefs"));
}

// Both key-value stores of the data folder, behind one face for the tables below.
struct StoreUnderTest {
    const char* name;
    // Hands over ownership, so a test decides when the store closes and can look at what closing
    // wrote.
    std::function<std::unique_ptr<sol::KPPreferencesPlatformApi>(const std::filesystem::path&)> open;
};

// The engine's settings seen through the preference interface.
class SettingsStore final : public sol::KPPreferencesPlatformApi {
public:
    // Opens a separate Settings object on the given file, apart from the shared instance the other
    // tests use.
    explicit SettingsStore(const std::filesystem::path& file) : s_(file) {}
    void SetString(const std::string& k, const std::string& v) override { s_.SetString(k, v); }
    std::string GetString(const std::string& k, const std::string& d) override { return s_.GetString(k, d); }
    void SetInt(const std::string& k, int v) override { s_.SetInt(k, v); }
    int GetInt(const std::string& k, int d) override { return s_.GetInt(k, d); }
    void SetFloat(const std::string& k, float v) override { s_.SetFloat(k, v); }
    float GetFloat(const std::string& k, float d) override { return s_.GetFloat(k, d); }
    bool HasKey(const std::string& k) override { return s_.HasKey(k); }
    void DeleteKey(const std::string& k) override { s_.DeleteKey(k); }
    void DeleteAll() override { s_.DeleteAll(); }
    void MigratePrefsData(const std::vector<std::string>&, const std::vector<std::string>&,
                          const std::vector<std::string>&) override {}

private:
    engine::Settings s_;
};

const StoreUnderTest kStores[] = {
    {"framework preferences",
     [](const std::filesystem::path& f) { return std::make_unique<sol::KPDesktopPreferences>(f); }},
    {"engine settings", [](const std::filesystem::path& f) { return std::make_unique<SettingsStore>(f); }},
};

TEST_F(KPPreferencesTest, AStoreThatCannotBeReadIsNeverWrittenOver) {
    for (const auto& store : kStores) {
        SCOPED_TRACE(store.name);
        // A socket bound at the path: it exists, and opening it for reading fails even for root.
        const auto path = dir_ / "unreadable";
        // The socket of the previous round is still in the folder, and bind fails on a path that
        // exists.
        std::filesystem::remove(path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // sun_path is a short fixed array and strcpy does not check its size, so the path and its
        // terminator must fit; a very long temporary folder stops the test here.
        ASSERT_LT(path.string().size(), sizeof(addr.sun_path));
        std::strcpy(addr.sun_path, path.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        {
            auto s = store.open(path);
            s->SetInt("coins", 5);
            EXPECT_EQ(s->GetInt("coins", 0), 5) << "changes stay in memory";
            // The flush reports failure because this store's change could not be written.
            EXPECT_FALSE(engine::platform::StoreWriter::Instance().FlushAll());
        }  // the store's last write on closing
        // Still a socket after the flush and the close, so neither replaced it with a regular
        // file.
        EXPECT_EQ(std::filesystem::status(path).type(), std::filesystem::file_type::socket);
        // Unreadable is not the same as damaged: the content may be good, so it is not moved aside
        // as a broken JSON file would be.
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".corrupt"));
        ::close(fd);
    }
}

TEST_F(KPPreferencesTest, ABurstOfChangesReachesTheFileInOneBatchWithoutAFlush) {
    for (const auto& store : kStores) {
        SCOPED_TRACE(store.name);
        const auto path = dir_ / (std::string(store.name) + ".json");
        auto s = store.open(path);
        // The count covers the whole process, so only its growth from here on says something about
        // this store.
        const long long before = engine::platform::StoreWriter::Instance().BatchesWritten();
        for (int i = 0; i < 50; ++i) s->SetInt("k" + std::to_string(i), i);
        s->SetString("name", "纸牌");
        nlohmann::json onDisk;
        // Looks every 50 ms for at most 100 rounds, about 5 seconds. "name" is set last, so once
        // it is on disk the 50 numbers before it should be there as well.
        for (int wait = 0; wait < 100 && !onDisk.contains("name"); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // A file that does not exist yet reads as empty text. With exceptions turned off,
            // parsing that gives a discarded value in which contains finds nothing, so the loop
            // simply tries again.
            onDisk = nlohmann::json::parse(engine::platform::ReadFile(path).value_or(""), nullptr, false);
        }
        EXPECT_EQ(onDisk.value("name", ""), "纸牌");
        EXPECT_EQ(onDisk.value("k49", -1), 49);
        // All 51 changes must have gone out in a single batch, not one write per call.
        EXPECT_EQ(engine::platform::StoreWriter::Instance().BatchesWritten() - before, 1);
        // A value set again unchanged is no change: nothing more to write.
        s->SetInt("k3", 3);
        // Twice the batch delay leaves time for a wrongly scheduled write to happen and be
        // counted.
        std::this_thread::sleep_for(engine::platform::StoreWriter::kBatchDelay * 2);
        EXPECT_EQ(engine::platform::StoreWriter::Instance().BatchesWritten() - before, 1);
    }
}

}  // namespace
