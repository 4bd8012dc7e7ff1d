// FNV-1a, 64-bit.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvane::support {

inline constexpr std::uint64_t kFnv1aOffset = 0xcbf29ce484222325ULL;
inline constexpr std::uint64_t kFnv1aPrime = 0x100000001b3ULL;

// Passing an earlier result as `state` continues that hash over further bytes.
constexpr std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t state = kFnv1aOffset) {
  for (char c : bytes) {
    // The cast stops bytes above 127 from sign-extending into the upper bits.
    state ^= static_cast<unsigned char>(c);
    state *= kFnv1aPrime;
  }
  return state;
}

}  // namespace korvane::support
