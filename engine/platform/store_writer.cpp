#include "engine/platform/store_writer.h"

#include <vector>

#include "engine/core/process_state.h"

namespace engine::platform {

StoreWriter& StoreWriter::Instance() {
    // Never destroyed: stores held by other statics unregister during the process's exit.
    static StoreWriter* writer = new StoreWriter();
    // Each reset writes what is pending first, so no write lands after the stores (or their
    // folder) are gone.
    static const ProcessState::Kept kept("engine::platform::StoreWriter", [] { writer->FlushAll(); });
    return *writer;
}

void StoreWriter::Register(PersistentStore* store) {
    std::lock_guard lock(mutex_);
    stores_.insert(store);
}

void StoreWriter::Unregister(PersistentStore* store) {
    std::lock_guard write(writeMutex_);
    std::lock_guard lock(mutex_);
    stores_.erase(store);
    pending_.erase(store);
}

void StoreWriter::NotifyChanged(PersistentStore* store) {
    std::lock_guard lock(mutex_);
    if (!stores_.count(store)) return;
    if (pending_.empty()) deadline_ = std::chrono::steady_clock::now() + kBatchDelay;
    pending_.insert(store);
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    wake_.notify_one();
}

bool StoreWriter::FlushAll() {
    std::lock_guard write(writeMutex_);
    std::vector<PersistentStore*> stores;
    {
        std::lock_guard lock(mutex_);
        stores.assign(stores_.begin(), stores_.end());
        pending_.clear();
    }
    bool ok = true;
    for (PersistentStore* s : stores) ok = s->WriteIfDirty() && ok;
    return ok;
}

long long StoreWriter::BatchesWritten() const {
    std::lock_guard lock(mutex_);
    return batches_;
}

void StoreWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !pending_.empty(); });
        // The batch gathers changes until its deadline, unless a flush takes it first.
        wake_.wait_until(lock, deadline_, [this] { return pending_.empty(); });
        if (pending_.empty()) continue;
        lock.unlock();
        {
            std::lock_guard write(writeMutex_);
            std::vector<PersistentStore*> batch;
            {
                std::lock_guard again(mutex_);
                // Stores unregistered while waiting are gone from pending_ already.
                batch.assign(pending_.begin(), pending_.end());
                pending_.clear();
                ++batches_;
            }
            // A store that fails keeps its changes; its next change or a flush tries again.
            for (PersistentStore* s : batch) s->WriteIfDirty();
        }
        lock.lock();
    }
}

}  // namespace engine::platform
