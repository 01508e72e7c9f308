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

    // The persistent data folder, read on first call and cached.
    static std::string RootPersistentDataPath();
    // The app's internal files folder; on desktop the same data folder. Cached.
    static std::string InternalPersistentDataPath();

    // Forgets both cached paths (tests move the data folder).
    static void ResetForTests();
};

}  // namespace sol
