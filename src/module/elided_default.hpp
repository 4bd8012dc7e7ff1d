// A parameter whose default its text signature shows as "...": a tuple or a negative number,
// which the interpreter's signature introspection cannot read back from the text.
#pragma once

#include <string_view>

namespace korvane::module {

template <class C>
struct Elided : C {
  static constexpr std::string_view shown_default = "...";
};

}  // namespace korvane::module
