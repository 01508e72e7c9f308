/*
 * Deletes and copies files and folders on disk and hands out the two data directories. The
 * deleting functions pass over what is absent and drop errors, CopyFile and CopyFolder throw, and
 * CopyFilesAtomically reports by its return value. Both directory paths live in one shared state
 * behind a mutex, filled on first use and kept until ResetForTests.
 */
#include "foundation/utils/kp_file_util.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/process_state.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"

namespace fs = std::filesystem;

namespace sol {
namespace {

// The mutex guards both cached paths. The root is optional, so even an empty answer counts as
// read; the second path uses the empty string for "not yet set".
struct FileUtilState {
    std::mutex mutex;
    std::optional<std::string> rootPersistentDataPath;
    std::string reliablePersistentDataPath;
};
FileUtilState& S() { return engine::ProcessState::Get<FileUtilState>(); }

}  // namespace

void KPFileUtil::DeleteFile(const std::string& path) {
    std::error_code ec;
    // The type test matters because fs::remove would also delete an empty directory.
    if (!path.empty() && fs::is_regular_file(path, ec)) fs::remove(path, ec);
}

void KPFileUtil::DeleteFolder(const std::string& folder) {
    std::error_code ec;
    if (!folder.empty() && fs::is_directory(folder, ec)) fs::remove_all(folder, ec);
}

bool KPFileUtil::CopyFilesAtomically(const std::string& sourceFolder, const std::string& destFolder,
                                     const std::string& last, std::string* failed) {
    std::error_code ec;
    std::vector<fs::path> files;
    // The list is complete before the first write, and `last` is held back here so that it can be
    // appended at the end.
    for (const auto& entry : fs::directory_iterator(sourceFolder, ec))
        if (entry.is_regular_file(ec) && entry.path().filename() != last) files.push_back(entry.path());
    if (fs::is_regular_file(fs::path(sourceFolder) / last, ec))
        files.push_back(fs::path(sourceFolder) / last);
    fs::create_directories(destFolder, ec);
    for (const auto& file : files) {
        const auto bytes = engine::platform::ReadFile(file);
        if (!bytes || !engine::platform::WriteFileAtomic(fs::path(destFolder) / file.filename(), *bytes)) {
            if (failed) *failed = file.filename().string();
            return false;
        }
    }
    return true;
}

void KPFileUtil::CopyFile(const std::string& sourceFilePath, const std::string& destFilePath) {
    std::error_code ec;
    if (!fs::is_regular_file(sourceFilePath, ec)) {
        throw std::runtime_error("sourceFilePath error: " + sourceFilePath);
    }
    fs::path dest(destFilePath);
    fs::path folder = dest.parent_path();
    // A bare name such as "a.txt" has no parent folder and "dir/" has no file name; both are
    // refused.
    if (folder.empty() || !dest.has_filename()) {
        throw std::runtime_error("destFilePath error: " + destFilePath);
    }
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) throw std::runtime_error("create directory fail: " + ec.message());
    }
    // Raises the file system's own error unchanged (fs::filesystem_error).
    fs::copy_file(sourceFilePath, dest, fs::copy_options::overwrite_existing);
}

void KPFileUtil::CopyFolder(const std::string& sourceFolder, const std::string& destFolder) {
    std::error_code ec;
    if (!fs::is_directory(sourceFolder, ec)) {
        throw std::runtime_error("sourceFolder not exists :" + sourceFolder);
    }
    if (!fs::is_directory(destFolder, ec)) {
        fs::create_directories(destFolder, ec);
        if (ec) throw std::runtime_error("CreateDirectory fail" + ec.message());
    }
    // Sub-folders are set aside and entered after this folder's own files are copied; the
    // recursive call creates the matching destination folder before filling it.
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(sourceFolder)) {
        if (entry.is_directory()) {
            folders.push_back(entry.path());
        } else if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), fs::path(destFolder) / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    for (const auto& sub : folders) {
        CopyFolder(sub.string(), (fs::path(destFolder) / sub.filename()).string());
    }
}

std::string KPFileUtil::RootPersistentDataPath() {
    std::lock_guard lock(S().mutex);
    if (!S().rootPersistentDataPath) S().rootPersistentDataPath = engine::platform::DataDir().string();
    return *S().rootPersistentDataPath;
}

// The lock is released before RootPersistentDataPath is called, because that takes the same
// non-recursive mutex; holding it across the call would deadlock.
std::string KPFileUtil::InternalPersistentDataPath() {
    {
        std::lock_guard lock(S().mutex);
        if (!S().reliablePersistentDataPath.empty()) return S().reliablePersistentDataPath;
    }
    // The phone asks its runtime for the files folder; the desktop has only the data folder.
    std::string path = RootPersistentDataPath();
    std::lock_guard lock(S().mutex);
    // Another thread may have stored the path between the two locks; its value is then kept.
    if (S().reliablePersistentDataPath.empty()) S().reliablePersistentDataPath = path;
    return S().reliablePersistentDataPath;
}

void KPFileUtil::ResetForTests() { engine::ProcessState::Reset<FileUtilState>(); }

}  // namespace sol
