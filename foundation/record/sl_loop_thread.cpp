#include "foundation/record/sl_loop_thread.h"

#include <chrono>
#include <future>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "foundation/log/kp_log.h"
#include "foundation/record/sl_utils.h"

namespace sol {

struct SLLoopThreadSlot {
    static SLLoopThread*& Get() {
        static SLLoopThread* instance = nullptr;  // never destroyed: a detached loop may outlive main
        return instance;
    }
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
};

SLLoopThread& SLLoopThread::Instance() {
    // The loop ends in each reset (and at quit), before the state its records reach goes.
    static const engine::ProcessState::Kept kept("sol::SLLoopThread", [] { SLLoopThread::ResetForTests(); });
    std::lock_guard lock(SLLoopThreadSlot::Mutex());
    auto*& instance = SLLoopThreadSlot::Get();
    if (!instance) instance = new SLLoopThread();
    return *instance;
}

void SLLoopThread::ResetForTests() {
    SLLoopThread* old = nullptr;
    {
        std::lock_guard lock(SLLoopThreadSlot::Mutex());
        std::swap(old, SLLoopThreadSlot::Get());
    }
    if (!old) return;
    // A thread that did not end in time still uses the object: it is left to it.
    if (old->Exit(std::chrono::seconds(5))) delete old;
}

bool SLLoopThread::Shutdown(std::chrono::milliseconds bound, std::chrono::milliseconds uploadBound) {
    if (_Uploader && IsRunning()) {
        _Uploader->StopStartingUploads();
        // The answer of an upload in flight is booked on the loop: it must still run then.
        Flush(bound);
        const auto until = std::chrono::steady_clock::now() + uploadBound;
        while (_Uploader->IsUploading() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (_Uploader->IsUploading())
            KPLog::Log("sumpline-an upload had no answer before the quit: its batch goes again next run");
    }
    return Exit(bound);
}

// The thread must be gone before the uploader and the kits it uses.
SLLoopThread::~SLLoopThread() { Exit(std::chrono::seconds(5)); }

void SLLoopThread::Init(const std::vector<std::shared_ptr<SLRecordKitBase>>& builtInKits) {
    if (IsRunning()) return;
    _Uploader = std::make_unique<SLRecordUploader>(uploadOptions_);
    _Uploader->Init();
    for (const auto& kit : builtInKits) AddKit(kit);
    Start();
    // What an earlier run left: its queued uploads and full batches still in the rings.
    Post("temp_error sumpline-Loop插入Upload执行出错:", [this] {
        CutPendingBatches(nullptr);
        UploadStep();
    });
}

bool SLLoopThread::AddKit(std::shared_ptr<SLRecordKitBase> kit) {
    if (!kit) return false;
    const std::string id = kit->Id();
    {
        std::lock_guard lock(kitMutex_);
        if (_KitDict.count(id)) {
            engine::LogError("temp_error SLLoopThread.AddKit: a kit is registered as " + id + " already");
            return false;
        }
    }
    if (!kit->IsInitialized()) kit->Init();
    {
        std::lock_guard lock(kitMutex_);
        if (!_KitDict.emplace(id, kit).second) {
            engine::LogError("temp_error SLLoopThread.AddKit: a kit is registered as " + id + " already");
            return false;
        }
    }
    if (IsRunning()) {
        Post("temp_error sumpline-Loop插入Upload执行出错:", [this, kit] {
            CutPendingBatches(kit);
            UploadStep();
        });
    }
    return true;
}

std::shared_ptr<SLRecordKitBase> SLLoopThread::FindKit(const std::string& id) const {
    std::lock_guard lock(kitMutex_);
    auto it = _KitDict.find(id);
    return it == _KitDict.end() ? nullptr : it->second;
}

void SLLoopThread::Post(const char* errorPrefix, std::function<void()> work) {
    auto handler = Handler();
    if (!handler) return;
    handler->Post([errorPrefix, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& e) {
            engine::LogError(std::string(errorPrefix) + e.what());
        } catch (...) {
            engine::LogError(std::string(errorPrefix) + "unknown exception");
        }
    });
}

void SLLoopThread::AddRecordMsg(const std::string& moduleName, nlohmann::ordered_json eDictionary) {
    auto handler = Handler();
    if (!handler) return;
    // One action: the record, then its upload step (one wake-up of the loop, not two).
    handler->Post([this, moduleName, record = std::move(eDictionary)] {
        try {
            _AddRecordMsg(moduleName, record);
        } catch (const std::exception& e) {
            engine::LogError(std::string("temp_error sumpline-Loop插入Record执行出错") + e.what());
        }
        try {
            UploadStep();
        } catch (const std::exception& e) {
            engine::LogError(std::string("temp_error sumpline-Loop插入Upload执行出错:") + e.what());
        }
    });
}

void SLLoopThread::UploadImmediately(const std::string& moduleName) {
    Post("temp_error sumpline-Loop UploadImmediately:",
         [this, moduleName] { _UploadImmediately(moduleName); });
    _AddUploadMsg();
}

bool SLLoopThread::Flush(std::chrono::milliseconds bound) {
    auto handler = Handler();
    if (!handler) return false;
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    handler->Post([done] { done->set_value(); });
    return future.wait_for(bound) == std::future_status::ready;
}

void SLLoopThread::_AddRecordMsg(const std::string& moduleName, const nlohmann::ordered_json& eDictionary) {
    auto kit = FindKit(moduleName);
    if (!kit) throw std::runtime_error(": no kit is registered as " + moduleName + "; the record is dropped");
    kit->AddRecord(SLUtils::Dump(eDictionary), [this](const std::string& kitId, const std::string& batch) {
        return QueueBatch(kitId, batch);
    });
}

void SLLoopThread::_UploadImmediately(const std::string& moduleName) {
    auto kit = FindKit(moduleName);
    if (!kit) throw std::runtime_error("no kit is registered as " + moduleName);
    kit->UploadImmediately(
        [this](const std::string& kitId, const std::string& batch) { return QueueBatch(kitId, batch); });
}

bool SLLoopThread::QueueBatch(const std::string& kitId, const std::string& batch) {
    return !batch.empty() && _Uploader && _Uploader->AddUploadItem(kitId, batch);
}

void SLLoopThread::_AddUploadMsg() {
    Post("temp_error sumpline-Loop插入Upload执行出错:", [this] { UploadStep(); });
}

void SLLoopThread::UploadStep() {
    if (!_Uploader) return;
    auto resolve = [this](const std::string& kitId) -> std::optional<SLEndpoint> {
        auto kit = FindKit(kitId);
        return kit ? kit->Endpoint() : std::nullopt;
    };
    _Uploader->TryUploadNextAsync(resolve, Handler(), [this](bool success, const std::string&) {
        if (success) {
            // The queue drained: a backlog the kits still hold goes next, one batch each.
            if (_Uploader->QueuedCount() == 0) CutPendingBatches(nullptr);
            _AddUploadMsg();
            return;
        }
        if (retryScheduled_) return;
        auto handler = Handler();
        if (!handler) return;
        retryScheduled_ = true;
        handler->PostDelayed(_Uploader->BackoffLeft(), [this] {
            retryScheduled_ = false;
            _AddUploadMsg();
        });
    });
}

void SLLoopThread::CutPendingBatches(const std::shared_ptr<SLRecordKitBase>& only) {
    std::vector<std::shared_ptr<SLRecordKitBase>> kits;
    if (only) {
        kits.push_back(only);
    } else {
        std::lock_guard lock(kitMutex_);
        for (const auto& [id, kit] : _KitDict) kits.push_back(kit);
    }
    auto queue = [this](const std::string& kitId, const std::string& batch) {
        return QueueBatch(kitId, batch);
    };
    for (const auto& kit : kits) kit->CutPendingBatch(queue);
}

}  // namespace sol
