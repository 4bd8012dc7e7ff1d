// Argument converters: one Python argument to one C++ value.
//
// A converter is a type with
//   using type = ...;                                  // what the method body receives
//   using Default = ...;                               // how a default is written in a table
//   static support::Result<type, PyError> convert(PyObject* argument);
//   static type from_default(const Default& fallback);   // absent when it has no default
//   static constexpr std::string_view annotation = "...";  // the Python type it takes, as
//                                                          // the type stubs write it
// (In a template's annotation "{}" stands for its converters' own, joined by ", "; a
// Record's is its class's name. tools/make_stubs.py reads them here.)
// A failed conversion keeps its own exception class and message; the binder adds the note
// "while processing '<parameter>'". A converter that refuses a value it understands says so
// with PyError::of_value, and the refusal names where it was met: the sequences and tuples
// it was inside put their indices in front and the binder the parameter ("points[1][2] is
// NaN, which is not a finite number").
//
//   Float        anything the interpreter converts to a float (int, float, __float__,
//                __index__); a str is the interpreter's TypeError          -> double
//   UInt64       a non-negative int (or __index__) up to 2**64 - 1; ValueError for a
//                negative or too large one, TypeError for a float, each naming
//                the argument                                              -> std::uint64_t
//   Bool         True or False only                                        -> bool
//   Str          a str                                                     -> std::string (UTF-8)
//   Point        a tuple of exactly three numbers                          -> Vec3
//   Pair         a tuple of exactly two numbers                            -> Vec2
//   PointOf<C>, PairOf<C>  the same, each number by C (Float for Point and Pair)
//   Tuple<C...>  a tuple of exactly sizeof...(C) items, each by its C; a default is a
//                Tuple<C...>::Default of the items' own defaults          -> std::tuple<C::type...>
//   List<C>      a list, a tuple or any collections.abc.Sequence, never a str
//                                                                          -> std::vector<C::type>
//   Texts        List<Str>, typed as a list or a tuple of str (to a type checker a str is
//                itself a sequence of str)                            -> std::vector<std::string>
//   Optional<C>  None (or the argument left out) or what C accepts         -> std::optional<C::type>
//   Rest<C>      the remaining positional arguments (`*paths`), each by C  -> std::vector<C::type>
//   Any          any object                                                -> Ref
//   Path         a str or an os.PathLike giving a str; bytes refused; encoded with the
//                file-system encoding                                      -> std::string
//   Record<&cls> an instance of a class of this module, its record copied under a shared
//                hold                                                      -> the record
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "module/bind/borrow.hpp"
#include "module/bind/error.hpp"
#include "module/bind/ref.hpp"
#include "module/bind/values.hpp"
#include "support/result.hpp"

namespace korvane::module::bind {

// How `None` and an empty list (shown as `()`) are written as defaults in a parameter table.
struct NoneDefault {};
inline constexpr NoneDefault none_default{};
struct EmptyDefault {};
inline constexpr EmptyDefault empty_default{};
// The default of a converter that has no default form.
struct NoDefault {};

template <class T>
using Converted = support::Result<T, PyError>;

// The name of an object's type as Python shows it: "float", "Path".
std::string_view short_type_name(PyObject* object);
// "'int' object is not an instance of 'str'"; "'None' is not an instance of 'str'".
PyError not_an_instance(PyObject* argument, std::string_view wanted);
// The refusal of a str given where a list is wanted.
PyError str_is_not_a_list();
// "expected tuple of length 3, but got tuple of length 2".
PyError wrong_tuple_length(Py_ssize_t wanted, Py_ssize_t got);

struct Float {
  static constexpr std::string_view annotation = "float";
  using type = double;
  using Default = double;
  static Converted<double> convert(PyObject* argument);
  static double from_default(double fallback) { return fallback; }
};

struct UInt64 {
  static constexpr std::string_view annotation = "int";
  using type = std::uint64_t;
  using Default = std::uint64_t;
  static Converted<std::uint64_t> convert(PyObject* argument);
  static std::uint64_t from_default(std::uint64_t fallback) { return fallback; }
};

struct Bool {
  static constexpr std::string_view annotation = "bool";
  using type = bool;
  using Default = bool;
  static Converted<bool> convert(PyObject* argument);
  static bool from_default(bool fallback) { return fallback; }
};

struct Str {
  static constexpr std::string_view annotation = "str";
  using type = std::string;
  using Default = std::string_view;
  static Converted<std::string> convert(PyObject* argument);
  static std::string from_default(std::string_view fallback) { return std::string(fallback); }
};

// A str that names a file or folder without being one to open here (a path written into a
// file): its bytes as the file system's encoding gives them, so that the surrogate escapes
// Python makes of bytes that are not UTF-8 stand for those bytes again.
struct FsStr {
  static constexpr std::string_view annotation = "str";
  using type = std::string;
  using Default = std::string_view;
  static Converted<std::string> convert(PyObject* argument);
  static std::string from_default(std::string_view fallback) { return std::string(fallback); }
};

// A tuple of exactly N numbers, each converted by C; a refusal of one says which.
template <std::size_t N, class C>
Converted<std::array<double, N>> number_tuple(PyObject* argument) {
  if (!PyTuple_Check(argument)) return support::fail(not_an_instance(argument, "tuple"));
  const Py_ssize_t size = PyTuple_GET_SIZE(argument);
  if (size != static_cast<Py_ssize_t>(N)) {
    return support::fail(wrong_tuple_length(static_cast<Py_ssize_t>(N), size));
  }
  std::array<double, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    auto value = C::convert(PyTuple_GET_ITEM(argument, static_cast<Py_ssize_t>(i)));
    if (!value) return support::fail(std::move(std::move(value).error().at_index(i)));
    out[i] = value.value();
  }
  return out;
}

