// The ring file: slot geometry, eviction, reopening and damaged files.
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/record/file_record_queue.h"
#include "record_fixture.h"

namespace sol::record_test {
namespace {

// Gives each test its own folder with one ring file, and helpers that change that file from
// outside. The members are public because the damage functions further down reach them through a
// RingTest&, which protected access from a derived test class would not allow. A queue has to be
// closed before the same file is opened again, as a second one is refused.
class RingTest : public ::testing::Test {
public:
    void SetUp() override { dir = TempDir("ring"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path File() const { return dir / "ring.data"; }
    // The defaults give 4 slots of 8 bytes, 32 bytes in all, small enough to fill and wrap with a
    // few short records. The pointer lets a test close the file early with reset().
    std::unique_ptr<FileRecordQueue> Open(int size = 8, int max = 4) {
        return std::make_unique<FileRecordQueue>(File(), size, max);
    }
    static std::string Text(size_t bytes, char c = 'a') { return std::string(bytes, c); }
    // Rewrites header fields on disk (the ring closed).
    void PatchHeader(const std::function<void(RecHeader&)>& change) {
        // Opening with in and out together does not truncate, so the slots behind the header keep
        // their bytes.
        std::fstream f(File(), std::ios::in | std::ios::out | std::ios::binary);
        uint8_t bytes[16];
        f.read(reinterpret_cast<char*>(bytes), 16);
        RecHeader h = RecHeader::FromBytes(bytes);
        change(h);
        auto out = h.GetBytes();
        // Reading and writing share one file position. After the read it stands at 16, so without
        // this seek the header would be written into the first slot.
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(out.data()), 16);
    }
    void PatchByte(int64_t at, char value) {
        std::fstream f(File(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(at);
        f.put(value);
    }

    fs::path dir;
    ConsoleLines console;
};

// The slots taken are the bytes plus one, rounded up to whole slots: with slots of 8, 7 bytes need
// 8 and fit one slot, 8 need 9 and take two, 16 need 17 and take three. The first record of a new
// ring starts at slot 0, so recLast, the slot behind the newest record, equals the number of slots
// taken.
TEST_F(RingTest, ARecordTakesItsBytesAndOneZeroInWholeSlots) {
    struct Case {
        int slotSize, slots;
        size_t bytes;
        int expectedSlots;
    };
    for (const Case& c : {Case{8, 4, 7, 1}, Case{8, 4, 8, 2}, Case{8, 4, 15, 2}, Case{8, 4, 16, 3},
                          Case{1024, 30000, 1023, 1}, Case{1024, 30000, 1024, 2}}) {
        SCOPED_TRACE(std::to_string(c.slotSize) + "/" + std::to_string(c.bytes));
        fs::remove(File());
        auto ring = Open(c.slotSize, c.slots);
        ring->WriteRecord(Text(c.bytes));
        EXPECT_EQ(ring->Header().recLast, c.expectedSlots);
        EXPECT_EQ(ring->Header().recCount, 1);
        EXPECT_EQ(ring->FetchRecord(1, false), std::vector<std::string>{Text(c.bytes)});
    }
    // Multi-byte text counts its UTF-8 bytes: 3 characters of 3 bytes need 10 with the zero.
    auto ring = Open(8, 4);
    ring->ClearAll();
    ring->WriteRecord("纸牌局");
    EXPECT_EQ(ring->Header().recLast, 2);
    EXPECT_EQ(ring->FetchRecord(1, false).at(0), "纸牌局");
}

// Slots are freed oldest first, a whole record at a time, until the new one fits. Adding 9 bytes
// needs 2 slots, so a ring of four 1-slot records loses its two oldest. With sizes 8, 2, 3 the
// ring is full too, and 4 more bytes need one slot, yet the 8-byte record gives up both of its
// slots.
TEST_F(RingTest, AFullRingEvictsTheFewestOldestRecordsAndARecordWrapsWhole) {
    struct Case {
        const char* name;
        std::vector<size_t> held;  // record sizes written first, oldest first
        int removeFirst;           // then removed from the front
        size_t added;
        std::vector<size_t> expected;  // sizes left, oldest first
    };
    const std::vector<Case> cases = {
        {"2-slot record into a full ring of 1-slot records", {1, 2, 3, 4}, 0, 9, {3, 4, 9}},
        {"1-slot record evicts a 2-slot oldest whole", {8, 2, 3}, 0, 4, {2, 3, 4}},
        {"wraps from the last slot to slot 0", {1, 2, 3}, 2, 9, {3, 9}},
        {"room left: nothing evicted", {1, 2}, 0, 9, {1, 2, 9}},
        {"as long as the whole ring: everything evicted", {1, 2}, 0, 31, {31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(File());
        auto ring = Open(8, 4);
        char fill = 'a';
        std::vector<std::string> written;
        // Each held record gets its own letter, so a mix-up of two records shows in the content
        // and not just in the length.
        for (size_t n : c.held) ring->WriteRecord(written.emplace_back(Text(n, fill++)));
        // In the wrapping case this leaves one record in slot 2, so the 9 bytes added next go to
        // slot 3 and on to slot 0.
        ring->RemoveRecord(c.removeFirst);
        ring->WriteRecord(Text(c.added, 'z'));
        std::vector<std::string> expected;
        for (size_t n : c.expected) {
            // The sizes within a case differ, so a size is enough to find its record; the added
            // one is told apart first because it is filled with z.
            if (n == c.added) {
                expected.push_back(Text(n, 'z'));
                continue;
            }
            for (const auto& w : written)
                if (w.size() == n) expected.push_back(w);
        }
        EXPECT_EQ(ring->RecordCount(), static_cast<int>(expected.size()));
        EXPECT_EQ(ring->FetchRecord(10, false), expected);
        // What the header says survives the reopening.
        ring.reset();
        EXPECT_EQ(Open(8, 4)->FetchRecord(10, false), expected);
    }
}

// A refusal has to come before the header is touched, so the whole header is compared after each
// one. 32 bytes need 33 with the zero, one more than the ring has. A zero inside a record would
// end it early when read back, hence the explicit length 3 that carries it past the literal's own
// end.
TEST_F(RingTest, TooLongAndZeroBytesAreRefusedWithoutChange) {
    auto ring = Open(8, 4);
    ring->WriteRecord("one");
    const RecHeader before = ring->Header();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Text(32), "FileRecordQueue::WriteRecord: record too long"},
        {std::string("a\0b", 3), "FileRecordQueue::WriteRecord: record holds a zero byte"},
    };
    for (const auto& [bad, message] : cases) {
        SCOPED_TRACE(message);
        try {
            ring->WriteRecord(bad);
            ADD_FAILURE() << "accepted";
        } catch (const FileRecordError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        EXPECT_EQ(ring->Header(), before);
    }
    // The longest record that fits: 4 slots of 8 bytes with its zero.
    EXPECT_NO_THROW(ring->WriteRecord(Text(31)));
}

// Asking for more records than are held returns those there are, and asking for none returns an
// empty list. Removing the last record puts recFirst and recLast back to 0, although the three
// records had moved them on to slot 3.
TEST_F(RingTest, FetchLeavesTheRingAndRemoveEmptiesItToSlotZero) {
    auto ring = Open(8, 4);
    for (const char* r : {"r1", "r2", "r3"}) ring->WriteRecord(r);
    EXPECT_EQ(ring->FetchRecord(5, false), (std::vector<std::string>{"r1", "r2", "r3"}));
    EXPECT_EQ(ring->RecordCount(), 3);
    EXPECT_TRUE(ring->FetchRecord(0, false).empty());
    ring->RemoveRecord(3);
    EXPECT_EQ(ring->RecordCount(), 0);
    EXPECT_EQ(ring->Header().recFirst, 0);
    EXPECT_EQ(ring->Header().recLast, 0);
    EXPECT_TRUE(ring->FetchRecord(5, false).empty());

    // Removing fetch, and the one-holding forms the pipeline uses.
    for (const char* r : {"a", "b", "c"}) ring->WriteRecord(r);
    EXPECT_EQ(ring->FetchRecord(1, true), std::vector<std::string>{"a"});
    // The callback's result is the number of records to remove: it sees b and c and answers 0, so
    // both stay. The later call sees just c, answers 1 and empties the ring.
    EXPECT_EQ(ring->FetchAndRemove(5, [](const auto& got) { return got.size() == 2 ? 0 : 9; }), 0);
    EXPECT_EQ(ring->RecordCount(), 2);
    // The predicate is asked about the oldest record alone. That is b, so c does not match
    // although it is in the ring.
    EXPECT_FALSE(ring->RemoveFirstIf([](std::string_view r) { return r == "c"; }));
    EXPECT_TRUE(ring->RemoveFirstIf([](std::string_view r) { return r == "b"; }));
    EXPECT_EQ(ring->FetchAndRemove(5, [](const auto& got) { return static_cast<int>(got.size()); }), 1);
    EXPECT_EQ(ring->Header(), (RecHeader{1, 8, 4, 0, 0, 0, 0, 0}));
}

// The move needs free slots for the record while its old copy still counts as held. In the full
// case the 9-byte record has 2 slots and b and c one each; its own slots would be enough to take
// it again, but the answer is false and the order stays.
TEST_F(RingTest, TheFirstRecordMovesBehindTheOthersOnlyWhenNothingMustBeEvictedForIt) {
    struct Case {
        const char* name;
        std::vector<std::string> held;
        bool expectMatch;
        bool moved;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"room behind", {"aaaaaaa", "b"}, true, true, {"b", "aaaaaaa"}},
        {"a two-slot record with room", {"aaaaaaaaa"}, true, true, {"aaaaaaaaa"}},
        {"the only record", {"a"}, true, true, {"a"}},
        {"no room without evicting", {"aaaaaaaaa", "b", "c"}, true, false, {"aaaaaaaaa", "b", "c"}},
        {"not the one expected", {"a", "b"}, false, false, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(File());
        auto ring = Open(8, 4);
        for (const auto& r : c.held) ring->WriteRecord(r);
        const std::string first = c.held.front();
        EXPECT_EQ(ring->MoveFirstToEnd([&](std::string_view r) { return c.expectMatch && r == first; }),
                  c.moved);
        EXPECT_EQ(ring->FetchRecord(9, false), c.after);
        ring.reset();
        EXPECT_EQ(Open(8, 4)->FetchRecord(9, false), c.after) << "as the disk has it";
    }
}

// With x1 removed the header holds count 2, first slot 1 and last slot 3, one behind x3. The inner
// scope closes the ring before the raw bytes are read.
TEST_F(RingTest, ReopeningKeepsTheSameGeometryAndCutsAnotherToTheHeader) {
    {
        auto ring = Open(8, 4);
        for (const char* r : {"x1", "x2", "x3"}) ring->WriteRecord(r);
        ring->RemoveRecord(1);
    }
    // The header on disk: little-endian int16 fields, sign 1.
    const std::string raw = ReadFile(File());
    ASSERT_GE(raw.size(), 16u);
    const unsigned char expected[16] = {1, 0, 8, 0, 4, 0, 2, 0, 1, 0, 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(raw.substr(0, 16), std::string(reinterpret_cast<const char*>(expected), 16));
    EXPECT_EQ(Open(8, 4)->FetchRecord(9, false), (std::vector<std::string>{"x2", "x3"}));
    for (auto geometry : {std::pair{16, 4}, std::pair{8, 5}}) {
        auto ring = Open(geometry.first, geometry.second);
        EXPECT_EQ(ring->RecordCount(), 0);
        EXPECT_EQ(fs::file_size(File()), 16u);
        // Gives the next geometry something to drop: without this record the 8 by 5 opening would
        // find an empty ring.
        ring->WriteRecord("y");
    }
    EXPECT_EQ(console.Errors(), 0) << "another geometry is no damage";
}

// The undamaged ring has 2 records in slots 0 and 1, so count 2, first 0, last 2. Each case breaks
// one rule against that: a count of 3 cannot fit 2 slots in use, a count of 0 contradicts them,
// and a first slot of 4 lies outside 0 to 3.
TEST_F(RingTest, ADamagedRingIsClearedWithOneErrorLineAndWorksOn) {
    struct Case {
        const char* name;
        std::function<void(RingTest&)> damage;
    };
    const std::vector<Case> cases = {
        {"count above the slots", [](RingTest& t) { t.PatchHeader([](RecHeader& h) { h.recCount = 5; }); }},
        {"negative count", [](RingTest& t) { t.PatchHeader([](RecHeader& h) { h.recCount = -1; }); }},
        {"first out of range", [](RingTest& t) { t.PatchHeader([](RecHeader& h) { h.recFirst = 4; }); }},
        {"empty with slots in use", [](RingTest& t) { t.PatchHeader([](RecHeader& h) { h.recCount = 0; }); }},
        {"more records than slots in use",
         [](RingTest& t) { t.PatchHeader([](RecHeader& h) { h.recCount = 3; }); }},
        {"file cut inside the records", [](RingTest& t) { fs::resize_file(t.File(), 16 + 8); }},
        // The first record's only slot no longer ends: its chain runs into the free slots.
        {"a slot chain that never ends",
         [](RingTest& t) {
             // The last byte of a slot tells whether its record goes on: zero ends it, another
             // value continues into the next slot. Bytes 16+7 and 16+15 close slots 0 and 1, so
             // with both changed the walk passes the last slot in use.
             t.PatchByte(16 + 7, 'x');
             t.PatchByte(16 + 15, 'x');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(File());
        {
            auto ring = Open(8, 4);
            ring->WriteRecord("r1");
            ring->WriteRecord("r2");
        }
        c.damage(*this);
        const int errorsBefore = console.Errors();
        auto ring = Open(8, 4);
        // Found at opening or at the first walk: the ring is empty either way.
        EXPECT_TRUE(ring->FetchRecord(9, false).empty());
        EXPECT_EQ(ring->RecordCount(), 0);
        EXPECT_EQ(console.Errors(), errorsBefore + 1) << console.All();
        ring->WriteRecord("after");
        EXPECT_EQ(ring->FetchRecord(9, false).back(), "after");
    }
}

TEST_F(RingTest, ASecondQueueOnTheSameFileIsRefused) {
    auto ring = Open(8, 4);
    try {
        FileRecordQueue second(File(), 8, 4);
        ADD_FAILURE() << "opened twice";
    } catch (const FileRecordError& e) {
        // rfind with position 0 tests for a prefix, so the rest of the message may vary.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file: ", 0), 0u) << e.what();
    }
    ring.reset();
    EXPECT_NO_THROW(FileRecordQueue(File(), 8, 4));
}

}  // namespace
}  // namespace sol::record_test
