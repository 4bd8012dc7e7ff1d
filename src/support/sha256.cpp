// On OpenSSL's libcrypto; its headers stay in this file.
#include "support/sha256.hpp"

#include <openssl/evp.h>

#include "support/fault.hpp"

namespace korvane::support {

// Owns one OpenSSL digest context, started on construction and so ready for bytes at once. Copying
// is deleted because two States would free the same context.
struct Sha256::State {
  EVP_MD_CTX* context = nullptr;

  State() : context(EVP_MD_CTX_new()) {
    KORVANE_ASSERT(context != nullptr, "cannot make a SHA-256 context");
    start();
  }
  ~State() { EVP_MD_CTX_free(context); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  void start() {
    KORVANE_ASSERT(EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1,
                   "cannot start a SHA-256 digest");
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}
// The destructor and moves are defaulted here, where State is complete, because unique_ptr needs
// the full type to delete it.
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::string_view bytes) {
  KORVANE_ASSERT(state_ != nullptr, "update of a moved-from SHA-256 digest");
  // An empty view may carry a null data pointer, and no bytes leave the digest unchanged anyway.
  if (bytes.empty()) return;
  KORVANE_ASSERT(EVP_DigestUpdate(state_->context, bytes.data(), bytes.size()) == 1,
                 "cannot feed a SHA-256 digest");
}

Sha256Digest Sha256::finish() {
  KORVANE_ASSERT(state_ != nullptr, "finish of a moved-from SHA-256 digest");
  Sha256Digest digest{};
  unsigned int length = 0;
  KORVANE_ASSERT(EVP_DigestFinal_ex(state_->context, digest.data(), &length) == 1 &&
                     length == digest.size(),
                 "cannot finish a SHA-256 digest");
  // A finalised context takes no more data until it is initialised again; this restart lets the
  // same object hash another message.
  state_->start();
  return digest;
}

Sha256Digest sha256(std::string_view bytes) {
  Sha256 hash;
  hash.update(bytes);
  return hash.finish();
}

std::string sha256_text(const Sha256Digest& digest) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string text = "sha256:";
  text.reserve(text.size() + 2 * digest.size());
  for (const std::uint8_t byte : digest) {
    // The high four bits come first, so byte 0xba is written "ba".
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text;
}

}  // namespace korvane::support
