/*
 * Makes GUIDs and MD5 digests as text and tests whether paths exist, with the package folder as a
 * special case.
 */
#include "foundation/utils/kp_utils.h"

#include <filesystem>
#include <system_error>

#include <openssl/evp.h>
#include <uuid/uuid.h>

#include "engine/platform/paths.h"

namespace sol {

std::string KPUtils::NewGuid() {
    uuid_t id;
    uuid_generate_random(id);
    // 36 characters and the closing zero.
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}

std::string KPUtils::StreamingAssetsPath() { return engine::platform::PackageDir().string(); }

bool KPUtils::IsStreamingAssetsFile(const std::string& path) {
    std::string root = StreamingAssetsPath();
    // An empty root is a prefix of any path and would make every file count as packaged, so it
    // matches nothing.
    return !root.empty() && path.compare(0, root.size(), root) == 0;
}

bool KPUtils::FileExists(const std::string& des) {
    std::error_code ec;
    return IsStreamingAssetsFile(des) || std::filesystem::is_regular_file(des, ec);
}

std::string KPUtils::MD5EncryptString(std::string_view str) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty string.
    if (EVP_Digest(str.data(), str.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: 0x3F becomes "3f".
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xF];
    }
    return out;
}

}  // namespace sol
