#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct evp_md_ctx_st;

namespace engine::assets {

// SHA-256 through OpenSSL, so the engine and the build tools hash bundles the same way.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Update(const void* data, std::size_t size);
    std::array<std::uint8_t, 32> Finish();

private:
    ::evp_md_ctx_st* ctx_;
};

struct DigestEntry {
    std::string name;
    std::string_view bytes;
};

// The hash of a bundle: SHA-256 over its asset files taken in name order (name, NUL, 8-byte
// little-endian size, bytes), as 32 lower-case hex digits. The manifest is not part of it, so
// the hash can be written into the manifest and into the bundle's file name.
std::string BundleContentHash(std::vector<DigestEntry> entries);

std::string ToHex(const std::uint8_t* data, std::size_t size);

}  // namespace engine::assets
