#pragma once
// File and folder helpers and the two data directories. The copy helpers throw
// std::runtime_error with a message naming what failed; a failed folder copy keeps what was
// copied before the failure.
#include <string>

namespace sol {

class KPFileUtil {
public:
    static void DeleteFile(const std::string& path);
    static void DeleteFolder(const std::string& folder);
    static void CopyFile(const std::string& sourceFilePath, const std::string& destFilePath);
    static void CopyFolder(const std::string& sourceFolder, const std::string& destFolder);
    // Copies the files of a folder (not its sub-folders) over those of another, each replaced
    // atomically, the file named `last` after all others: a kill leaves every file whole and
    // `last` old until the rest is new. False (with the file that failed) when one could not be
    // read or written; the files before it are copied.
    static bool CopyFilesAtomically(const std::string& sourceFolder, const std::string& destFolder,
                                    const std::string& last, std::string* failed = nullptr);

    // The persistent data folder, read on first call and cached.
    static std::string RootPersistentDataPath();
    // The app's internal files folder; on desktop the same data folder. Cached.
    static std::string InternalPersistentDataPath();

    // Forgets both cached paths (tests move the data folder).
    static void ResetForTests();
};

}  // namespace sol
