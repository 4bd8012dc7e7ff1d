// A Python str made straight from text as it is written, for the methods that return a whole
// document: the bytes go into the str's own buffer, which grows in place, so the text is never
// held twice. Text that is not ASCII from some byte on is kept aside from there and decoded
// from UTF-8 when the str is finished (only such a text is held twice, and only its tail).
//
//   bind::StrSink text;
//   write_document(text);                  // a support::TextSink
//   return std::move(text).finish();       // the str, or MemoryError
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "module/bind/ref.hpp"
#include "module/bind/values.hpp"
#include "support/text_sink.hpp"

namespace korvane::module::bind {

class StrSink final : public support::TextSink {
 public:
  StrSink() = default;
  StrSink(const StrSink&) = delete;
  StrSink& operator=(const StrSink&) = delete;

  PyResult finish() &&;

 private:
  void overflow(std::string_view run) override;
  // Room for `more` ASCII bytes; false when the interpreter has no memory for them.
  bool reserve(std::size_t more);

  Ref str_;                  // ASCII, `capacity_` characters long until finished
  std::size_t size_ = 0;     // of them written
  std::size_t capacity_ = 0;
  std::string rest_;         // from the first byte that is not ASCII on
  bool non_ascii_ = false;
  bool failed_ = false;      // no memory: what follows is dropped
};

}  // namespace korvane::module::bind
