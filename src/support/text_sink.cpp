/*
 * Two sinks that write through a buffer and make room in overflow(): Sha256Sink empties its buffer
 * into the hash, StringSink enlarges its string.
 */
#include "support/text_sink.hpp"

#include <algorithm>
#include <utility>

namespace korvane::support {

void Sha256Sink::flush() {
  hash_.update(std::string_view(buffer_, static_cast<std::size_t>(next() - buffer_)));
  set_buffer(buffer_, buffer_ + sizeof buffer_);
}

void Sha256Sink::overflow(std::string_view run) {
  flush();
  // A run as large as the buffer is hashed directly; the flush before it keeps the bytes in order.
  if (run.size() >= sizeof buffer_) {
    hash_.update(run);
    return;
  }
  append(run);
}

StringSink::StringSink(std::string room) : text_(std::move(room)) {
  // The string's size is the room available, not the text written, until take() cuts it.
  text_.resize(text_.capacity());
  if (!text_.empty()) set_buffer(text_.data(), text_.data() + text_.size());
}

void StringSink::overflow(std::string_view run) {
  const std::size_t used = text_.empty() ? 0 : static_cast<std::size_t>(next() - text_.data());
  text_.resize(std::max({std::size_t{256}, 2 * text_.size(), used + run.size()}));
  // Resizing may move the string, so the buffer pointers are set afresh.
  set_buffer(text_.data() + used, text_.data() + text_.size());
  append(run);
}

std::string StringSink::take() {
  text_.resize(text_.empty() ? 0 : static_cast<std::size_t>(next() - text_.data()));
  set_buffer(nullptr, nullptr);
  return std::exchange(text_, std::string());
}

support::Sha256Digest Sha256Sink::finish() {
  flush();
  return hash_.finish();
}

}  // namespace korvane::support
