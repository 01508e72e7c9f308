/*
 * Turns folder, name and hash texts into bundle file paths and refuses parts outside a small
 * character set. Both RelativeFile forms build the relative text from checked parts; PersistFile
 * checks such a text again, resolves it on disk and compares it with the resolved base folder. A
 * refusal comes back as an empty optional.
 */
#include "resources/bundle_paths.h"

#include <algorithm>

#include "engine/platform/paths.h"

namespace sol {
namespace {

// Every "/"-separated piece plain; empty text is an empty folder.
bool IsPlainFolder(std::string_view path) {
    if (path.empty()) return true;
    size_t start = 0;
    // A doubled, leading or trailing slash yields an empty part, which IsPlainPart refuses.
    for (;;) {
        size_t end = path.find('/', start);
        if (!BundlePaths::IsPlainPart(path.substr(start, end == std::string_view::npos ? end : end - start)))
            return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

}  // namespace

bool BundlePaths::IsPlainPart(std::string_view part) {
    if (part.empty()) return false;
    // The dot is outside the set, so "." and ".." are refused with it.
    for (char c : part) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> BundlePaths::RelativeFile(std::string_view path, std::string_view name,
                                                     std::string_view hash) {
    if (!IsPlainFolder(path) || !IsPlainPart(name) || !IsPlainPart(hash)) return std::nullopt;
    std::string out;
    if (!path.empty()) out.append(path).append("/");
    out.append(name).append("_").append(hash);
    return out;
}

std::optional<std::string> BundlePaths::RelativeFile(std::string_view pathAndName, std::string_view hash) {
    // "ui/cards/front" with hash "9f" splits into "ui/cards" and "front" and gives
    // "ui/cards/front_9f".
    size_t slash = pathAndName.rfind('/');
    if (slash == std::string_view::npos) return RelativeFile("", pathAndName, hash);
    return RelativeFile(pathAndName.substr(0, slash), pathAndName.substr(slash + 1), hash);
}

std::filesystem::path BundlePaths::PersistDir() { return engine::platform::DataDir() / "bundles"; }

std::optional<std::filesystem::path> BundlePaths::PersistFile(std::string_view relative) {
    std::filesystem::path rel(relative);
    if (relative.empty() || rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (!IsPlainPart(part.string())) return std::nullopt;
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist yet, as before a download.
    auto base = std::filesystem::weakly_canonical(PersistDir(), ec);
    if (ec) return std::nullopt;
    auto full = std::filesystem::weakly_canonical(base / rel, ec);
    if (ec) return std::nullopt;
    // Compared part by part, so "bundles2" does not pass for "bundles"; f at the end means the
    // path is the base folder itself.
    auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (b != base.end() || f == full.end()) return std::nullopt;
    return full;
}

}  // namespace sol
