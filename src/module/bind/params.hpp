// Parameter tables and the matching of a call's arguments to them.
//
//   constexpr auto kNew = bind::signature("Map",
//       bind::arg<bind::Optional<bind::Str>>("name", bind::none_default),
//       bind::arg<bind::Str>("projection", "local_cartesian"),
//       bind::arg<bind::Float>("sampling", 2.0));
//
// arg<C>(name) is required; arg<C>(name, fallback) takes `fallback` when left out. Every
// parameter is positional or keyword, except that those after a Rest<C> parameter
// (`*paths`) are keyword-only. Matching fails with the interpreter's own TypeErrors for
// too many positional arguments, an unexpected keyword, an argument given twice and a
// missing required argument.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <tuple>

#include "module/bind/error.hpp"
#include "module/bind/ref.hpp"
#include "support/result.hpp"

namespace korvane::module::bind {

template <class C>
concept RestConverter = requires { C::is_rest; };

template <class C>
struct Arg {
  using Converter = C;
  const char* name;
  bool required;
  typename C::Default fallback;
};

template <class C>
constexpr Arg<C> arg(const char* name) {
  return {name, true, typename C::Default{}};
}
template <class C>
constexpr Arg<C> arg(const char* name, typename C::Default fallback) {
  return {name, false, fallback};
}

struct ParamSpec {
  const char* name = nullptr;
  bool required = false;
  bool rest = false;
  bool keyword_only = false;
};

struct ParamTable {
  const char* function;  // the name in messages ("Map" for a constructor, "connect")
  std::span<const ParamSpec> params;
};

template <class... A>
struct Signature {
  static constexpr std::size_t size = sizeof...(A);
  const char* name;
  std::tuple<A...> args;
  std::array<ParamSpec, sizeof...(A)> specs;
  std::array<const char*, sizeof...(A)> names;

  constexpr ParamTable table() const { return {name, std::span<const ParamSpec>(specs)}; }
};

template <class... A>
constexpr Signature<A...> signature(const char* name, A... args) {
  Signature<A...> sig{name, std::tuple<A...>(args...), {}, {}};
  std::size_t i = 0;
  bool after_rest = false;
  auto one = [&](const auto& a) {
    using C = typename std::remove_cvref_t<decltype(a)>::Converter;
    const bool rest = RestConverter<C>;
    sig.specs[i] = ParamSpec{a.name, a.required && !rest, rest, after_rest};
    sig.names[i] = a.name;
    after_rest = after_rest || rest;
    ++i;
  };
  (one(args), ...);
  (void)one;
  return sig;
}

// A call's arguments, as the interpreter passes them: positional ones, then keyword
// ones either as a tuple of names whose values follow the positional ones (vectorcall)
// or as a dict.
struct CallArgs {
  PyObject* const* positional = nullptr;
  Py_ssize_t count = 0;
  PyObject* kwnames = nullptr;
  PyObject* kwargs = nullptr;
};

// Matches `call` to `table`: slots[i] is the argument of parameter i (borrowed), or null
// when it was left out; a Rest parameter's slot holds `rest`, a new tuple of the
// remaining positional arguments. `owner` is the class name shown before a method's name
// in messages, or null.
support::Result<void, PyError> match_arguments(const ParamTable& table, const char* owner,
                                               const CallArgs& call, PyObject** slots, Ref& rest);

}  // namespace korvane::module::bind
