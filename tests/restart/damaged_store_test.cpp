// Every store and database of the data folder damaged in each way a disk, a crash or a person can
// damage it: the program starts, sets the damaged file aside or repairs it once, loses nothing else,
// and the start after that logs no error.
#include <random>

#include "program.h"

namespace sol::restart {
namespace {

// Runs the built program three times on one data folder to prove that a damaged store is dealt
// with once and for good. The first run plays a little and fills the stores, whose contents are
// then noted. Apply damages one file, the second run has to start in spite of it, and the third
// has to log no error. Cases pairs stores with kinds of damage and says whether the file should
// end up set aside. The steps depend on their order, since the notes must be taken before the
// damage and Aside can find something only after the second run.
enum class Damage {
    Empty,
    Half,
    RandomBytes,
    WrongShape,
    DeepNesting,
    Oversized,
    WrongSchema,
    NoKeyColumn,
    Folder,
    ReadOnly
};

// The result becomes part of the test's name and of its folder's name, so it holds letters only.
const char* Name(Damage d) {
    switch (d) {
        case Damage::Empty:
            return "Empty";
        case Damage::Half:
            return "Half";
        case Damage::RandomBytes:
            return "RandomBytes";
        case Damage::WrongShape:
            return "WrongShape";
        case Damage::DeepNesting:
            return "DeepNesting";
        case Damage::Oversized:
            return "Oversized";
        case Damage::WrongSchema:
            return "WrongSchema";
        case Damage::NoKeyColumn:
            return "NoKeyColumn";
        case Damage::Folder:
            return "Folder";
        case Damage::ReadOnly:
            return "ReadOnly";
    }
    return "?";
}

// Decides which bytes or SQL Apply uses and which checks the test makes on the store at the end.
enum class Kind { Json, Index, UserDb, ConfigDb };

struct Store {
    const char* name;
    const char* path;  // in the data folder
    Kind kind;
};

const Store kSettings{"Settings", "settings.json", Kind::Json};
const Store kPrefs{"Prefs", "kp_default_prefs", Kind::Json};
const Store kIndex{"Index", "RemoteConfig/Disk/index.json", Kind::Index};
const Store kUserDb{"UserDb", "Databases/UserDatabase.db", Kind::UserDb};
const Store kConfigDb{"ConfigDb", "Databases/RawDatabase.db", Kind::ConfigDb};

struct Case {
    Store store;
    Damage damage;
    // The file is set aside (kept beside under a new name) rather than repaired where it lies.
    bool setAside;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case as path and damage
// instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.store.path << " " << Name(c.damage); }

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Creates the file when it is missing, which WrongShape relies on after removing it. The
// connection closes on return, before the program opens the database.
void Exec(const fs::path& db, const std::string& sql) {
    SQLite::Database d(db.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    d.exec(sql);
}

// Key columns are left out because SQLite refuses to drop a primary key column. Each row
// overwrites the one before, so the last column stays; the result is empty if no row matches.
std::string LastColumn(const fs::path& db, const std::string& table) {
    SQLite::Database d(db.string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(d, "SELECT name FROM pragma_table_info(?) WHERE pk = 0");
    q.bind(1, table);
    std::string last;
    while (q.executeStep()) last = q.getColumn(0).getString();
    return last;
}

void Apply(const Case& c, const fs::path& file) {
    // Read before the switch, because several cases remove or overwrite the file.
    const std::string good = ReadAll(file);
    const bool json = c.store.kind == Kind::Json || c.store.kind == Kind::Index;
    switch (c.damage) {
        case Damage::Empty:
            WriteBytes(file, "");
            break;
        case Damage::Half:
            // The start of the file survives: of 4097 bytes the first 2048 stay, so a database
            // keeps its header but loses later pages.
            WriteBytes(file, good.substr(0, good.size() / 2));
            break;
        case Damage::RandomBytes: {
            // The fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
            std::mt19937 rng(20261224);
            std::string bytes(4096, '\0');
            for (char& b : bytes) b = static_cast<char>(rng());
            WriteBytes(file, bytes);
            break;
        }
        case Damage::WrongShape:
            if (json) {
                // Both texts are valid JSON. The index stays an object whose members have the
                // wrong types, while the other stores get an array in place of an object.
                WriteBytes(file, c.store.kind == Kind::Index ? R"({"Data":"x","Resource":[1]})" : "[1,2,3]");
            } else {
                // Without the removal the old tables would stay beside Other and the database
                // would still have its usual shape.
                fs::remove(file);
                Exec(file, "CREATE TABLE Other (x integer); INSERT INTO Other VALUES (1)");
            }
            break;
        case Damage::DeepNesting:
            // Valid JSON of only 120000 bytes, but 60000 levels deep, which can exhaust the stack
            // of a parser that recurses once per level.
            WriteBytes(file, std::string(60000, '[') + std::string(60000, ']'));
            break;
        case Damage::Oversized:
            // 9u << 20 is 9437184 bytes of padding inside well-formed JSON, so size is what sets
            // this file apart.
            WriteBytes(file, R"({"Data":{"version":1},"pad":")" + std::string(9u << 20, 'x') + "\"}");
            break;
        case Damage::WrongSchema:
            // What an older or foreign build leaves: a table without a column the game writes.
            if (c.store.kind == Kind::UserDb) Exec(file, "ALTER TABLE ItemDataModel DROP COLUMN itemid");
            else Exec(file, "ALTER TABLE item_table DROP COLUMN " + LastColumn(file, "item_table"));
            break;
        // The item rows survive under the old table name with their ids and counts, but the new
        // table declares no primary key.
        case Damage::NoKeyColumn:
            Exec(file,
                 "CREATE TABLE Items2 (itemid integer, count integer); INSERT INTO Items2 SELECT itemid, "
                 "count FROM "
                 "ItemDataModel; DROP TABLE ItemDataModel; ALTER TABLE Items2 RENAME TO ItemDataModel");
            break;
        case Damage::Folder:
            // The file has to go first, since a folder cannot be created under a name already in
            // use. The file put inside shows later that the folder was moved with its contents.
            fs::remove(file);
            fs::create_directories(file);
            WriteBytes(file / "keep.txt", "someone's file");
            break;
        case Damage::ReadOnly:
            // Replaces the whole mode, so every write bit is cleared while the contents stay
            // intact.
            fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            break;
    }
}

// The entry the damaged file was moved to, if any.
std::optional<fs::path> Aside(const fs::path& file) {
    const std::string stem = file.filename().string();
    for (const auto& e : fs::directory_iterator(file.parent_path())) {
        const std::string n = e.path().filename().string();
        // rfind from position 0 matches only at the start, so settings.json.corrupt1 counts for
        // settings.json and settings.json itself does not.
        if (n.rfind(stem + ".corrupt", 0) == 0 || n.rfind(stem + ".damaged", 0) == 0) return e.path();
    }
    return std::nullopt;
}

class DamagedStoreTest : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedStoreTest, StartsRepairsOnceAndLosesNothingElse) {
    const Case& c = GetParam();
    const fs::path dir = FreshDataDir(std::string(c.store.name) + Name(c.damage));
    const Finished first = RunToEnd(dir, {"--play-hint-moves", "2"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // front() on an empty list would be undefined, but GoogleTest evaluates the streamed message
    // only when the check fails.
    EXPECT_TRUE(ErrorLines(first, dir).empty()) << ErrorLines(first, dir).front();
    const nlohmann::json settings = ReadStore(dir / "settings.json");
    const nlohmann::json prefs = ReadStore(dir / "kp_default_prefs");
    const auto items = ItemCounts(dir);
    const auto saved = SavedFreePlayTable(dir);
    ASSERT_TRUE(saved);

    const fs::path file = dir / c.store.path;
    ASSERT_TRUE(fs::exists(file));
    Apply(c, file);

    // Error lines are not checked for this run, as it may report the damage; only the next start
    // must be free of them.
    const Finished damaged = RunToEnd(dir, {"--exit-at-main-page"});
    ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
    EXPECT_NE(damaged.out.find("main page: "), std::string::npos) << damaged.out;
    // The damage is reported, not echoed: a damaged file may be megabytes long.
    EXPECT_LT(damaged.err.size(), 64u << 10);
    const auto aside = Aside(file);
    EXPECT_EQ(aside.has_value(), c.setAside) << (aside ? aside->string() : "nothing set aside");
    if (aside && c.damage == Damage::Folder) EXPECT_EQ(ReadAll(*aside / "keep.txt"), "someone's file");

    // Nothing the other stores hold is lost.
    if (std::string(c.store.path) != kSettings.path) {
        const nlohmann::json now = ReadStore(dir / "settings.json");
        for (const char* key : {"PlayerInitRewards", "UserDataApplicationVersionKey"})
            EXPECT_EQ(now[key], settings[key]) << key;
    }
    // Wrapping the path in std::string compares the text, not the two pointers.
    if (std::string(c.store.path) != kPrefs.path) {
        const nlohmann::json now = ReadStore(dir / "kp_default_prefs");
        for (const char* key : {"kpf_pref_key_first_login_time", "first_session_start_time"})
            EXPECT_EQ(now[key], prefs[key]) << key;
    }
    if (c.store.kind != Kind::UserDb) {
        // Counts may grow through later grants but not shrink. A vanished item reads as 0 and
        // fails.
        for (const auto& [id, count] : items) EXPECT_GE(ItemCounts(dir)[id], count) << "item " << id;
        EXPECT_EQ(SavedFreePlayTable(dir), saved);
    }

    const Finished after = RunToEnd(dir, {"--exit-at-main-page"});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const auto errors = ErrorLines(after, dir);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The repaired store works again.
    if (c.store.kind == Kind::Json) EXPECT_FALSE(ReadStore(file).empty());
    if (c.store.kind == Kind::Index) EXPECT_TRUE(ReadStore(file).contains("Resource"));
    if (c.store.kind == Kind::UserDb) EXPECT_FALSE(ItemCounts(dir).empty());
    fs::remove_all(dir);
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Store& s : {kSettings, kPrefs, kIndex}) {
        for (Damage d : {Damage::Empty, Damage::Half, Damage::RandomBytes, Damage::WrongShape,
                         Damage::DeepNesting, Damage::Oversized, Damage::Folder})
            cases.push_back({s, d, true});
        // The contents are still good, so nothing should be moved.
        cases.push_back({s, Damage::ReadOnly, false});
    }
    // A database that is sound but empty or of another shape is filled where it lies; one that is
    // not a database is set aside (the configuration database is rebuilt from its tables instead).
    cases.push_back({kUserDb, Damage::Empty, false});
    cases.push_back({kUserDb, Damage::Half, true});
    cases.push_back({kUserDb, Damage::RandomBytes, true});
    cases.push_back({kUserDb, Damage::WrongShape, false});
    cases.push_back({kUserDb, Damage::WrongSchema, false});
    // Set aside although it is a sound database: SQLite's ALTER TABLE cannot add a primary key
    // column, unlike the plain column missing in WrongSchema.
    cases.push_back({kUserDb, Damage::NoKeyColumn, true});
    cases.push_back({kUserDb, Damage::Folder, true});
    cases.push_back({kUserDb, Damage::ReadOnly, false});
    cases.push_back({kConfigDb, Damage::Empty, false});
    cases.push_back({kConfigDb, Damage::Half, false});
    cases.push_back({kConfigDb, Damage::RandomBytes, false});
    cases.push_back({kConfigDb, Damage::WrongSchema, false});
    cases.push_back({kConfigDb, Damage::Folder, true});
    cases.push_back({kConfigDb, Damage::ReadOnly, false});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(StoresAndDamage, DamagedStoreTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // so this uses the store's name, not its path, as in SettingsHalf.
                             // Listing a pair twice in Cases would clash.
                             return std::string(info.param.store.name) + Name(info.param.damage);
                         });

}  // namespace
}  // namespace sol::restart
