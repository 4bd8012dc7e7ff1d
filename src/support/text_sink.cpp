#include "support/text_sink.hpp"

namespace korvane::support {

void Sha256Sink::flush() {
  hash_.update(std::string_view(buffer_, static_cast<std::size_t>(next() - buffer_)));
  set_buffer(buffer_, buffer_ + sizeof buffer_);
}

void Sha256Sink::overflow(std::string_view run) {
  flush();
  if (run.size() >= sizeof buffer_) {
    hash_.update(run);
    return;
  }
  append(run);
}

support::Sha256Digest Sha256Sink::finish() {
  flush();
  return hash_.finish();
}

}  // namespace korvane::support
