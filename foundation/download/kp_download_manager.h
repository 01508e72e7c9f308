#pragma once
// The framework's downloads: one component runs every transfer as a frame-stepped routine around
// a web request (engine/net). A download item says what is fetched and where it goes:
//   KPFileDownloader       the body into "<Des>.<GUID>.part", checked, then renamed over Des;
//   KPResumableDownloader  the body appended to "<Des>.<md5(Url)>.part", resumed by byte range;
//   KPTextureDownloader    a decoded image, its bytes written to Des.
// A destination is never written until its whole body arrived and passed its checks, so a kill at
// any moment leaves the old file or the new one. ".part" files of plain items that a killed run
// left behind are swept at start (SweepPartFiles).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/http.h"
#include "engine/render/texture.h"
#include "engine/routines/routine.h"
#include "engine/scene/component.h"
#include "foundation/lifecycle/multicast_action.h"

namespace sol {

enum class DownloaderState : int { Pending = 0, Ongoing = 1, Success = 2, Fail = 3 };

class KPDownloaderInterface;
class KPDownloadManager;
class KPIconManager;
using DownloaderPtr = std::shared_ptr<KPDownloaderInterface>;

// Handlers are called in the order they were added; a handler may add or remove handlers.
using SuccessCallbacks = MulticastAction<const DownloaderPtr&>;
using FailCallbacks = MulticastAction<const DownloaderPtr&, const std::string&>;
using ProgressCallbacks = MulticastAction<const DownloaderPtr&, int>;

class KPDownloaderInterface : public std::enable_shared_from_this<KPDownloaderInterface> {
public:
    virtual ~KPDownloaderInterface() = default;

    SuccessCallbacks successCallbacks;
    FailCallbacks failCallbacks;
    ProgressCallbacks downloadProgress;  // whole percent, once a frame while the transfer runs

    const std::string& Url() const { return url_; }
    const std::string& Des() const { return des_; }
    DownloaderState State() const { return state_; }
    void SetState(DownloaderState s) { state_ = s; }
    const std::string& ErrorMsg() const { return errorMsg_; }

    virtual void SetUrl(std::string url, std::string des);
    // Hands the item to the download manager, then marks it Ongoing.
    virtual void Start() = 0;
    void Stop();

protected:
    friend class KPDownloadManager;
    // Starts this item through the manager, or fails it at once when there is none.
    void HandTo(void (KPDownloadManager::*start)(const DownloaderPtr&));
    std::string url_, des_, errorMsg_;
    DownloaderState state_ = DownloaderState::Pending;
};

class KPFileDownloader : public KPDownloaderInterface {
public:
    int SessionTimeout = 300;    // seconds the whole request may take
    int NoResponseTimeout = 10;  // seconds without a byte before the transfer is aborted
    int Retries = 2;             // of failures of the network, stalls and 5xx answers
    double RetryDelaySeconds = 1;
    // Checked on the network thread once the body is whole and flushed, before it replaces Des
    // (a bundle's content hash, a table's digest). False fails the item; the temporary file goes.
    std::function<bool(const std::filesystem::path& file, std::string* why)> Verify;
    int64_t MaxBytes = 0;  // 0: the web layer's default

    void SetTimeoutSeconds(int sessionTimeout, int noResponseTimeout) {
        SessionTimeout = sessionTimeout;
        NoResponseTimeout = noResponseTimeout;
    }
    void Start() override;
    // The temporary file of this item (the plain item draws a new one per start).
    virtual std::string TempPath() const;
};

class KPResumableDownloader : public KPFileDownloader {
public:
    void Start() override;
    // "<Des>.<md5 of Url>.part": the same address and destination always resume the same file.
    std::string TempPath() const override;
};

class KPTextureDownloader : public KPDownloaderInterface {
public:
    engine::TexturePtr ImageTexture;
    // Also creates the folder of des.
    void SetUrl(std::string url, std::string des) override;
    void Start() override;
};

class KPDownloadManager : public engine::Component {
public:
    using TextureCallback = std::function<void(const std::string& path, engine::TexturePtr texture)>;

    // The component registered with SingletonObj, else the one made last.
    static KPDownloadManager* Instance();
    // Creates a "DownloaderManager" object that survives screen changes, with the component.
    static KPDownloadManager* Init();

    KPDownloadManager();
    ~KPDownloadManager() override;

    KPIconManager& IconManager() { return *iconManager_; }

    void StartFileDownload(const DownloaderPtr& item);
    void StartResumableFileDownload(const DownloaderPtr& item);
    void StartTextureDownload(const DownloaderPtr& item);
    void StopDownload(const DownloaderPtr& item);
    bool IsOngoing(const DownloaderPtr& item) const { return OngoingTable.count(item.get()) > 0; }
    int OngoingCount() const { return static_cast<int>(OngoingTable.size()); }

    // Decodes an image file (or fetches an http(s) address) over frames; answers (path, texture or
    // none) and puts a texture into the icon manager's cache.
    void LoadTextureFromFileSystem(KPIconManager* icons, const std::string& path, TextureCallback callback);

    // Deletes the "<name>.<GUID>.part" files under dir (what plain items of a killed run left);
    // resumable parts are kept for their next start. Returns how many went.
    static int SweepPartFiles(const std::filesystem::path& dir);

private:
    enum class Kind { File, Resumable, Texture };
    void StartItem(const DownloaderPtr& item, Kind kind);
    engine::Routine FileRoutine(DownloaderPtr item, bool resumable);
    engine::Routine TextureRoutine(DownloaderPtr item);
    engine::Routine FileTextureRoutine(KPIconManager* icons, std::string path, TextureCallback callback);
    static void Fail(const DownloaderPtr& item, const std::string& error);

    // Items from Start until their request ends or is stopped; the request is made a frame later.
    std::map<KPDownloaderInterface*, engine::net::RequestPtr> OngoingTable;
    std::unique_ptr<KPIconManager> iconManager_;
};

}  // namespace sol
