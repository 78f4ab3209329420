// SHA-256 of a byte stream (FIPS 180-4), fed in pieces, for fingerprints of long outputs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fixture {

class Sha256 {
 public:
  Sha256();
  void Update(std::string_view bytes);
  // The digest as 64 lowercase hex digits; the object is spent afterwards.
  std::string HexDigest();

 private:
  void Block(const unsigned char* p);
  std::array<std::uint32_t, 8> h_;
  std::array<unsigned char, 64> buf_{};
  std::size_t used_ = 0;
  std::uint64_t bytes_ = 0;
};

}  // namespace fixture