template <class C>
struct PointOf {
  static constexpr std::string_view annotation = "tuple[float, float, float]";
  using type = Vec3;
  using Default = Vec3;
  static Converted<Vec3> convert(PyObject* argument) { return number_tuple<3, C>(argument); }
  static Vec3 from_default(const Vec3& fallback) { return fallback; }
};

template <class C>
struct PairOf {
  static constexpr std::string_view annotation = "tuple[float, float]";
  using type = Vec2;
  using Default = Vec2;
  static Converted<Vec2> convert(PyObject* argument) { return number_tuple<2, C>(argument); }
  static Vec2 from_default(const Vec2& fallback) { return fallback; }
};

using Point = PointOf<Float>;
using Pair = PairOf<Float>;

template <class... C>
struct Tuple {
  static constexpr std::string_view annotation = "tuple[{}]";
  using type = std::tuple<typename C::type...>;
  using Default = std::tuple<typename C::Default...>;
  static Converted<type> convert(PyObject* argument) {
    if (!PyTuple_Check(argument)) return support::fail(not_an_instance(argument, "tuple"));
    constexpr Py_ssize_t n = sizeof...(C);
    if (PyTuple_GET_SIZE(argument) != n) {
      return support::fail(wrong_tuple_length(n, PyTuple_GET_SIZE(argument)));
    }
    return convert_items(argument, std::index_sequence_for<C...>());
  }
  static type from_default(const Default& fallback) {
    return std::apply([](const auto&... items) { return type(C::from_default(items)...); },
                      fallback);
  }

 private:
  template <std::size_t... I>
  static Converted<type> convert_items(PyObject* argument, std::index_sequence<I...>) {
    std::tuple<std::optional<typename C::type>...> items;
    std::optional<PyError> error;
    auto one = [&](auto index, auto& slot) {
      using Item = std::tuple_element_t<decltype(index)::value, std::tuple<C...>>;
      auto value = Item::convert(PyTuple_GET_ITEM(argument, decltype(index)::value));
      if (!value) {
        error = std::move(value).error();
        error->at_index(decltype(index)::value);
        return false;
      }
      slot.emplace(std::move(value).value());
      return true;
    };
    if (!(one(std::integral_constant<std::size_t, I>(), std::get<I>(items)) && ...)) {
      return support::fail(std::move(*error));
    }
    return type(std::move(*std::get<I>(items))...);
  }
};

struct Any {
  static constexpr std::string_view annotation = "Any";
  using type = Ref;
  using Default = NoneDefault;
  static Converted<Ref> convert(PyObject* argument) { return Ref::borrow(argument); }
  static Ref from_default(NoneDefault) { return Ref::borrow(Py_None); }
};

struct Path {
  static constexpr std::string_view annotation = "str | PathLike[str]";
  using type = std::string;
  using Default = NoDefault;
  static Converted<std::string> convert(PyObject* argument);
};

// A path an export writes to, as Path, an empty one refused with ValueError: it names nothing
// to write.
struct OutPath {
  static constexpr std::string_view annotation = "str | PathLike[str]";
  using type = std::string;
  using Default = NoDefault;
  static Converted<std::string> convert(PyObject* argument);
};

// The items of a list argument, held while they are converted. Refuses a str and
// anything that is not a list, a tuple or a collections.abc.Sequence.
support::Result<std::vector<Ref>, PyError> sequence_items(PyObject* argument);

template <class C>
struct List {
  static constexpr std::string_view annotation = "Sequence[{}]";
  using type = std::vector<typename C::type>;
  using Default = EmptyDefault;
  static Converted<type> convert(PyObject* argument) {
    auto items = sequence_items(argument);
    if (!items) return support::fail(std::move(items).error());
    type out;
    out.reserve(items.value().size());
    for (std::size_t i = 0; i < items.value().size(); ++i) {
      auto value = C::convert(items.value()[i].get());
      if (!value) return support::fail(std::move(std::move(value).error().at_index(i)));
      out.push_back(std::move(value).value());
    }
    return out;
  }
  static type from_default(EmptyDefault) { return {}; }
};

// A list of texts (lane identifiers, light identifiers) as List<Str> takes it. Its annotation
// leaves out the other sequences List takes, since a type checker takes a str for a sequence
// of str, which the conversion refuses.
struct Texts : List<Str> {
  static constexpr std::string_view annotation = "list[str] | tuple[str, ...]";
};

template <class C>
struct Optional {
  static constexpr std::string_view annotation = "{} | None";
  using type = std::optional<typename C::type>;
  using Default = NoneDefault;
  static Converted<type> convert(PyObject* argument) {
    if (argument == Py_None) return type();
    auto value = C::convert(argument);
    if (!value) return support::fail(std::move(value).error());
    return type(std::move(value).value());
  }
  static type from_default(NoneDefault) { return type(); }
};

// The binder hands a Rest parameter the tuple of the remaining positional arguments.
template <class C>
struct Rest : List<C> {
  static constexpr std::string_view annotation = "{}";
  static constexpr bool is_rest = true;
};

template <auto& Cls>
struct Record {
  static constexpr std::string_view annotation = "{}";
  using Class = std::remove_cvref_t<decltype(Cls)>;
  using type = typename Class::Record;
  using Default = NoDefault;
  static Converted<type> convert(PyObject* argument) {
    auto type_object = Cls.type();
    if (!type_object) return support::fail(std::move(type_object).error());
    if (Py_TYPE(argument) != type_object.value()) {
      return support::fail(not_an_instance(argument, Cls.name()));
    }
    auto hold = Shared<type>::take(argument);
    if (!hold) return support::fail(std::move(hold).error());
    return type(*hold.value());
  }
};

}  // namespace korvane::module::bind
