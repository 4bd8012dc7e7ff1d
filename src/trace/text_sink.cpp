/*
 * Gathers text in buffer_ and passes it to the SHA-256 computation in the order it was appended.
 */
#include "trace/text_sink.hpp"

#include <cstring>

namespace korvane::trace {

void Sha256Sink::flush() {
  hash_.update(std::string_view(buffer_, used_));
  used_ = 0;
}

void Sha256Sink::append(std::string_view run) {
  if (run.empty()) return;
  if (run.size() > sizeof buffer_ - used_) {
    // Held bytes must reach the hash before a run that bypasses the buffer: with 500 held and 600
    // arriving, the 500 are hashed first.
    flush();
    if (run.size() >= sizeof buffer_) {
      hash_.update(run);
      return;
    }
  }
  std::memcpy(buffer_ + used_, run.data(), run.size());
  used_ += run.size();
}

void Sha256Sink::append(char c) {
  if (used_ == sizeof buffer_) flush();
  buffer_[used_++] = c;
}

support::Sha256Digest Sha256Sink::finish() {
  flush();
  return hash_.finish();
}

}  // namespace korvane::trace
