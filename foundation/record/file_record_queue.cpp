/*
 * Keeps the ring's state in header_, a working copy of the first 16 bytes of the file, and does
 * all file access at explicit offsets through fd_. Public methods that touch the ring take lock_
 * and then call private helpers that expect it to be held; the mutex is not recursive, so a helper
 * must never call a locking public method. Changes are made in header_ first and count on disk
 * once SyncHeader has written them. Helpers that follow slot chains throw Damaged, which the
 * public methods catch and answer by emptying the ring, while FileRecordError passes through to
 * the caller.
 */
#include "foundation/record/file_record_queue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace sol {
namespace {

// Works on the unsigned value so that the shift is also well defined for negative numbers. 300 is
// 0x012C and is stored as 2C 01.
void PutLE(uint8_t* at, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    at[0] = static_cast<uint8_t>(u & 0xff);
    at[1] = static_cast<uint8_t>(u >> 8);
}

// The inverse of PutLE: 2C 01 gives 0x2C | 0x100 = 300. FF FF gives -1, so a stored field can come
// back negative and HeaderIsSound has to test for that.
int16_t GetLE(const uint8_t* at) { return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8))); }

}  // namespace

std::array<uint8_t, 16> RecHeader::GetBytes() const {
    std::array<uint8_t, 16> b{};
    // This order is the file format: field i sits at byte 2 * i, and FromBytes reads the same
    // offsets. Changing one without the other makes existing files unreadable.
    const int16_t fields[8] = {sign, recSize, recMax, recCount, recFirst, recLast, reserved1, reserved2};
    for (int i = 0; i < 8; ++i) PutLE(b.data() + 2 * i, fields[i]);
    return b;
}

RecHeader RecHeader::FromBytes(const uint8_t* bytes) {
    RecHeader h;
    h.sign = GetLE(bytes);
    h.recSize = GetLE(bytes + 2);
    h.recMax = GetLE(bytes + 4);
    h.recCount = GetLE(bytes + 6);
    h.recFirst = GetLE(bytes + 8);
    h.recLast = GetLE(bytes + 10);
    h.reserved1 = GetLE(bytes + 12);
    h.reserved2 = GetLE(bytes + 14);
    return h;
}

FileRecordQueue::FileRecordQueue(std::filesystem::path fileName, int recordSize, int maxRecords)
    : fileName_(std::move(fileName)) {
    // Both values must fit the int16 header fields, and neither may be zero because slot
    // arithmetic divides by recSize and takes remainders by recMax.
    if (recordSize < 1 || recordSize > INT16_MAX || maxRecords < 1 || maxRecords > INT16_MAX)
        throw FileRecordError("Cannot open file: " + fileName_.string() + " (bad geometry)");
    header_.recSize = static_cast<int16_t>(recordSize);
    header_.recMax = static_cast<int16_t>(maxRecords);
    fd_ = ::open(fileName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        throw FileRecordError("Cannot open file: " + fileName_.string() + " (" + std::strerror(errno) + ")");
    // The lock belongs to this open of the file, so a second open conflicts even within one
    // process. LOCK_NB makes that an immediate failure instead of a wait.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
        throw FileRecordError("Cannot open file: " + fileName_.string() + " (in use by another queue)");
    }
    slotBuffer_.reserve(static_cast<size_t>(recordSize));
    // A constructor that throws gets no destructor call, so the descriptor and its lock have to be
    // released here.
    try {
        InitFile();
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
}

FileRecordQueue::~FileRecordQueue() {
    if (fd_ >= 0) ::close(fd_);
}

void FileRecordQueue::InitFile() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw FileRecordError("Cannot open file: " + fileName_.string());
    // A newly created file has length 0 and lands here; it gets a header with no records and the
    // requested geometry.
    if (st.st_size < HEADER_SIZE) {
        SyncHeader();
        return;
    }
    uint8_t bytes[HEADER_SIZE];
    if (::pread(fd_, bytes, HEADER_SIZE, 0) != HEADER_SIZE)
        throw FileRecordError("Cannot open file: " + fileName_.string());
    const RecHeader stored = RecHeader::FromBytes(bytes);
    // Compared before header_ is replaced, so that header_ still holds the requested geometry when
    // ClearLocked writes it out.
    if (stored.recSize != header_.recSize || stored.recMax != header_.recMax) {
        ClearLocked();
        return;
    }
    // HeaderIsSound and UsedSlots read header_, so the stored values have to be in place before
    // the check.
    header_ = stored;
    std::string why;
    if (!HeaderIsSound(st.st_size, &why)) ClearDamaged(why);
}

