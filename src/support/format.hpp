// Sentences with "{}" and "{:.N}" placeholders, written as the messages are written.
//
//   format("a lane width must be greater than zero, got {}", -1.5)
//   format("{:.6} m apart", 0.25)  -> "0.250000 m apart"
//
// "{}" of a double is the shortest round-trip decimal, with an exponent only far from 1 ("1e+308",
// support::message_number; a file's numbers go through support::shortest or its writer); "{:.N}"
// gives N decimals; integers print in decimal; texts and text() members as they are; "{{" is "{".
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace korvane::support {

class FormatArg {
 public:
  enum class Kind { Float, Signed, Unsigned, Text };

  FormatArg(double v) : kind_(Kind::Float), float_(v) {}
  FormatArg(float v) : kind_(Kind::Float), float_(v) {}
  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
  FormatArg(I v) {
    if constexpr (std::is_signed_v<I>) {
      kind_ = Kind::Signed;
      signed_ = v;
    } else {
      kind_ = Kind::Unsigned;
      unsigned_ = v;
    }
  }
  FormatArg(bool v) : kind_(Kind::Text), text_(v ? "true" : "false") {}
  FormatArg(char c) : kind_(Kind::Text), char_(c) { text_ = std::string_view(&char_, 1); }
  FormatArg(const char* s) : kind_(Kind::Text), text_(s) {}
  FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
  template <class T>
    requires requires(const T& t) {
      { t.text() } -> std::convertible_to<std::string_view>;
    }
  FormatArg(const T& t) : kind_(Kind::Text), text_(t.text()) {}

  // Copies hold a view of the source's character when they carry one.
  FormatArg(const FormatArg&) = delete;
  FormatArg& operator=(const FormatArg&) = delete;

  void append_to(std::string& out, int decimals) const;

 private:
  Kind kind_ = Kind::Text;
  double float_ = 0;
  std::int64_t signed_ = 0;
  std::uint64_t unsigned_ = 0;
  char char_ = 0;
  std::string_view text_;
};

std::string format_args(std::string_view pattern, std::span<const FormatArg* const> args);

template <class... A>
std::string format(std::string_view pattern, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return format_args(pattern, {});
  } else {
    const FormatArg converted[] = {FormatArg(args)...};
    const FormatArg* pointers[sizeof...(A)];
    for (std::size_t i = 0; i < sizeof...(A); ++i) pointers[i] = &converted[i];
    return format_args(pattern, pointers);
  }
}

}  // namespace korvane::support
