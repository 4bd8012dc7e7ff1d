// Conversions from the system's values to Python objects.
//
// Every result is made afresh at each call and refers to nothing in the map. Each helper
// returns a PyResult: the new object, or the interpreter's error (MemoryError when it
// runs out of memory) as a PyError, so a failure deep in a nested result unwinds to the
// method's caller instead of ending the process.
//
//   return bind::to_python(road_ids);                      // vector<RoadId> -> list of str
//   return bind::tuple(station, word);                     // (float, str)
//   return bind::list(parts, [](const Part& p) { return bind::to_python(p.id); });
//   bind::Dict d;
//   d.set("material", word).set("lighting", true).set("outline", points);
//   return std::move(d).result();                          // keys in the order set
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "module/bind/error.hpp"
#include "module/bind/ref.hpp"
#include "support/fault.hpp"
#include "support/result.hpp"

namespace korvane::module::bind {

using PyResult = support::Result<Ref, PyError>;

// A point (x, y, z) and a pair as the converters give them and to_python takes them.
using Vec3 = std::array<double, 3>;
using Vec2 = std::array<double, 2>;

// Turns a new reference from an API call into a PyResult (null: the pending error).
PyResult checked(PyObject* made);

PyResult none();
PyResult to_python(std::string_view text);
inline PyResult to_python(const std::string& text) { return to_python(std::string_view(text)); }
inline PyResult to_python(const char* text) { return to_python(std::string_view(text)); }
PyResult to_python(double value);
PyResult to_python(bool value);
PyResult to_unsigned(std::uint64_t value);
PyResult to_signed(std::int64_t value);
// An object already made, or a nested result (whose failure is passed on): passed through.
inline PyResult to_python(Ref object) { return object; }
inline PyResult to_python(PyResult made) { return made; }

template <std::unsigned_integral U>
  requires(!std::same_as<U, bool>)
PyResult to_python(U value) {
  return to_unsigned(value);
}
template <std::signed_integral I>
PyResult to_python(I value) {
  return to_signed(value);
}

// Identifiers: their full text.
template <class T>
  requires requires(const T& t) {
    { t.text() } -> std::convertible_to<std::string_view>;
  }
PyResult to_python(const T& id) {
  return to_python(std::string_view(id.text()));
}

template <class T>
PyResult to_python(const std::optional<T>& value);
template <class T>
PyResult to_python(const std::vector<T>& items);
template <class T, std::size_t N>
PyResult to_python(const std::array<T, N>& items);
template <class A, class B>
PyResult to_python(const std::pair<A, B>& pair);
template <class... T>
PyResult to_python(const std::tuple<T...>& items);

// A tuple of the converted values, each converted first, in order.
template <class... T>
PyResult tuple(T&&... values);

// A list of exactly `count` items made by `make(i)` for i in [0, count).
template <class Make>
PyResult list_of(std::size_t count, Make&& make) {
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(count)));
  if (!list) return support::fail(PyError::fetch());
  std::size_t stored = 0;
  for (std::size_t i = 0; i < count; ++i) {
    PyResult item = make(i);
    if (!item) return item;
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), std::move(item).value().release());
    ++stored;
  }
  KORVANE_ASSERT(stored == count, "a result list was not filled to its announced length");
  return list;
}

// A list with one item per element of `items`, made by `make(element)`.
template <class Range, class Make>
PyResult list(const Range& items, Make&& make) {
  auto it = std::begin(items);
  return list_of(static_cast<std::size_t>(std::size(items)), [&](std::size_t) {
    PyResult item = make(*it);
    ++it;
    return item;
  });
}

// A dict filled in order; the first failure is kept and returned by result().
class Dict {
 public:
  Dict();
  template <class V>
  Dict& set(std::string_view key, V&& value) {
    if (!error_) {
      PyResult made = to_python(std::forward<V>(value));
      if (made) {
        set_item(key, std::move(made).value());
      } else {
        error_ = std::move(made).error();
      }
    }
    return *this;
  }
  PyResult result() &&;

 private:
  void set_item(std::string_view key, Ref value);
  Ref dict_;
  std::optional<PyError> error_;
};

// ---- templates -------------------------------------------------------------------------

template <class T>
PyResult to_python(const std::optional<T>& value) {
  if (!value) return none();
  return to_python(*value);
}

template <class T>
PyResult to_python(const std::vector<T>& items) {
  return list(items, [](const T& item) { return to_python(item); });
}

template <class... T>
PyResult tuple(T&&... values) {
  constexpr std::size_t n = sizeof...(T);
  std::array<Ref, n> made;
  std::optional<PyError> error;
  std::size_t i = 0;
  auto convert = [&](auto&& value) {
    if (error) return;
    PyResult item = to_python(std::forward<decltype(value)>(value));
    if (item) {
      made[i++] = std::move(item).value();
    } else {
      error = std::move(item).error();
    }
  };
  (convert(std::forward<T>(values)), ...);
  if (error) return support::fail(std::move(*error));
  Ref result = Ref::steal(PyTuple_New(static_cast<Py_ssize_t>(n)));
  if (!result) return support::fail(PyError::fetch());
  for (std::size_t k = 0; k < n; ++k) {
    PyTuple_SET_ITEM(result.get(), static_cast<Py_ssize_t>(k), made[k].release());
  }
  return result;
}

template <class T, std::size_t N>
PyResult to_python(const std::array<T, N>& items) {
  return std::apply([](const auto&... item) { return tuple(item...); }, items);
}

template <class A, class B>
PyResult to_python(const std::pair<A, B>& pair) {
  return tuple(pair.first, pair.second);
}

template <class... T>
PyResult to_python(const std::tuple<T...>& items) {
  return std::apply([](const auto&... item) { return tuple(item...); }, items);
}

}  // namespace korvane::module::bind