// The order of the checks matters: UsedSlots gives a meaningful result only once both slot indexes
// are known to lie in 0 to recMax - 1.
bool FileRecordQueue::HeaderIsSound(int64_t fileLength, std::string* why) const {
    const RecHeader& h = header_;
    auto fail = [&](const char* reason) {
        *why = reason;
        return false;
    };
    if (h.recCount < 0 || h.recCount > h.recMax) return fail("record count out of range");
    if (h.recFirst < 0 || h.recFirst >= h.recMax || h.recLast < 0 || h.recLast >= h.recMax)
        return fail("slot index out of range");
    if (h.recCount == 0) return h.recFirst == h.recLast ? true : fail("an empty ring with slots in use");
    // Each record takes at least one slot, so the count can never exceed the slots in use.
    if (h.recCount > UsedSlots()) return fail("more records than slots in use");
    // A range that does not wrap needs the file only up to recLast; a wrapped or full ring needs
    // all recMax slots. With recSize 64 and recMax 10, first 2 and last 5 need 16 + 5 * 64 = 336
    // bytes, while first 8 and last 3 need 16 + 640 = 656.
    const int64_t extent = h.recFirst < h.recLast ? h.recLast : h.recMax;
    if (fileLength < HEADER_SIZE + extent * h.recSize) return fail("the file ends inside the records");
    return true;
}

// Rounds up. With recSize 8, 7 bytes need 15 / 8 = 1 slot, 8 bytes need 16 / 8 = 2, and an empty
// record still takes 1.
size_t FileRecordQueue::SlotsFor(size_t bytes) const {
    const auto size = static_cast<size_t>(header_.recSize);
    return (bytes + 1 + size - 1) / size;  // the text and at least one zero
}

// recFirst equals recLast both when the ring is empty and when it is full; recCount tells the two
// apart. With recMax 10, first 8 and last 3 give (3 - 8 + 10) % 10 = 5, the slots 8, 9, 0, 1 and
// 2.
int FileRecordQueue::UsedSlots() const {
    if (header_.recCount == 0) return 0;
    const int d = (header_.recLast - header_.recFirst + header_.recMax) % header_.recMax;
    return d == 0 ? header_.recMax : d;
}

