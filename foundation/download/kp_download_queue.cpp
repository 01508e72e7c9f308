/*
 * Holds download items in a working and a finished list and starts Pending ones while fewer than
 * the limit are Ongoing. The handlers that Add attaches to an item lead back here; they report the
 * result, move the item to the finished list and call _CheckToDownloadMore, which starts the next.
 * A new queue is Paused and starts nothing before Resume. A failure caused by a pause puts the
 * item back to Pending instead of finishing it.
 */
#include "foundation/download/kp_download_queue.h"

#include <algorithm>

namespace sol {
namespace {

auto ByUrl(const std::string& url) {
    return [&url](const DownloaderPtr& item) { return item->Url() == url; };
}

}  // namespace

KPDownloadQueue::KPDownloadQueue() : alive_(std::make_shared<bool>(true)) {}

KPDownloadQueue::~KPDownloadQueue() { *alive_ = false; }

void KPDownloadQueue::Add(const std::string& url, const std::string& des) {
    auto item = std::make_shared<KPFileDownloader>();
    item->SetTimeoutSeconds(300, 10);
    item->SetUrl(url, des);
    Add(item);
}

void KPDownloadQueue::Add(const DownloaderPtr& item) {
    if (!item) return;
    auto finished = std::find_if(_FinishedQueue.begin(), _FinishedQueue.end(), ByUrl(item->Url()));
    if (finished != _FinishedQueue.end()) {
        if ((*finished)->State() != DownloaderState::Fail) return;
        // The old item returns with the handlers from its first Add, so none are attached again;
        // the item passed in is dropped.
        DownloaderPtr again = *finished;
        _FinishedQueue.erase(finished);
        again->SetState(DownloaderState::Pending);
        _WorkingQueue.insert(_WorkingQueue.begin(), again);
        return;  // starts at the next check
    }
    auto working = std::find_if(_WorkingQueue.begin(), _WorkingQueue.end(), ByUrl(item->Url()));
    if (working != _WorkingQueue.end()) {
        DownloaderPtr earlier = *working;
        _WorkingQueue.erase(working);
        _WorkingQueue.insert(_WorkingQueue.begin(), earlier);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    item->successCallbacks.Add([this, alive](const DownloaderPtr& done) {
        if (auto a = alive.lock(); a && *a) OnItemSuccess(done);
    });
    item->failCallbacks.Add([this, alive](const DownloaderPtr& failed, const std::string& error) {
        if (auto a = alive.lock(); a && *a) OnItemFail(failed, error);
    });
    _WorkingQueue.push_back(item);
    _CheckToDownloadMore();
}

void KPDownloadQueue::Remove(const std::string& url) {
    auto working = std::find_if(_WorkingQueue.begin(), _WorkingQueue.end(), ByUrl(url));
    if (working != _WorkingQueue.end()) {
        (*working)->failCallbacks.Clear();
        _WorkingQueue.erase(working);
        return;
    }
    auto finished = std::find_if(_FinishedQueue.begin(), _FinishedQueue.end(), ByUrl(url));
    if (finished != _FinishedQueue.end()) _FinishedQueue.erase(finished);
    _CheckToDownloadMore();
}

void KPDownloadQueue::Resume() {
    state_ = KPDownloadQueueState::Working;
    _CheckToDownloadMore();
}

void KPDownloadQueue::Pause() {
    state_ = KPDownloadQueueState::Paused;
    for (const auto& item : std::vector<DownloaderPtr>(_WorkingQueue)) {
        if (item->State() != DownloaderState::Ongoing) continue;
        // The abort comes back as a failure only once the item's routine runs again, perhaps after
        // a Resume. The mark lets OnItemFail still take it as a pause and keep the item.
        paused_.insert(item.get());
        item->Stop();
    }
}

void KPDownloadQueue::_CheckToDownloadMore() {
    if (state_ == KPDownloadQueueState::Paused) return;
    if (_WorkingQueue.empty()) {
        // Reached on every check with nothing left to do, so a Resume of an empty queue reports
        // the end too.
        queueFinished.Invoke(*this, _FinishedQueue);
        return;
    }
    int running = static_cast<int>(
        std::count_if(_WorkingQueue.begin(), _WorkingQueue.end(),
                      [](const DownloaderPtr& i) { return i->State() == DownloaderState::Ongoing; }));
    // Loops over a copy, because an item that fails inside Start changes _WorkingQueue meanwhile.
    // With a limit of 2, one item Ongoing and three Pending, one is started.
    for (const auto& item : std::vector<DownloaderPtr>(_WorkingQueue)) {
        if (running >= _MaxConcurrentCount) break;
        if (item->State() != DownloaderState::Pending) continue;
        ++running;
        item->Start();
    }
}

void KPDownloadQueue::OnItemSuccess(const DownloaderPtr& item) {
    oneItemSuccess.Invoke(*this, item);
    auto it = std::find(_WorkingQueue.begin(), _WorkingQueue.end(), item);
    if (it != _WorkingQueue.end()) _WorkingQueue.erase(it);
    _FinishedQueue.push_back(item);
    // The finished list keeps the item, which would hold the image in memory; handlers that want
    // it must take it during oneItemSuccess above.
    if (auto* texture = dynamic_cast<KPTextureDownloader*>(item.get())) texture->ImageTexture.reset();
    _CheckToDownloadMore();
}

void KPDownloadQueue::OnItemFail(const DownloaderPtr& item, const std::string& error) {
    bool byPause = paused_.erase(item.get()) > 0;
    if (byPause || state_ == KPDownloadQueueState::Paused) {
        item->SetState(DownloaderState::Pending);
    } else {
        oneItemFail.Invoke(*this, item, error);
        auto it = std::find(_WorkingQueue.begin(), _WorkingQueue.end(), item);
        if (it != _WorkingQueue.end()) _WorkingQueue.erase(it);
        _FinishedQueue.push_back(item);
    }
    _CheckToDownloadMore();
}

}  // namespace sol
