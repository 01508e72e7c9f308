#pragma once
// A ring of fixed-size slots in one file, holding text records oldest first: the on-disk store of
// the record pipeline. A 16-byte header (little-endian int16 sign, recSize, recMax, recCount,
// recFirst, recLast and two reserved zeros) is followed by recMax slots of recSize bytes. A record
// is its UTF-8 bytes and at least one zero byte, padded to whole slots; a slot whose last byte is
// not zero continues in the next one. When the ring is full the oldest records make room.
//
// Crash safety: slots are written before the header, so a record whose header update never
// happened is not part of the ring; when a write evicts records, the header that drops them goes
// to disk before their slots are overwritten. A header that contradicts itself or the file, or a
// slot chain that runs past the records held, clears the file with one error line.
//
// Every operation holds the queue's lock for its whole work. The file is locked (flock) for the
// life of the object, so a second queue on the same file, in this process or another, fails to
// open instead of tearing the ring.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sol {

class FileRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecHeader {
    int16_t sign = 1;
    int16_t recSize = 0;
    int16_t recMax = 0;
    int16_t recCount = 0;
    int16_t recFirst = 0;
    int16_t recLast = 0;
    int16_t reserved1 = 0;
    int16_t reserved2 = 0;

    std::array<uint8_t, 16> GetBytes() const;
    static RecHeader FromBytes(const uint8_t* bytes);
    bool operator==(const RecHeader&) const = default;
};

class FileRecordQueue {
public:
    static constexpr int HEADER_SIZE = 16;

    // Opens (or creates) the file with this geometry. A stored header of another geometry empties
    // the file. Throws FileRecordError "Cannot open file: <name>" when it cannot be opened or is
    // held by another queue; recordSize and maxRecords must be 1 to 32767.
    FileRecordQueue(std::filesystem::path fileName, int recordSize, int maxRecords);
    ~FileRecordQueue();
    FileRecordQueue(const FileRecordQueue&) = delete;
    FileRecordQueue& operator=(const FileRecordQueue&) = delete;

    // Appends a record, evicting the fewest oldest records that make room. Throws
    // "FileRecordQueue::WriteRecord: record too long" (nothing changes) when it needs more than
    // recMax slots, and for a text holding a zero byte.
    void WriteRecord(std::string_view record);
    // Up to `count` records, oldest first; with `remove` they also leave the ring.
    std::vector<std::string> FetchRecord(int count, bool remove);
    // Removes the `count` oldest records (fewer when fewer are held).
    void RemoveRecord(int count);
    // In one holding of the lock: hands up to `count` oldest records to `use` and removes as many
    // of them as it returns (0 keeps them all). `use` may write to other queues, never this one.
    int FetchAndRemove(int count, const std::function<int(const std::vector<std::string>&)>& use);
    // Removes the oldest record when `isIt` says it is still the one expected; false otherwise.
    bool RemoveFirstIf(const std::function<bool(std::string_view record)>& isIt);
    // Moves the oldest record behind the newest when `isIt` says it is still the one expected and
    // the free slots hold it (nothing is evicted for it); false otherwise, nothing changed. A crash
    // in between leaves it in both places, never in none.
    bool MoveFirstToEnd(const std::function<bool(std::string_view record)>& isIt);
    int RecordCount() const;
    // Empties the ring and cuts the file to the header.
    void ClearAll();
    void RebuildFile() { ClearAll(); }
    // Slots the file spans so far.
    int Capacity() const;
    // Closes and deletes the file; later calls fail as "file not open".
    void RemoveFile();

    RecHeader Header() const;
    const std::filesystem::path& FileName() const { return fileName_; }

private:
    struct Damaged : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    void InitFile();
    bool HeaderIsSound(int64_t fileLength, std::string* why) const;
    int UsedSlots() const;
    size_t SlotsFor(size_t bytes) const;
    int Next(int slot) const { return slot + 1 == header_.recMax ? 0 : slot + 1; }
    void ReadSlot(int slot, std::string& into);
    bool SlotEnds(int slot);
    // Reads the record that starts at `slot`; returns the slot after it. Throws Damaged.
    int ReadRecordAt(int slot, int& budget, std::string& text);
    std::vector<std::string> Fetch(int count, int* nextFirst);
    void RemoveOne();
    void RemoveOldest(int count);
    void Add(std::string_view record);
    void SyncHeader();
    void PWrite(const void* data, size_t size, int64_t offset);
    void ClearLocked();
    void ClearDamaged(const std::string& why);
    void RequireOpen(const char* operation) const;

    std::filesystem::path fileName_;
    int fd_ = -1;
    RecHeader header_;
    mutable std::mutex lock_;
    std::string slotBuffer_;
};

}  // namespace sol
