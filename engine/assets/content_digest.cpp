/*
 * Computes the content hash of a bundle by feeding sorted, length-prefixed file records into one
 * SHA-256 context and writing half of the digest as hex.
 */
#include "engine/assets/content_digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <new>

namespace engine::assets {

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (ctx_ && EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) == 1) return;
    // The destructor does not run when a constructor throws, so the context is freed here; freeing
    // null is allowed.
    EVP_MD_CTX_free(ctx_);
    throw std::bad_alloc();
}

Sha256::~Sha256() { EVP_MD_CTX_free(ctx_); }

void Sha256::Update(const void* data, std::size_t size) { EVP_DigestUpdate(ctx_, data, size); }

// Ends the digest: the context is not set up again, so no Update may follow.
std::array<std::uint8_t, 32> Sha256::Finish() {
    std::array<std::uint8_t, 32> out{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx_, out.data(), &size);
    return out;
}

std::string ToHex(const std::uint8_t* data, std::size_t size) {
    static const char* kDigits = "0123456789abcdef";
    std::string s;
    s.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        s.push_back(kDigits[data[i] >> 4]);
        s.push_back(kDigits[data[i] & 15]);
    }
    return s;
}

std::string BundleContentHash(std::vector<DigestEntry> entries) {
    // Sorting makes the hash independent of the order in which the caller lists the files.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    Sha256 sha;
    for (const auto& e : entries) {
        sha.Update(e.name.data(), e.name.size());
        std::uint8_t sep = 0;
        sha.Update(&sep, 1);
        std::uint8_t len[8];
        // Shifting gives the same bytes on any host: a size of 300 becomes 44, 1 and six zeros.
        for (int i = 0; i < 8; ++i) len[i] = std::uint8_t(std::uint64_t(e.bytes.size()) >> (8 * i));
        sha.Update(len, 8);
        sha.Update(e.bytes.data(), e.bytes.size());
    }
    auto d = sha.Finish();
    // The first 16 of the 32 digest bytes give the 32 hex digits.
    return ToHex(d.data(), 16);
}

}  // namespace engine::assets
