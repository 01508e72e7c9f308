#include "foundation/app_cnf/kp_crypto_manager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <openssl/evp.h>

namespace sol {
namespace {

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw KPCryptoError("cannot read " + path);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Kept free of the engine so the build-time encryption tool can compile this file alone.
void WriteWholeAtomic(const std::string& path, const std::string& bytes) {
    std::filesystem::path target(path);
    std::filesystem::path temp = target;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw KPCryptoError("cannot write " + temp.string());
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) throw KPCryptoError("cannot write " + temp.string());
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) throw KPCryptoError("cannot replace " + path + ": " + ec.message());
}

}  // namespace

KPCryptoManager::KPCryptoManager(std::string_view passphrase) : key_(passphrase) {
    if (key_.size() != KeyLength) {
        throw KPCryptoError("the configuration pass phrase must be 16 bytes, got " +
                            std::to_string(key_.size()));
    }
}

std::string KPCryptoManager::Run(std::string_view input, bool encrypt) const {
    if (!encrypt && input.size() % 16 != 0) {
        throw KPCryptoError("cipher text length " + std::to_string(input.size()) +
                            " is not a multiple of 16");
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw KPCryptoError("cannot create a cipher context");
    auto key = reinterpret_cast<const unsigned char*>(key_.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) != 1) {
        throw KPCryptoError("cannot set up AES-128-ECB");
    }
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    std::string out(input.size() + 16, '\0');
    int written = 0, tail = 0;
    auto outBytes = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1) {
        throw KPCryptoError(encrypt ? "encryption failed" : "decryption failed");
    }
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &tail) != 1) {
        throw KPCryptoError(encrypt ? "encryption failed" : "decryption failed: wrong key or bad padding");
    }
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

std::string KPCryptoManager::Decrypt(std::string_view encryptData) const { return Run(encryptData, false); }
std::string KPCryptoManager::Encrypt(std::string_view decryptData) const { return Run(decryptData, true); }

std::string KPCryptoManager::ToBase64(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(std::max(0, n)));
    return out;
}

std::string KPCryptoManager::FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) throw KPCryptoError("Base64 text length is not a multiple of 4");
    size_t pad = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '+' || c == '/';
        if (c == '=' && i + 2 >= text.size()) {
            ++pad;
        } else if (!plain || pad > 0) {
            throw KPCryptoError("not Base64 text");
        }
    }
    if (text.empty()) return {};
    std::string out(text.size() / 4 * 3, '\0');
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) throw KPCryptoError("not Base64 text");
    out.resize(static_cast<size_t>(n) - pad);  // EVP_DecodeBlock counts the padding as bytes
    return out;
}

bool KPCryptoManager::IsValidKey(std::string_view key) {
    if (key.size() != KeyLength) return false;
    for (char c : key)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
    return true;
}

void KPCryptoManager::DecryptFile(const std::string& fromEncrptFilepath,
                                  const std::string& toDecrptFilepath) const {
    WriteWholeAtomic(toDecrptFilepath, Decrypt(ReadWhole(fromEncrptFilepath)));
}

void KPCryptoManager::EncryptFile(const std::string& fromDecrptFilepath,
                                  const std::string& toEncrptFilepath) const {
    WriteWholeAtomic(toEncrptFilepath, Encrypt(ReadWhole(fromDecrptFilepath)));
}

}  // namespace sol