// Appends to `into`, so a record spanning several slots builds up in one buffer.
void FileRecordQueue::ReadSlot(int slot, std::string& into) {
    const size_t at = into.size();
    const auto size = static_cast<size_t>(header_.recSize);
    into.resize(at + size);
    const off_t offset = HEADER_SIZE + static_cast<off_t>(slot) * header_.recSize;
    size_t done = 0;
    // pread may return fewer bytes than asked for, so the loop continues from what it has; a
    // return of 0 means the end of the file.
    while (done < size) {
        const ssize_t n =
            ::pread(fd_, into.data() + at + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw Damaged("slot " + std::to_string(slot) + " lies past the end of the file");
        done += static_cast<size_t>(n);
    }
}

// One byte is enough to decide: record text holds no zero byte, so a slot filled with text ends in
// a non-zero byte, while the final slot of a record always ends in padding. For slot 2 of size 64
// that byte is at 16 + 3 * 64 - 1 = 207.
bool FileRecordQueue::SlotEnds(int slot) {
    char last = 1;
    const off_t offset = HEADER_SIZE + static_cast<off_t>(slot + 1) * header_.recSize - 1;
    if (::pread(fd_, &last, 1, offset) != 1)
        throw Damaged("slot " + std::to_string(slot) + " lies past the end of the file");
    return last == 0;
}

// `budget` counts the slots in use that are not yet walked and is shared by successive calls, so a
// broken chain cannot circle the ring forever or run into free slots.
int FileRecordQueue::ReadRecordAt(int slot, int& budget, std::string& text) {
    slotBuffer_.clear();
    int pos = slot;
    for (;;) {
        if (budget-- <= 0) throw Damaged("a record runs past the records held");
        const size_t lastStart = slotBuffer_.size();
        ReadSlot(pos, slotBuffer_);
        pos = Next(pos);
        if (slotBuffer_.back() != 0) continue;
        // The text ends at the first zero of the final slot. With recSize 8, an 8-byte text fills
        // one slot, the second is all zeros, and the search from 8 finds 8.
        const size_t end = slotBuffer_.find('\0', lastStart);
        // Earlier slots were accepted by their last byte alone, so a zero further inside them
        // shows up only here.
        if (std::memchr(slotBuffer_.data(), 0, lastStart) != nullptr)
            throw Damaged("a zero byte inside a record");
        text.assign(slotBuffer_, 0, end);
        return pos;
    }
}

// Reads without changing header_. nextFirst[i] receives the slot after record i, the value
// recFirst takes when records 0 to i are removed; the array needs room for min(count, recCount)
// entries.
std::vector<std::string> FileRecordQueue::Fetch(int count, int* nextFirst) {
    std::vector<std::string> out;
    int budget = UsedSlots();
    int pos = header_.recFirst;
    const int n = std::min<int>(count, header_.recCount);
    out.reserve(static_cast<size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i) {
        std::string text;
        pos = ReadRecordAt(pos, budget, text);
        out.push_back(std::move(text));
        if (nextFirst) nextFirst[i] = pos;
    }
    // Only a walk over all the records can prove that they use up exactly the slots between
    // recFirst and recLast, so a partial fetch skips this.
    if (n == header_.recCount && (budget != 0 || pos != header_.recLast))
        throw Damaged("slots in use after the last record");
    return out;
}

// Changes header_ in memory only; the caller must call SyncHeader afterwards. It finds the
// record's end by last bytes alone and does not read the text.
void FileRecordQueue::RemoveOne() {
    if (header_.recCount < 1) return;
    int budget = UsedSlots();
    int pos = header_.recFirst;
    for (;;) {
        if (budget-- <= 0) throw Damaged("a record runs past the records held");
        const bool ends = SlotEnds(pos);
        pos = Next(pos);
        if (ends) break;
    }
    header_.recFirst = static_cast<int16_t>(pos);
    --header_.recCount;
    if (header_.recCount == 0 && header_.recFirst != header_.recLast)
        throw Damaged("slots in use after the last record");
}

// The whole batch is dropped by one header write. An emptied ring restarts at slot 0.
void FileRecordQueue::RemoveOldest(int count) {
    for (int i = 0; i < count && header_.recCount > 0; ++i) RemoveOne();
    if (header_.recCount == 0) header_.recFirst = header_.recLast = 0;
    SyncHeader();
}

// The caller must have made sure that the record fits in recMax slots. Eviction then ends at the
// latest with an empty ring, where UsedSlots is 0.
void FileRecordQueue::Add(std::string_view record) {
    const int size = header_.recSize;
    const int slots = static_cast<int>(SlotsFor(record.size()));
    bool evicted = false;
    while (header_.recMax - UsedSlots() < slots) {
        RemoveOne();
        evicted = true;
    }
    if (evicted) {
        if (header_.recCount == 0) header_.recFirst = header_.recLast = 0;
        // The evicted records leave the header before their slots are overwritten.
        SyncHeader();
    }
    // The zero fill supplies both the terminator and the padding, and it overwrites whatever an
    // evicted record left in these slots.
    std::string bytes(static_cast<size_t>(slots) * static_cast<size_t>(size), '\0');
    std::memcpy(bytes.data(), record.data(), record.size());
    const int last = header_.recLast;
    // A record may wrap past the last slot and is then written in two runs. With recMax 10,
    // recLast 8 and 4 slots, 2 go to slots 8 and 9, 2 to slots 0 and 1, and recLast becomes 12 %
    // 10 = 2.
    const int firstRun = std::min(slots, header_.recMax - last);
    PWrite(bytes.data(), static_cast<size_t>(firstRun) * static_cast<size_t>(size),
           HEADER_SIZE + static_cast<int64_t>(last) * size);
    if (slots > firstRun)
        PWrite(bytes.data() + static_cast<size_t>(firstRun) * static_cast<size_t>(size),
               static_cast<size_t>(slots - firstRun) * static_cast<size_t>(size), HEADER_SIZE);
    header_.recLast = static_cast<int16_t>((last + slots) % header_.recMax);
    ++header_.recCount;
    SyncHeader();
}

void FileRecordQueue::PWrite(const void* data, size_t size, int64_t offset) {
    const char* p = static_cast<const char*>(data);
    // pwrite may write only part of the data, so the loop goes on with the rest; a return of 0 is
    // treated as a failure so that it cannot spin.
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw FileRecordError("FileRecordQueue: cannot write " + fileName_.filename().string() + ": " +
                                  std::strerror(errno));
        p += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
}

void FileRecordQueue::SyncHeader() {
    const auto bytes = header_.GetBytes();
    PWrite(bytes.data(), bytes.size(), 0);
}

// Keeps the geometry. If the process stops between the cut and the header write, the old header
// counts records that a 16-byte file cannot hold, and the next open clears it.
void FileRecordQueue::ClearLocked() {
    header_.recCount = header_.recFirst = header_.recLast = 0;
    if (::ftruncate(fd_, HEADER_SIZE) != 0)
        throw FileRecordError("FileRecordQueue: cannot cut " + fileName_.filename().string() + ": " +
                              std::strerror(errno));
    SyncHeader();
}

void FileRecordQueue::ClearDamaged(const std::string& why) {
    engine::LogError("temp_error FileRecordQueue: " + fileName_.filename().string() + " is damaged (" + why +
                     "); its records are cleared");
    ClearLocked();
}

void FileRecordQueue::RequireOpen(const char* operation) const {
    if (fd_ < 0) throw FileRecordError(std::string(operation) + ": file not open");
}

void FileRecordQueue::WriteRecord(std::string_view record) {
    std::lock_guard guard(lock_);
    RequireOpen("FileRecordQueue::WriteRecord");
    // Zero marks the end of a record on disk, so a text containing one could not be read back
    // whole.
    if (record.find('\0') != std::string_view::npos)
        throw FileRecordError("FileRecordQueue::WriteRecord: record holds a zero byte");
    // Checked before Add, because evicting everything would still not make enough room.
    if (SlotsFor(record.size()) > static_cast<size_t>(header_.recMax))
        throw FileRecordError("FileRecordQueue::WriteRecord: record too long");
    const RecHeader before = header_;
    try {
        Add(record);
    } catch (const Damaged& d) {
        // The ring is emptied and the same record is added again, so the new record survives
        // damage among the old ones.
        header_ = before;
        ClearDamaged(d.what());
        Add(record);
    } catch (...) {
        // A failed write leaves the ring as the disk has it.
        uint8_t bytes[HEADER_SIZE];
        // Add may already have written a header that drops evicted records, so `before` could
        // bring them back; it serves only when the disk cannot be read.
        header_ = ::pread(fd_, bytes, HEADER_SIZE, 0) == HEADER_SIZE ? RecHeader::FromBytes(bytes) : before;
        throw;
    }
}

std::vector<std::string> FileRecordQueue::FetchRecord(int count, bool remove) {
    std::lock_guard guard(lock_);
    RequireOpen("FileRecordQueue::FetchRecord");
    if (count < 1 || header_.recCount == 0) return {};
    try {
        std::vector<int> ends(static_cast<size_t>(std::min<int>(count, header_.recCount)));
        auto out = Fetch(count, ends.data());
        if (remove && !out.empty()) {
            // The records are already in memory, and moving recFirst past the last of them removes
            // them all in one header write.
            header_.recFirst = static_cast<int16_t>(ends[out.size() - 1]);
            header_.recCount = static_cast<int16_t>(header_.recCount - static_cast<int>(out.size()));
            if (header_.recCount == 0) header_.recFirst = header_.recLast = 0;
            SyncHeader();
        }
        return out;
    } catch (const Damaged& d) {
        ClearDamaged(d.what());
        return {};
    }
}

int FileRecordQueue::FetchAndRemove(int count,
                                    const std::function<int(const std::vector<std::string>&)>& use) {
    std::lock_guard guard(lock_);
    RequireOpen("FileRecordQueue::FetchRecord");
    if (count < 1 || header_.recCount == 0) return 0;
    std::vector<int> ends(static_cast<size_t>(std::min<int>(count, header_.recCount)));
    std::vector<std::string> out;
    try {
        out = Fetch(count, ends.data());
    } catch (const Damaged& d) {
        ClearDamaged(d.what());
        return 0;
    }
    // Out-of-range answers are clamped: with 3 records, -1 counts as 0 and 5 as 3. header_ is
    // still untouched here, so an exception from `use` leaves the ring as it was.
    const int taken = std::clamp(use(out), 0, static_cast<int>(out.size()));
    if (taken == 0) return 0;
    header_.recFirst = static_cast<int16_t>(ends[static_cast<size_t>(taken - 1)]);
    header_.recCount = static_cast<int16_t>(header_.recCount - taken);
    if (header_.recCount == 0) header_.recFirst = header_.recLast = 0;
    SyncHeader();
    return taken;
}

bool FileRecordQueue::RemoveFirstIf(const std::function<bool(std::string_view record)>& isIt) {
    // `use` is called only with at least one record, so front() has an element; on an empty ring
    // isIt is not called and the result is false.
    return FetchAndRemove(
               1, [&](const std::vector<std::string>& first) { return isIt(first.front()) ? 1 : 0; }) == 1;
}

bool FileRecordQueue::MoveFirstToEnd(const std::function<bool(std::string_view record)>& isIt) {
    std::lock_guard guard(lock_);
    RequireOpen("FileRecordQueue::FetchRecord");
    if (header_.recCount == 0) return false;
    std::string first;
    try {
        int budget = UsedSlots();
        ReadRecordAt(header_.recFirst, budget, first);
    } catch (const Damaged& d) {
        ClearDamaged(d.what());
        return false;
    }
    // Without enough free slots, Add would evict the oldest record itself, and RemoveOldest would
    // then drop a different one.
    if (!isIt(first) || header_.recMax - UsedSlots() < static_cast<int64_t>(SlotsFor(first.size())))
        return false;
    try {
        Add(first);
        RemoveOldest(1);
    } catch (const Damaged& d) {
        ClearDamaged(d.what());
    }
    return true;
}

void FileRecordQueue::RemoveRecord(int count) {
    std::lock_guard guard(lock_);
    RequireOpen("FileRecordQueue::RemoveRecord");
    try {
        RemoveOldest(count);
    } catch (const Damaged& d) {
        ClearDamaged(d.what());
    }
}

int FileRecordQueue::RecordCount() const {
    std::lock_guard guard(lock_);
    return header_.recCount;
}

void FileRecordQueue::ClearAll() {
    std::lock_guard guard(lock_);
    RequireOpen("FileRecordQueue::ClearAll");
    ClearLocked();
}

// Measured from the file length, which grows as slots are first written and shrinks only on a
// clear: 336 bytes at recSize 64 give 320 / 64 = 5.
int FileRecordQueue::Capacity() const {
    std::lock_guard guard(lock_);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size < HEADER_SIZE) return 0;
    return static_cast<int>((st.st_size - HEADER_SIZE) / header_.recSize);
}

void FileRecordQueue::RemoveFile() {
    std::lock_guard guard(lock_);
    if (fd_ >= 0) ::close(fd_);
    // Marks the queue as closed for RequireOpen and keeps the destructor from closing the
    // descriptor a second time.
    fd_ = -1;
    std::error_code ec;
    std::filesystem::remove(fileName_, ec);
}

RecHeader FileRecordQueue::Header() const {
    std::lock_guard guard(lock_);
    return header_;
}

}  // namespace sol
