#pragma once
// Existence tests that know the app package, the MD5 text digest and new GUIDs.
#include <string>
#include <string_view>

namespace sol {

class KPUtils {
public:
    // True when the file exists, or when it lies in the package folder (package files count as
    // present: on the phone they cannot be tested on disk).
    static bool FileExists(const std::string& des);
    static bool IsStreamingAssetsFile(const std::string& path);
    // MD5 of the UTF-8 bytes as 32 lower-case hexadecimal digits.
    static std::string MD5EncryptString(std::string_view str);
    // A new random GUID in its 36-character lower-case hyphenated form.
    static std::string NewGuid();
    // The package folder as the existence tests compare it.
    static std::string StreamingAssetsPath();
};

}  // namespace sol
