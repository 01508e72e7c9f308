#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::assets {

// SHA-256, kept here so the engine and the build tools hash bundles the same way without a
// crypto library.
class Sha256 {
 public:
  Sha256();
  void Update(const void* data, std::size_t size);
  std::array<std::uint8_t, 32> Finish();

 private:
  void Block(const std::uint8_t* p);
  std::uint32_t h_[8];
  std::uint8_t buf_[64];
  std::size_t bufLen_ = 0;
  std::uint64_t total_ = 0;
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
