#pragma once
// Runs many download items with a limit on how many transfer at once, and reports each result
// and the end of the work. Items are matched by address: adding one that succeeded does nothing,
// adding one that failed puts the old item back at the head.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/download/kp_download_manager.h"

namespace sol {

enum class KPDownloadQueueState : int { Working = 0, Paused = 1 };

class KPDownloadQueue {
public:
    KPDownloadQueue();
    ~KPDownloadQueue();
    KPDownloadQueue(const KPDownloadQueue&) = delete;
    KPDownloadQueue& operator=(const KPDownloadQueue&) = delete;

    // Several handlers each (the icon cache attaches one pair per request).
    MulticastAction<KPDownloadQueue&, const DownloaderPtr&> oneItemSuccess;
    MulticastAction<KPDownloadQueue&, const DownloaderPtr&, const std::string&> oneItemFail;
    MulticastAction<KPDownloadQueue&, const std::vector<DownloaderPtr>&> queueFinished;

    KPDownloadQueueState State() const { return state_; }

    // A plain file item (300 s per request, 10 s without a byte).
    void Add(const std::string& url, const std::string& des);
    void Add(const DownloaderPtr& item);
    void Remove(const std::string& url);
    void Resume();
    // Stops every item of the working list; they wait, Pending, without a failure report.
    void Pause();
    void SetMaxConcurrent(int n) { _MaxConcurrentCount = n; }
    int MaxConcurrent() const { return _MaxConcurrentCount; }

    std::vector<DownloaderPtr> GetWorkingQueue() const { return _WorkingQueue; }
    std::vector<DownloaderPtr> GetFinishQueue() const { return _FinishedQueue; }

private:
    void _CheckToDownloadMore();
    void OnItemSuccess(const DownloaderPtr& item);
    void OnItemFail(const DownloaderPtr& item, const std::string& error);

    KPDownloadQueueState state_ = KPDownloadQueueState::Paused;
    int _MaxConcurrentCount = 2;
    std::vector<DownloaderPtr> _WorkingQueue;
    std::vector<DownloaderPtr> _FinishedQueue;
    // Items stopped by Pause: their failure is the pause, not a result.
    std::set<KPDownloaderInterface*> paused_;
    // Item handlers outlive the queue; they test this before touching it.
    std::shared_ptr<bool> alive_;
};

}  // namespace sol
