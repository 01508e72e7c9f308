// Encrypts the plain key,value app configuration into the package asset, then reads it back to
// prove the asset decrypts to the same text.
//   config_encrypt <plain.csv> <asset.data> <pass phrase>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/app_cnf/kp_crypto_manager.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: config_encrypt <plain.csv> <asset.data> <pass phrase>\n");
        return 2;
    }
    const std::string plainPath = argv[1], assetPath = argv[2];
    // Binary mode keeps line endings intact, which the byte-for-byte comparison at the end relies
    // on.
    std::ifstream in(plainPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "config_encrypt: cannot read %s\n", plainPath.c_str());
        return 1;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string plain = buffer.str();
    // Without a line break find returns npos and the whole text is taken as the header.
    std::string header = plain.substr(0, plain.find('\n'));
    // The header may end in CR LF or start with a UTF-8 byte order mark. Both are removed from
    // this copy only, and plain keeps them.
    if (!header.empty() && header.back() == '\r') header.pop_back();
    if (header.rfind("\xEF\xBB\xBF", 0) == 0) header.erase(0, 3);
    if (header != "key,value") {
        std::fprintf(stderr, "config_encrypt: %s must start with the header \"key,value\"\n",
                     plainPath.c_str());
        return 1;
    }
    try {
        sol::KPCryptoManager crypto(argv[3]);
        std::error_code ec;
        // The error is dropped on purpose of the call: a bare file name has no parent folder to
        // create.
        std::filesystem::create_directories(std::filesystem::path(assetPath).parent_path(), ec);
        crypto.EncryptFile(plainPath, assetPath);
        std::ifstream check(assetPath, std::ios::binary);
        std::ostringstream written;
        written << check.rdbuf();
        // Compares the whole text as read back from disk, so success means the stored asset yields
        // exactly the source bytes.
        if (crypto.DecryptString(written.str()) != plain) {
            std::fprintf(stderr, "config_encrypt: %s does not decrypt to its source\n", assetPath.c_str());
            return 1;
        }
    } catch (const sol::KPCryptoError& e) {
        std::fprintf(stderr, "config_encrypt: %s\n", e.what());
        return 1;
    }
    return 0;
}
