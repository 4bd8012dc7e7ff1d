// SHA-256 (FIPS 180-4), streaming, and the digest text "sha256:" + 64 lower-case hex digits.
//
//   Sha256 hash;
//   hash.update("ab");
//   hash.update("c");
//   sha256_text(hash.finish())  -> "sha256:ba7816bf...f20015ad"
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace korvane::support {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;

  void update(std::string_view bytes);
  // The digest of every byte fed since construction or the last finish; starts over.
  Sha256Digest finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

Sha256Digest sha256(std::string_view bytes);

// "sha256:" and the digest's 32 bytes as 64 lower-case hex digits.
std::string sha256_text(const Sha256Digest& digest);

}  // namespace korvane::support
