/*
 * Checks the SHA-256 digest against known values, both through the one-call sha256() and through a
 * Sha256 object fed in pieces. update() may be called any number of times before finish(), which
 * returns the digest and leaves the object ready for a new message. sha256_text() turns a digest
 * into the "sha256:" form compared here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "support/sha256.hpp"

using korvane::support::Sha256;
using korvane::support::sha256;
using korvane::support::sha256_text;

namespace {

// The same bytes as this Python, whose hashlib digests the table below holds:
//   def gen(n, seed):
//       x, out = seed, bytearray()
//       for _ in range(n):
//           x = (x * 6364136223846793005 + 1442695040888963407) % 2**64
//           out.append(x >> 56)
//       return bytes(out)
std::string generated(std::size_t n, std::uint64_t seed) {
  std::string out;
  out.reserve(n);
  std::uint64_t x = seed;
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps at 2^64, which is what the Python's "% 2**64" does.
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    out += static_cast<char>(x >> 56);
  }
  return out;
}

}  // namespace

TEST(Sha256, StandardVectors) {
  EXPECT_EQ(sha256_text(sha256("")),
            "sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_text(sha256("abc")),
            "sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256_text(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "sha256:248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// The sizes surround the 64-byte block. Padding needs one byte and an eight-byte length, so 55
// bytes still fit one block (55 + 1 + 8 = 64) and 56 need a second.
TEST(Sha256, AnySplitIntoChunksGivesPythonsDigest) {
  const struct {
    std::size_t size;
    std::uint64_t seed;
    const char* hex;
  } cases[] = {
      {1, 1, "acac86c0e609ca906f632b0e2dacccb2b77d22b0621f20ebece1a4835b93f6f0"},
      {55, 2, "5eae175b309608ba67d6d6253c4a49c7d044cd10adff4bdc9ccf07bbced31fc9"},
      {56, 3, "7907e4c07a676ed857e686c0c120d70938318e52cba0b52e67fe2687b35c60c9"},
      {63, 4, "bbc06b97ad5b9951ff3d7f887231410beb2141c899b2dc91c0ee220cc48dce1f"},
      {64, 5, "66daf54142d79bc5704a80b70fa6b7271281111583ab4aa10daed67b3cc3f015"},
      {65, 6, "02fb907f2d9316df8f7b378622cc32cf20122d7b446535ee8a652e3cb2221bc9"},
      {1000, 7, "42a9eb6ceb99e9ad047878386c5c244aae48b5740048a3e2999b326bbb7a0292"},
      {100003, 8, "9eed97121fc2ff8af00faa2084d5d5b2b9201709f5476fa652e080b320800b87"},
  };
  std::mt19937 random(2024);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string bytes = generated(c.size, c.seed);
    const std::string expected = std::string("sha256:") + c.hex;
    for (int split = 0; split < 5; ++split) {
      Sha256 hash;
      std::size_t pos = 0;
      while (pos < bytes.size()) {
        // A chunk may be empty, or span several blocks. substr shortens the last one, so pos may
        // pass the end, which only ends the loop.
        const std::size_t n = std::uniform_int_distribution<std::size_t>(0, 200)(random);
        hash.update(std::string_view(bytes).substr(pos, n));
        pos += n;
      }
      EXPECT_EQ(sha256_text(hash.finish()), expected);
    }
  }
}

// The second finish() must give the digest of an empty message, with nothing left over from "abc".
TEST(Sha256, FinishStartsOver) {
  Sha256 hash;
  hash.update("abc");
  (void)hash.finish();
  EXPECT_EQ(sha256_text(hash.finish()), sha256_text(sha256("")));
}
