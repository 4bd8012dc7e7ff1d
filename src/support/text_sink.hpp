// Where texts go as they are made: a string, straight into a SHA-256 computation, or a file
// (support/atomic_file.hpp). Appending cannot fail; a sink that can (a file) keeps its first
// failure and says so when it is finished.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "support/sha256.hpp"

namespace korvane::support {

// Appends go into the sink's buffer, when it has one with room, without a virtual call;
// the sink takes over only when the buffer is full or absent.
class TextSink {
 public:
  void append(std::string_view run) {
    if (run.size() <= static_cast<std::size_t>(end_ - next_)) {
      if (!run.empty()) std::memcpy(next_, run.data(), run.size());
      next_ += run.size();
      return;
    }
    overflow(run);
  }
  void append(char c) {
    if (next_ != end_) {
      *next_++ = c;
      return;
    }
    overflow(std::string_view(&c, 1));
  }

 protected:
  ~TextSink() = default;
  // Takes a run the buffer has no room for.
  virtual void overflow(std::string_view run) = 0;
  void set_buffer(char* begin, char* end) {
    next_ = begin;
    end_ = end;
  }
  char* next() const { return next_; }

 private:
  char* next_ = nullptr;
  char* end_ = nullptr;
};

// Keeps the text in a string that grows as it fills, appends going straight into its room.
class StringSink final : public TextSink {
 public:
  StringSink() = default;
  // Appends into `room`'s storage, its text dropped: a string taken before serves again.
  explicit StringSink(std::string room);
  StringSink(const StringSink&) = delete;
  StringSink& operator=(const StringSink&) = delete;
  // The text appended; the sink starts over.
  std::string take();

 private:
  void overflow(std::string_view run) override;

  std::string text_;  // its size is its room; what is used ends at next()
};

// Feeds the bytes to SHA-256 through a fixed buffer; memory does not grow with the text.
class Sha256Sink final : public TextSink {
 public:
  Sha256Sink() { set_buffer(buffer_, buffer_ + sizeof buffer_); }
  Sha256Sink(const Sha256Sink&) = delete;
  Sha256Sink& operator=(const Sha256Sink&) = delete;
  // The digest of everything appended; the sink starts over.
  support::Sha256Digest finish();

 private:
  void overflow(std::string_view run) override;
  void flush();

  support::Sha256 hash_;
  char buffer_[8192];
};

}  // namespace korvane::support
