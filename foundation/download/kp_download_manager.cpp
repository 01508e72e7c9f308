/*
 * Runs file, resumable and image downloads as coroutines stepped by frame around web requests. An
 * item's Start goes through HandTo to StartItem, which enters it in OngoingTable and launches a
 * routine. A frame later the routine sends the request, waits for it, brings the body to the
 * destination and calls the item's handlers. Routines and StopDownload share the table: an entry
 * missing before the request goes out tells the routine that its item was stopped. Images can also
 * be loaded without an item.
 */
#include "foundation/download/kp_download_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <exception>
#include <system_error>

#include "engine/platform/atomic_file.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/csv/kp_csv_util.h"
#include "foundation/download/kp_icon_manager.h"
#include "foundation/log/kp_log.h"
#include "foundation/singleton_obj.h"
#include "foundation/utils/kp_utils.h"

namespace sol {
namespace {

using engine::net::ErrorKind;

constexpr int kNetDomain = KPErrorDomain::KPErrorDomain_Network;
constexpr int kGameDomain = KPErrorDomain::HandledExeption;
constexpr int64_t kMaxImageBytes = int64_t{16} << 20;

KPDownloadManager* gLast = nullptr;

bool IsGuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

// On POSIX systems a rename is sure to survive a power cut only once the folder is synced. Errors
// are ignored here.
void SyncFolderOf(const std::filesystem::path& file) {
    int fd =
        ::open(file.has_parent_path() ? file.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A handler that throws must not end the routine that reports to everyone else.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        KPLog::LogFatal(kGameDomain, e.what());
    }
}

bool KeepsPart(ErrorKind kind) {
    // What the network cut short can continue; a refused or wrong body starts again.
    return kind == ErrorKind::Network || kind == ErrorKind::Stalled || kind == ErrorKind::Timeout ||
           kind == ErrorKind::Aborted || kind == ErrorKind::BadAnswer;
}

}  // namespace

// ---- items -------------------------------------------------------------------------------------

void KPDownloaderInterface::SetUrl(std::string url, std::string des) {
    url_ = std::move(url);
    des_ = std::move(des);
}

void KPDownloaderInterface::Stop() {
    if (auto* m = KPDownloadManager::Instance()) m->StopDownload(shared_from_this());
}

void KPDownloaderInterface::HandTo(void (KPDownloadManager::*start)(const DownloaderPtr&)) {
    auto self = shared_from_this();
    if (auto* m = KPDownloadManager::Instance()) {
        state_ = DownloaderState::Ongoing;
        (m->*start)(self);
        return;
    }
    KPLog::LogFatal(kNetDomain, "下载文件: no download manager");
    // State and message are in place before the handlers run, since they may read them. In this
    // branch the handlers run inside Start itself, not in a later frame.
    state_ = DownloaderState::Fail;
    errorMsg_ = "no download manager";
    failCallbacks.Invoke(self, errorMsg_);
}

void KPFileDownloader::Start() { HandTo(&KPDownloadManager::StartFileDownload); }

// Each call gives a new name, so a caller must keep the result. The part lies beside Des, which
// keeps the later rename within one folder.
std::string KPFileDownloader::TempPath() const { return Des() + "." + KPUtils::NewGuid() + ".part"; }

void KPResumableDownloader::Start() { HandTo(&KPDownloadManager::StartResumableFileDownload); }

std::string KPResumableDownloader::TempPath() const {
    return Des() + "." + KPCSVUtil::MD5EncryptString(Url()) + ".part";
}

void KPTextureDownloader::SetUrl(std::string url, std::string des) {
    std::filesystem::path folder = std::filesystem::path(des).parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    KPDownloaderInterface::SetUrl(std::move(url), std::move(des));
}

void KPTextureDownloader::Start() { HandTo(&KPDownloadManager::StartTextureDownload); }

// ---- manager -----------------------------------------------------------------------------------

KPDownloadManager* KPDownloadManager::Instance() {
    if (auto* registered = SingletonObj::GetIns<KPDownloadManager>()) return registered;
    return gLast;
}

KPDownloadManager* KPDownloadManager::Init() {
    engine::Node* holder = engine::Node::Create("DownloaderManager");
    engine::Scene::Instance().DontDestroyOnLoad(holder);
    return holder->AddComponent<KPDownloadManager>();
}

KPDownloadManager::KPDownloadManager() : iconManager_(std::make_unique<KPIconManager>()) { gLast = this; }

KPDownloadManager::~KPDownloadManager() {
    // Routines go first: once stopped they can't resume on a destroyed manager, and the aborts
    // below reach no fail handler.
    engine::Routines::StopAll(this);
    for (auto& [item, request] : OngoingTable)
        if (request) request->Abort();
    if (gLast == this) gLast = nullptr;
}

// An item still in the table is not started again. The routines erase the entry before they call
// handlers, so a handler may restart its own item.
void KPDownloadManager::StartItem(const DownloaderPtr& item, Kind kind) {
    if (!item || OngoingTable.count(item.get())) return;
    // Entered at once: a second start in the same frame must not run a second transfer into the
    // same temporary file.
    OngoingTable[item.get()] = nullptr;
    engine::Routine routine =
        kind == Kind::Texture ? TextureRoutine(item) : FileRoutine(item, kind == Kind::Resumable);
    engine::Routines::Start(this, std::move(routine));
}

void KPDownloadManager::StartFileDownload(const DownloaderPtr& item) { StartItem(item, Kind::File); }
void KPDownloadManager::StartResumableFileDownload(const DownloaderPtr& item) {
    StartItem(item, Kind::Resumable);
}
void KPDownloadManager::StartTextureDownload(const DownloaderPtr& item) { StartItem(item, Kind::Texture); }

// Leaves the item's state and handlers alone; the routine reports the failure when it next runs.
void KPDownloadManager::StopDownload(const DownloaderPtr& item) {
    auto it = item ? OngoingTable.find(item.get()) : OngoingTable.end();
    if (it == OngoingTable.end()) return;
    engine::net::RequestPtr request = it->second;
    OngoingTable.erase(it);
    // The routine sees the aborted request (or, before its request, the missing entry) and fails.
    if (request) request->Abort();
}

// Message and state are stored before the handlers run. A handler may start the item again, and
// setting Fail afterwards would overwrite the new Ongoing.
void KPDownloadManager::Fail(const DownloaderPtr& item, const std::string& error) {
    item->errorMsg_ = error;
    item->state_ = DownloaderState::Fail;
    Guarded([&] { item->failCallbacks.Invoke(item, error); });
}

// The item is taken by value: the coroutine's copy keeps it alive across the waits, and with it
// the raw pointer used as table key. It must be a KPFileDownloader, as the cast below is
// unchecked.
engine::Routine KPDownloadManager::FileRoutine(DownloaderPtr item, bool resumable) {
    co_await engine::NextFrame{};
    auto entry = OngoingTable.find(item.get());
    if (entry == OngoingTable.end()) {
        Fail(item, "aborted");
        co_return;
    }
    auto* file = static_cast<KPFileDownloader*>(item.get());
    // Asked for once: a plain item would draw another GUID on a second call, and the rename would
    // look for a file that was never written.
    const std::string temp = file->TempPath();
    engine::net::RequestOptions o;
    o.url = item->Url();
    o.file = temp;
    o.resume = resumable;
    o.timeoutSeconds = file->SessionTimeout;
    o.stallSeconds = file->NoResponseTimeout;
    o.retries = file->Retries;
    o.retryDelaySeconds = file->RetryDelaySeconds;
    o.verify = file->Verify;
    o.maxBytes = file->MaxBytes;
    engine::net::RequestPtr request = engine::net::Http::Send(std::move(o));
    // From here StopDownload can abort the transfer. The iterator is still valid because the
    // routine hasn't waited since the lookup.
    entry->second = request;
    while (!request->isDone()) {
        // Cut, not rounded: a progress of 0.426 gives 42.
        int percent = static_cast<int>(request->progress() * 100.0);
        Guarded([&] { item->downloadProgress.Invoke(item, percent); });
        co_await engine::NextFrame{};
    }
    // Compares the request too: after a stop and a new start, the entry belongs to the newer
    // routine and must stay.
    if (auto it = OngoingTable.find(item.get()); it != OngoingTable.end() && it->second == request)
        OngoingTable.erase(it);

    const engine::net::Response& r = request->response();
    std::error_code ec;
    if (!r.ok()) {
        if (r.error != ErrorKind::Aborted)
            KPLog::Log(FormatComposite("下载文件错误：{0} - {1}", {std::to_string(r.status), r.errorText}));
        // A plain item's part goes on every failure, since no later start would use its name. A
        // resumable one stays for the kinds in KeepsPart; after other kinds the next start begins
        // from zero.
        if (!resumable || !KeepsPart(r.error)) std::filesystem::remove(temp, ec);
        Fail(item, r.errorText.empty() ? engine::net::ErrorKindName(r.error) : r.errorText);
        co_return;
    }
    // One rename replaces the destination: a kill leaves the old file or the new one.
    std::filesystem::rename(temp, item->Des(), ec);
    if (ec) {
        KPLog::LogFatal(kNetDomain, "移动文件错误: " + ec.message());
        std::filesystem::remove(temp, ec);
        Fail(item, r.errorText);
        co_return;
    }
    SyncFolderOf(item->Des());
    item->state_ = DownloaderState::Success;
    Guarded([&] { item->successCallbacks.Invoke(item); });
}

// Unlike FileRoutine it holds the whole body in memory and reports no progress. The item must be a
// KPTextureDownloader.
engine::Routine KPDownloadManager::TextureRoutine(DownloaderPtr item) {
    co_await engine::NextFrame{};
    auto entry = OngoingTable.find(item.get());
    if (entry == OngoingTable.end()) {
        Fail(item, "aborted");
        co_return;
    }
    engine::net::RequestOptions o;
    o.url = item->Url();
    o.maxBytes = kMaxImageBytes;
    engine::net::RequestPtr request = engine::net::Http::Send(std::move(o));
    entry->second = request;
    auto answered = [request] { return request->isDone(); };
    co_await engine::WaitUntil(answered);
    if (auto it = OngoingTable.find(item.get()); it != OngoingTable.end() && it->second == request)
        OngoingTable.erase(it);

    const engine::net::Response& r = request->response();
    auto* texItem = static_cast<KPTextureDownloader*>(item.get());
    engine::TexturePtr texture;
    if (r.ok())
        texture =
            engine::Texture::FromEncoded(std::vector<uint8_t>(r.body.begin(), r.body.end()), item->Url());
    // Decoding comes before the write, so a body that is no image, such as an error page, never
    // replaces the file at Des.
    if (!texture) {
        Fail(item, r.ok() ? "no decodable image" : r.errorText);
        co_return;
    }
    if (!engine::platform::WriteFileAtomic(item->Des(), r.body)) {
        KPLog::LogFatal(kNetDomain, "文件写入错误: cannot write " +
                                        std::filesystem::path(item->Des()).filename().string());
        Fail(item, "cannot write the image");
        co_return;
    }
    // Must be set before the success handlers, which read the texture from the item; a download
    // queue drops it again after reporting.
    texItem->ImageTexture = texture;
    item->state_ = DownloaderState::Success;
    Guarded([&] { item->successCallbacks.Invoke(item); });
}

void KPDownloadManager::LoadTextureFromFileSystem(KPIconManager* icons, const std::string& path,
                                                  TextureCallback callback) {
    engine::Routines::Start(this, FileTextureRoutine(icons, path, std::move(callback)));
}

// These loads have no OngoingTable entry, so StopDownload can't reach them. The bare pointer icons
// must stay valid until the routine ends.
engine::Routine KPDownloadManager::FileTextureRoutine(KPIconManager* icons, std::string path,
                                                      TextureCallback callback) {
    co_await engine::NextFrame{};
    engine::TexturePtr texture;
    if (path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0) {
        engine::net::RequestOptions o;
        o.url = path;
        o.maxBytes = kMaxImageBytes;
        engine::net::RequestPtr request = engine::net::Http::Send(std::move(o));
        auto answered = [request] { return request->isDone(); };
        co_await engine::WaitUntil(answered);
        const auto& body = request->response().body;
        if (request->response().ok())
            texture = engine::Texture::FromEncoded(std::vector<uint8_t>(body.begin(), body.end()), path);
    } else {
        std::string file = path.rfind("file://", 0) == 0 ? path.substr(7) : path;
        if (auto bytes = engine::platform::ReadFile(file))
            texture = engine::Texture::FromEncoded(std::vector<uint8_t>(bytes->begin(), bytes->end()), path);
    }
    // The callback also runs on failure, with an empty texture. Only a decoded image is cached,
    // under the path as given, scheme included.
    if (callback) Guarded([&] { callback(path, texture); });
    if (texture && icons) icons->_AddTextureToCache(path, texture);
}

// Run it before plain downloads start under dir: the part of a live transfer has the same kind of
// name and would go too.
int KPDownloadManager::SweepPartFiles(const std::filesystem::path& dir) {
    int removed = 0;
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(
        dir, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        constexpr std::string_view kPart = ".part";
        // Five characters of ".part", a dot and 36 of the GUID make 42, so a name needs at least
        // 43. This also keeps the index below in range: the shortest stem has 38 characters, and
        // 38 - 37 is 1.
        if (name.size() <= kPart.size() + 37 ||
            name.compare(name.size() - kPart.size(), kPart.size(), kPart) != 0)
            continue;
        std::string stem = name.substr(0, name.size() - kPart.size());
        // A resumable part has the digest of its address in this place, so it fails the test and
        // is kept.
        if (stem[stem.size() - 37] != '.' || !IsGuid(std::string_view(stem).substr(stem.size() - 36)))
            continue;
        std::error_code rm;
        if (std::filesystem::remove(it->path(), rm)) ++removed;
    }
    if (removed > 0)
        KPLog::Log("removed " + std::to_string(removed) + " unfinished download file(s) of an earlier run");
    return removed;
}

}  // namespace sol
