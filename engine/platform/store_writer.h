#pragma once
// Writes the key-value store files off the main thread. A store that changes tells the writer;
// the writer waits a short batch delay, so the changes of one burst cost one write, and then
// writes every changed store atomically on its own thread. FlushAll writes at once on the
// caller's thread: at quit, at a move to the background, before a test re-reads a file.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace engine::platform {

// A store whose whole content is one file.
class PersistentStore {
public:
    virtual ~PersistentStore() = default;
    // Writes the file now when the store holds changes not yet written; false when that failed
    // (the changes are kept for the next try).
    virtual bool WriteIfDirty() = 0;
};

class StoreWriter {
public:
    // Changes reach the disk this long after the first change of a batch.
    static constexpr std::chrono::milliseconds kBatchDelay{500};

    // The process-wide writer; it lives until the process ends.
    static StoreWriter& Instance();

    void Register(PersistentStore* store);
    // Waits for a write of the store that is under way; the store is not touched afterwards.
    void Unregister(PersistentStore* store);
    // The store has new changes: it is written with the next batch.
    void NotifyChanged(PersistentStore* store);
    // Writes every store with changes now; false when any write failed.
    bool FlushAll();
    // Batches written by the worker so far (benchmarks and tests count them).
    long long BatchesWritten() const;

private:
    StoreWriter() = default;
    void Run();

    mutable std::mutex mutex_;
    // Held while a store is written, so Unregister never returns during its write.
    std::mutex writeMutex_;
    std::condition_variable wake_;
    std::set<PersistentStore*> stores_;
    std::set<PersistentStore*> pending_;
    std::chrono::steady_clock::time_point deadline_{};
    long long batches_ = 0;
    std::thread worker_;
};

}  // namespace engine::platform
