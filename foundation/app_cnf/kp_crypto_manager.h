#pragma once
// AES-128-ECB with PKCS7 padding over whole buffers: the format of the shipped app
// configuration. The key is the 16 ASCII bytes of the build's pass phrase.
#include <stdexcept>
#include <string>
#include <string_view>

namespace sol {

class KPCryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KPCryptoManager {
public:
    static constexpr size_t KeyLength = 16;

    // Throws KPCryptoError unless the pass phrase is exactly 16 bytes.
    explicit KPCryptoManager(std::string_view passphrase);

    // All four throw KPCryptoError on a wrong key, a length that is not a multiple of 16 or bad
    // padding.
    std::string Decrypt(std::string_view encryptData) const;
    std::string Encrypt(std::string_view decryptData) const;
    std::string DecryptString(std::string_view encryptData) const { return Decrypt(encryptData); }
    std::string EncryptString(std::string_view decryptString) const { return Encrypt(decryptString); }
    // Whole file to whole file; the target is replaced atomically. Throws KPCryptoError, also
    // when a file cannot be read or written.
    void DecryptFile(const std::string& fromEncrptFilepath, const std::string& toDecrptFilepath) const;
    void EncryptFile(const std::string& fromDecrptFilepath, const std::string& toEncrptFilepath) const;

    // Base64 with the standard alphabet and padding. FromBase64 throws KPCryptoError on any other
    // character, a bad length or bad padding.
    static std::string ToBase64(std::string_view bytes);
    static std::string FromBase64(std::string_view text);
    // A 16-character ASCII text, the form every key of ours takes.
    static bool IsValidKey(std::string_view key);

private:
    std::string Run(std::string_view input, bool encrypt) const;

    std::string key_;
};

}  // namespace sol
