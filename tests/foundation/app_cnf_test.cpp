/*
 * Checks how the app's settings are read from two package files, an encrypted key and value table
 * and a plain JSON file, and what happens when either is damaged. The fixture writes both files
 * into a temporary package, LoadCnf loads them, and the tests read the values back from the one
 * shared manager. Both singletons are reset around each test, and again between damaged files, so
 * a value cannot survive from an earlier load. The two files fail differently: a bad table makes
 * the load return false, while bad JSON is logged and leaves defaults in place. The cipher has its
 * own test, because the others use it to build their tables.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/alert_dialog.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/atomic_file.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/app_cnf/kp_crypto_manager.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation_fixture.h"

using sol::KPAppCnfManager;
using sol::KPAppInfoUtil;
using sol::KPCryptoManager;

namespace {

// Sixteen characters, the length of an AES-128 key. The cipher test shows that a shorter one is
// refused with an exception.
constexpr const char* kPass = "test-pass-16char";

// The loop variable is unsigned on purpose: a signed char of 0x80 or more would shift to a
// negative index into the digits.
std::string Hex(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

// Reads two digits per byte, so "3ad7" gives two bytes; an odd last digit is dropped, and text
// that is not hexadecimal makes stoi throw.
std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

TEST(KPCryptoManagerTest, AesEcbWithPkcs7) {
    // The published AES-128 test block, then a full block of padding.
    KPCryptoManager crypto(Unhex("2b7e151628aed2a6abf7158809cf4f3c"));
    std::string cipher = crypto.Encrypt(Unhex("6bc1bee22e409f96e93d7e117393172a"));
    // Padding is always added, so an input of exactly one block grows to two. Only the first 16
    // bytes can be compared with the published result.
    ASSERT_EQ(cipher.size(), 32u);
    EXPECT_EQ(Hex(cipher.substr(0, 16)), "3ad77bb40d7a3660a89ecaf32466ef97");
    EXPECT_EQ(Hex(crypto.Decrypt(cipher)), "6bc1bee22e409f96e93d7e117393172a");

    KPCryptoManager text(kPass);
    for (const std::string& plain : std::vector<std::string>{"", "a", "key,value\nDescription,纸牌\n",
                                                             std::string(16, 'x'), std::string(100, 'y')}) {
        std::string c = text.EncryptString(plain);
        EXPECT_EQ(c.size() % 16, 0u);
        // The padding is 1 to 16 bytes, so the cipher text is longer than the plain text in every
        // case: 0 and 1 bytes become 16, 16 become 32 and 100 become 112.
        EXPECT_GT(c.size(), plain.size());
        EXPECT_EQ(text.DecryptString(c), plain);
    }
    std::string c = text.EncryptString("key,value\n");
    EXPECT_THROW(text.Decrypt(c.substr(0, c.size() - 3)), sol::KPCryptoError);  // not a multiple of 16
    // ECB carries no checksum, so a wrong key shows only through padding that makes no sense. Key
    // and text are fixed here, so the outcome is the same on every run.
    EXPECT_THROW(KPCryptoManager("other-pass-16chr").Decrypt(c), sol::KPCryptoError);
    EXPECT_THROW(KPCryptoManager("short"), sol::KPCryptoError);
}

// Adds a package folder inside the base fixture's temporary directory and the helpers that fill
// it. Tests write the table themselves, while a valid app_info.json is there from the start.
class AppCnfTest : public soltest::FoundationTest {
protected:
    void SetUp() override {
        // The base goes first because package_ is built from its dir_; TearDown runs the other way
        // round.
        FoundationTest::SetUp();
        KPAppCnfManager::ResetForTests();
        sol::KPFAppInfo::ResetForTests();
        package_ = dir_ / "package";
        std::filesystem::create_directories(package_ / "app_cnf");
        std::filesystem::create_directories(package_ / "cnf");
        // LogLevel is given by name and LogImpls mixes a name with a number, so one file covers
        // both accepted spellings; the number 2 comes back as FileLog.
        WriteAppInfo(R"({"GameVersion": 7, "RuntimeDebug": true, "LogLevel": "Error",
                         "LogImpls": ["ConsoleLog", 2], "SLMaxRecordCount": 50, "ESBatchCount": 10})");
    }
    void TearDown() override {
        KPAppCnfManager::ResetForTests();
        sol::KPFAppInfo::ResetForTests();
        FoundationTest::TearDown();
    }
    // Encrypts with the key that LoadCnf uses. WriteAsset below stores bytes unchanged, for files
    // that are meant to be broken.
    void WriteTable(const std::string& plain) { WriteAsset(KPCryptoManager(kPass).EncryptString(plain)); }
    void WriteAsset(const std::string& bytes) {
        // An assertion in a helper leaves only the helper: the test is marked as failed but goes
        // on.
        ASSERT_TRUE(engine::platform::WriteFileAtomic(package_ / "app_cnf" / "app_env.data", bytes));
    }
    void WriteAppInfo(const std::string& json) {
        ASSERT_TRUE(engine::platform::WriteFileAtomic(package_ / "cnf" / "app_info.json", json));
    }
    bool LoadCnf() { return KPAppInfoUtil::SetupAppCnf(kPass, package_.string()); }
    // Looks the manager up on each call, so no reference is held across a ResetForTests.
    KPAppCnfManager& Cnf() { return KPAppCnfManager::GetInstance(); }

    std::filesystem::path package_;
};

TEST_F(AppCnfTest, LookupIgnoresCaseAndTheFirstEntryWins) {
    // The rows cover the parser's edge cases: Windows line ends, a key repeated in another case, a
    // blank value, surplus columns, an empty line and a key with no value column.
    WriteTable(
        "key,value\r\n"
        "ad_banner_id,banner-1\r\n"
        "AB_Secret,first\r\n"
        "ab_secret,second\r\n"
        "GDPR_Policy_Url,\r\n"
        "Extra,a,b,c\r\n"
        "\r\n"
        "lonely\r\n");
    ASSERT_TRUE(LoadCnf());
    EXPECT_FALSE(KPAppInfoUtil::ShowLoadFailureAlert());
    EXPECT_EQ(Cnf().Ad_Banner_Id(), "banner-1");
    EXPECT_EQ(Cnf().AB_Secret(), "first");
    // Only the second column counts, so "Extra,a,b,c" gives "a".
    EXPECT_EQ(Cnf()._GetValueForKey("EXTRA"), "a");
    // A key with a blank value gives an empty string, while a key that is absent, or has no value
    // column as "lonely" below, gives no value at all. Callers can tell the two apart.
    EXPECT_EQ(Cnf().GDPR_Policy_Url(), "");
    EXPECT_EQ(Cnf().Flurry_Key(), std::nullopt);
    EXPECT_EQ(Cnf()._GetValueForKey("lonely"), std::nullopt);
    EXPECT_FALSE(Cnf().LoadFailure().has_value());

    EXPECT_EQ(Cnf().Game_Version(), 7);
    EXPECT_TRUE(Cnf().Runtime_Debug());
    EXPECT_EQ(Cnf().Log_Level(), sol::KPLogType::Error);
    EXPECT_EQ(Cnf().Log_Impls(),
              (std::vector<sol::KPLogImpl>{sol::KPLogImpl::ConsoleLog, sol::KPLogImpl::FileLog}));
    EXPECT_EQ(Cnf().SL_Max_Record_Count(), 50);
    EXPECT_EQ(Cnf().ES_Batch_Count(), 10);

    // A second load replaces the first.
    Cnf().LoadAppEnv("key,value\nAd_Banner_Id,banner-2\n");
    EXPECT_EQ(Cnf().Ad_Banner_Id(), "banner-2");
    EXPECT_EQ(Cnf().AB_Secret(), std::nullopt);
}

TEST_F(AppCnfTest, VersionNameFillsTheRemoteTemplate) {
    // The placeholder stands twice in the template, so replacing only the first one would fail.
    WriteTable(
        "key,value\nRemote_Config_Url_Template,https://cfg.test/{version_name}/tables/{version_name}\n");
    ASSERT_TRUE(LoadCnf());
    struct Case {
        const char* version;
        const char* xyz;
    };
    for (auto c : {Case{"2.10.3", "2.10.3"}, Case{"2.10.3.45", "2.10.3"}, Case{"1.0", "1.0"}}) {
        // The version changes after the table was loaded, so the address has to be filled in when
        // it is read and not while loading.
        sol::KPFAppInfo::SetAppVersionForTests(c.version);
        EXPECT_EQ(KPAppCnfManager::_XYZ_Version_Name(), c.xyz);
        EXPECT_EQ(Cnf().Remote_Config_Url(), std::string("https://cfg.test/") + c.xyz + "/tables/" + c.xyz);
    }
}

TEST_F(AppCnfTest, AssetThatCannotBeDecryptedLogsFatalAndExposesTheFailure) {
    // This text is 32 bytes long and encrypts to 48. Five bytes less leave 43, which is not a
    // whole number of blocks. One block less leaves 32 that do decrypt, but they end in a newline,
    // byte value 10, without ten such bytes in a row, so the padding is invalid.
    std::string good = KPCryptoManager(kPass).EncryptString("key,value\nAd_Banner_Id,banner-1\n");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() - 5)},
        {"cut at a block", good.substr(0, good.size() - 16)},
        {"other key", KPCryptoManager("other-pass-16chr").EncryptString("key,value\nAd_Banner_Id,x\n")},
        {"empty", ""},
        {"no table inside", KPCryptoManager(kPass).EncryptString("\x01\x02 binary noise")},
        {"duplicate column", KPCryptoManager(kPass).EncryptString("key,value,key\nA,b,c\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh manager and a fresh log for each case; otherwise the fatal line of the case
        // before would satisfy the check below.
        KPAppCnfManager::ResetForTests();
        log_ = std::make_shared<soltest::CaptureLog>();
        sol::KPLog::Init(sol::KPLogType::Log, {log_});
        WriteAsset(c.bytes);
        EXPECT_FALSE(LoadCnf());
        EXPECT_TRUE(log_->Contains("fatal -2: AppEnv配置加载失败 ")) << log_->All();
        ASSERT_TRUE(Cnf().LoadFailure().has_value());
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(Cnf().LoadFailure()->rfind("AppEnv配置加载失败 ", 0), 0u);
        EXPECT_FALSE(Cnf().IsAppEnvLoaded());
        EXPECT_EQ(Cnf().Ad_Banner_Id(), std::nullopt);
        // The app-info asset still loads.
        EXPECT_EQ(Cnf().Game_Version(), 7);
    }
    // The launcher's way out: an alert naming the failure whose button asks the app to quit.
    engine::platform::AlertDialog::ResetForTests();
    engine::platform::ClearQuitRequest();
    // The manager still holds the failure of the last case in the loop, and the alert is built
    // from that.
    ASSERT_TRUE(KPAppInfoUtil::ShowLoadFailureAlert());
    ASSERT_EQ(engine::platform::AlertDialog::Requests().size(), 1u);
    EXPECT_NE(engine::platform::AlertDialog::Requests()[0].message.find("AppEnv配置加载失败 "),
              std::string::npos);
    // The button only raises a quit request, which the test can read and then clear. It is
    // process-wide and would otherwise reach later tests.
    EXPECT_TRUE(engine::platform::AlertDialog::PressButton(0));
    EXPECT_TRUE(engine::platform::QuitRequested());
    engine::platform::ClearQuitRequest();
    engine::platform::AlertDialog::ResetForTests();

    std::filesystem::remove(package_ / "app_cnf" / "app_env.data");
    KPAppCnfManager::ResetForTests();
    EXPECT_FALSE(LoadCnf());
    // The log already holds a fatal line from the loop, so the words "cannot read" are what ties
    // this one to the missing file.
    EXPECT_TRUE(log_->Contains("AppEnv配置加载失败 cannot read"));
}

TEST_F(AppCnfTest, BadAppInfoAssetLogsFatalAndKeepsDefaults) {
    // A table with only its header row is valid, so any complaint in this test comes from the JSON
    // file.
    WriteTable("key,value\n");
    for (const char* json :
         {"{\"GameVersion\": \"seven\"}", "not json", "{\"LogImpls\": [\"NoSuchSink\"]}",
          // Out of range or of the wrong kind: never converted, always refused.
          "{\"GameVersion\": 1e113}", "{\"GameVersion\": 2147483648}", "{\"GameVersion\": -1}",
          "{\"GameVersion\": 7.5}", "{\"ESBatchCount\": 0}", "{\"SLMaxRecordCount\": -5}",
          "{\"LogLevel\": 4294967303}", "{\"LogLevel\": -1}", "{\"LogImpls\": \"FileLog\"}",
          "{\"LogImpls\": [18446744073709551615]}", "{\"RuntimeDebug\": 1}"}) {
        KPAppCnfManager::ResetForTests();
        WriteAppInfo(json);
        // Still true: a bad app-info file is logged as fatal but does not fail the load.
        EXPECT_TRUE(LoadCnf());
        EXPECT_TRUE(log_->Contains("fatal -2: AppInfo配置加载失败 ")) << json;
        // Zero is the built-in default. The 7 written by SetUp would show here if the file had not
        // been replaced.
        EXPECT_EQ(Cnf().Game_Version(), 0);
        // The number 4294967303 is 2^32 + 7 and would turn into 7 if cut to 32 bits, so range has
        // to be checked before narrowing.
        EXPECT_EQ(Cnf().Log_Level(), sol::KPLogType::Log);
    }
}

TEST_F(AppCnfTest, StartUpDumpNamesEveryKeyAddressAndIdButNeverShowsThem) {
    // Every value contains the same marker, s3cret, so one search over the whole log finds a leak
    // under any key. A key added here needs the marker in its value too.
    const std::vector<std::pair<std::string, std::string>> hidden = {
        {"Flurry_Key", "flurry-s3cret"},
        {"AppsFlyer_Id", "af-id-s3cret"},
        {"AppsFlyer_Key", "af-s3cret"},
        {"Remote_Config_Url_Template", "https://cfg.s3cret.test/{version_name}"},
        {"ES_Report_Url", "https://es.s3cret.test/r"},
        {"ES_Secret", "es-s3cret"},
        {"AB_Config_Url", "https://ab.s3cret.test/c"},
        {"AB_Report_Url", "https://ab.s3cret.test/r"},
        {"AB_Secret", "ab-s3cret"},
        {"GE_Device_Url", "https://ge.s3cret.test/d"},
        {"GE_Event_Url", "https://ge.s3cret.test/e"},
        {"GE_Group_Name", "group-s3cret"},
        {"GE_Secret", "ge-s3cret"},
        {"GDPR_Policy_Url", "https://policy.s3cret.test/"},
        {"Ad_Banner_Id", "banner-s3cret"},
        {"Ad_Interstitial_Id", "inter-s3cret"},
        {"Ad_Reward_Id", "reward-s3cret"},
        {"Applovin_Id", "applovin-s3cret"},
        {"Admob_Id", "admob-s3cret"},
        {"Remote_Res_Url", "https://res.s3cret.test/"},
    };
    // Two rows stand apart from the hidden ones: a description that may be shown, and a blank
    // address that must be reported as empty.
    std::string table = "key,value\nDescription,visible text\nGDPR_Service_Url,\n";
    for (const auto& [k, v] : hidden) table += k + "," + v + "\n";
    WriteTable(table);
    ASSERT_TRUE(LoadCnf());
    Cnf().PrintInfos();
    std::string all = log_->All();
    EXPECT_EQ(all.find("s3cret"), std::string::npos) << all;
    // One form for every masked line: set, or empty (a blank or a missing key alike).
    for (const auto& [k, v] : hidden) {
        // The dump prints the filled-in address, not the template, so this one key appears under a
        // different name.
        const std::string name = k == "Remote_Config_Url_Template" ? "Remote_Config_Url" : k;
        EXPECT_TRUE(log_->Contains(name + " : ****** (set)")) << name;
    }
    EXPECT_TRUE(log_->Contains("GDPR_Service_Url : (empty)"));
    EXPECT_TRUE(log_->Contains("Description : visible text"));
    EXPECT_NE(all.find("Game_Version : 7"), std::string::npos);
    auto lines = log_->Lines();
    // Asserted because front and back need a line to exist.
    ASSERT_GE(lines.size(), 29u);
    // The start marker has to be the very first captured line, so a successful load must not log
    // anything of its own.
    EXPECT_EQ(lines.front(), "log: App基础信息 : ~~~~~~~~ start");
    EXPECT_EQ(lines.back(), "log: App基础信息 : ~~~~~~~~ end");
}

TEST_F(AppCnfTest, ShippedConfigurationDecryptsAndNamesNoServiceOrKey) {
    std::string assets = std::string(SOL_BINARY_DIR) + "/assets";
    engine::platform::SetPackageDir(assets);
    // Called without arguments, so the default key and the package folder set just above are used
    // instead of the fixture's.
    ASSERT_TRUE(KPAppInfoUtil::SetupAppCnf()) << log_->All();
    EXPECT_EQ(KPAppInfoUtil::UniversalStreamAssetPath(), "file://" + assets);
    auto& cnf = Cnf();
    for (const char* key :
         {"Flurry_Key",      "AppsFlyer_Id",     "AppsFlyer_Key", "Remote_Config_Url_Template",
          "ES_Report_Url",   "ES_Secret",        "AB_Config_Url", "AB_Report_Url",
          "AB_Secret",       "GE_Device_Url",    "GE_Event_Url",  "GE_Secret",
          "GDPR_Policy_Url", "GDPR_Service_Url", "Applovin_Id",   "Admob_Id",
          "Remote_Res_Url",  "Key_Name",         "Key_Pwd",       "Key_Alias_Name",
          "Key_Alias_Pwd"}) {
        auto v = cnf._GetValueForKey(key);
        // A key may be absent or blank; both count as naming nothing.
        EXPECT_TRUE(!v || v->empty()) << key << " = " << v.value_or("");
    }
    // The default is 0, so a positive version proves that the app_info.json of this folder was
    // read.
    EXPECT_GT(cnf.Game_Version(), 0);
    // The package folder is a global setting, so it is emptied again for the tests that follow.
    engine::platform::SetPackageDir({});
}

}  // namespace
