// Text signatures made from a parameter table: "lane_centerline($self, lane, step=1.0)".
// The binding layer puts one before every member's docstring, so a signature is written
// once, in its table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "module/bind/convert.hpp"
#include "module/bind/params.hpp"

namespace korvane::module::bind {

// How a default is shown: as Python writes the value ("2.0", "'town'" written with double
// quotes, "True", "None", "(0.0, 0.0)"; an empty list as the empty tuple "()").
std::string default_text(double value);
std::string default_text(std::uint64_t value);
std::string default_text(bool value);
std::string default_text(std::string_view value);
inline std::string default_text(NoneDefault) { return "None"; }
inline std::string default_text(EmptyDefault) { return "()"; }

// A point, a pair or a Tuple's default: its items in parentheses, one item with a comma.
template <class Items>
  requires requires { std::tuple_size<Items>::value; }
std::string default_text(const Items& items) {
  std::string out = "(";
  std::apply(
      [&](const auto&... item) {
        std::size_t i = 0;
        ((out += (i++ == 0 ? "" : ", ") + default_text(item)), ...);
      },
      items);
  return out + (std::tuple_size_v<Items> == 1 ? ",)" : ")");
}

// `first` is "$self" for a method, empty for a constructor, a module function or a static
// method.
template <const auto& Sig>
std::string text_signature(std::string_view first) {
  std::string out = Sig.name;
  out += '(';
  bool any = false;
  auto append = [&](std::string_view part) {
    if (any) out += ", ";
    out += part;
    any = true;
  };
  if (!first.empty()) append(first);
  std::apply(
      [&](const auto&... args) {
        auto one = [&](const auto& a) {
          using C = typename std::remove_cvref_t<decltype(a)>::Converter;
          if constexpr (RestConverter<C>) {
            append(std::string("*") + a.name);
          } else if constexpr (std::is_same_v<typename C::Default, NoDefault>) {
            append(a.name);
          } else {
            if (a.required) {
              append(a.name);
            } else {
              append(std::string(a.name) + "=" + default_text(a.fallback));
            }
          }
        };
        (one(args), ...);
        (void)one;
      },
      Sig.args);
  out += ')';
  return out;
}

}  // namespace korvane::module::bind
