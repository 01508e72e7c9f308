#pragma once
// Where bundle files live, by one rule for the loader and the downloader. Folder, name and hash
// come from tables a server can replace, so each is made of plain parts ([a-z0-9_-], folders
// joined by "/") before it names a file, and a downloaded bundle's file resolves under
// <data>/bundles/ before anything is written or deleted there.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sol {

class BundlePaths {
public:
    // "<path>/<name>_<hash>" (just "<name>_<hash>" for an empty path), or none when a part is not
    // plain. Path and name are taken as given: the tables' readers lower-case them first.
    static std::optional<std::string> RelativeFile(std::string_view path, std::string_view name,
                                                   std::string_view hash);
    // The same from a downloader row's "<path>/<name>" and hash.
    static std::optional<std::string> RelativeFile(std::string_view pathAndName, std::string_view hash);

    // <data>/bundles: downloaded bundles.
    static std::filesystem::path PersistDir();
    // PersistDir() / relative, when it stays inside PersistDir() once resolved; none otherwise.
    static std::optional<std::filesystem::path> PersistFile(std::string_view relative);

    static bool IsPlainPart(std::string_view part);
};

}  // namespace sol
