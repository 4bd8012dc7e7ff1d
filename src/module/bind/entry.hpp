// Entry functions: how the interpreter reaches constructors, methods, module functions,
// reprs and getters. Each member gets an entry function of its own, instantiated from
// these templates; each passes its body to the trampoline, which catches every C++
// exception and raises the body's PyError.
#pragma once

#include <new>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "module/bind/borrow.hpp"
#include "module/bind/class.hpp"
#include "module/bind/convert.hpp"
#include "module/bind/error.hpp"
#include "module/bind/params.hpp"
#include "module/bind/receiver.hpp"
#include "module/bind/signature_text.hpp"
#include "module/bind/trampoline.hpp"
#include "module/bind/values.hpp"
#include "support/format.hpp"

namespace korvane::module::bind {

namespace detail {

// What a method body's first parameter says: the record it takes, how it holds it, and
// whether a Receiver (bind/receiver.hpp) makes the parameter from the record.
template <class First, bool = HasReceiver<First>>
struct SelfFrom {
  using Record = std::remove_cvref_t<First>;
  static constexpr bool exclusive = !std::is_const_v<std::remove_reference_t<First>>;
  static constexpr bool received = false;
};
template <class First>
struct SelfFrom<First, true> {
  using Record = typename Receiver<First>::Record;
  static constexpr bool exclusive = Receiver<First>::exclusive;
  static constexpr bool received = true;
};

template <class F>
struct SelfOf;
template <class R, class S, class... P>
struct SelfOf<R (*)(S, P...)> : SelfFrom<S> {
  using First = S;
};
template <class R, class S, class... P>
struct SelfOf<R (*)(S, P...) noexcept> : SelfOf<R (*)(S, P...)> {};

// Calls the body with the record, or with what the receiver makes of it.
template <auto Body, class Record, class... V>
PyResult call_body(Record& record, V&&... values) {
  using Self = SelfOf<decltype(Body)>;
  if constexpr (Self::received) {
    return Receiver<typename Self::First>::call(record, [&](typename Self::First first) {
      return Body(first, std::forward<V>(values)...);
    });
  } else {
    return Body(record, std::forward<V>(values)...);
  }
}

template <class Record, bool Exclusive>
auto hold(PyObject* self) {
  if constexpr (Exclusive) {
    return bind::Exclusive<Record>::take(self);
  } else {
    return bind::Shared<Record>::take(self);
  }
}

template <class A, class Value>
bool convert_one(const A& a, PyObject* slot, std::optional<Value>& out, PyError& error) {
  using C = typename A::Converter;
  if (slot == nullptr) {
    if constexpr (requires { C::from_default(a.fallback); }) {
      out.emplace(C::from_default(a.fallback));
      return true;
    } else {
      error = PyError::internal_fault(
          support::format("internal fault: parameter '{}' has no default", a.name));
      return false;
    }
  }
  // Running out of memory while converting is the argument's failure too (MemoryError).
  std::optional<support::Result<Value, PyError>> converted;
  try {
    converted.emplace(C::convert(slot));
  } catch (const std::bad_alloc&) {
    converted.emplace(support::fail(PyError::memory_error()));
  }
  if (!*converted) {
    error = std::move(*converted).error();
    error.of_argument(a.name);
    error.add_note(argument_note(a.name));
    return false;
  }
  out.emplace(std::move(*converted).value());
  return true;
}

// Converts the matched arguments in parameter order and calls `call` with them; the first
// failure ends the call.
template <class R, const auto& Sig, class Call, std::size_t... I>
R convert_and_call(PyObject* const* slots, Call&& call, std::index_sequence<I...>) {
  using Args = std::remove_cvref_t<decltype(Sig.args)>;
  std::tuple<std::optional<typename std::tuple_element_t<I, Args>::Converter::type>...> values;
  PyError error;
  const bool converted =
      (convert_one(std::get<I>(Sig.args), slots[I], std::get<I>(values), error) && ...);
  if (!converted) return support::fail(std::move(error));
  return call(std::move(*std::get<I>(values))...);
}

template <class R, const auto& Sig, class Call>
R bind_and_call(const char* owner, const CallArgs& call_args, Call&& call) {
  constexpr std::size_t n = std::remove_cvref_t<decltype(Sig)>::size;
  PyObject* slots[n > 0 ? n : 1] = {};
  Ref rest;
  auto matched = match_arguments(Sig.table(), owner, call_args, slots, rest);
  if (!matched) return support::fail(std::move(matched).error());
  return convert_and_call<R, Sig>(slots, std::forward<Call>(call), std::make_index_sequence<n>());
}

template <auto Body, const auto& Sig>
PyObject* method_entry(PyObject* self, PyObject* const* args, Py_ssize_t nargsf,
                       PyObject* kwnames) noexcept {
  return trampoline([&]() -> PyResult {
    using Self = SelfOf<decltype(Body)>;
    constexpr std::size_t n = std::remove_cvref_t<decltype(Sig)>::size;
    PyObject* slots[n > 0 ? n : 1] = {};
    Ref rest;
    auto matched = match_arguments(Sig.table(), owner_name(self),
                                   CallArgs{args, PyVectorcall_NARGS(nargsf), kwnames, nullptr},
                                   slots, rest);
    if (!matched) return support::fail(std::move(matched).error());
    // The hold is taken before the arguments are converted: converting one may call back
    // into this object, which the borrow flag then refuses.
    auto held = hold<typename Self::Record, Self::exclusive>(self);
    if (!held) return support::fail(std::move(held).error());
    return convert_and_call<PyResult, Sig>(
        slots,
        [&](auto&&... values) { return call_body<Body>(*held.value(), std::move(values)...); },
        std::make_index_sequence<n>());
  });
}

template <auto Body>
PyObject* method_noargs_entry(PyObject* self, PyObject*) noexcept {
  return trampoline([&]() -> PyResult {
    using Self = SelfOf<decltype(Body)>;
    auto held = hold<typename Self::Record, Self::exclusive>(self);
    if (!held) return support::fail(std::move(held).error());
    return call_body<Body>(*held.value());
  });
}

template <auto Body, const auto& Sig>
PyObject* function_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf,
                         PyObject* kwnames) noexcept {
  return trampoline([&]() -> PyResult {
    return bind_and_call<PyResult, Sig>(
        nullptr, CallArgs{args, PyVectorcall_NARGS(nargsf), kwnames, nullptr},
        [](auto&&... values) { return Body(std::move(values)...); });
  });
}

template <auto Body>
PyObject* function_noargs_entry(PyObject*, PyObject*) noexcept {
  return trampoline([&]() -> PyResult { return Body(); });
}

template <class R>
struct ResultValue;
template <class T, class E>
struct ResultValue<support::Result<T, E>> {
  using type = T;
};
template <class F>
struct ReturnOf;
template <class R, class... P>
struct ReturnOf<R (*)(P...)> {
  using type = R;
};
template <class R, class... P>
struct ReturnOf<R (*)(P...) noexcept> {
  using type = R;
};

template <auto Body, const auto& Sig>
PyObject* constructor_entry(PyTypeObject* type, PyObject* args, PyObject* kwargs) noexcept {
  return trampoline([&]() -> PyResult {
    using Made = typename ReturnOf<decltype(Body)>::type;
    using Record = typename ResultValue<Made>::type;
    const CallArgs call{PySequence_Fast_ITEMS(args), PyTuple_GET_SIZE(args), nullptr, kwargs};
    Made made = bind_and_call<Made, Sig>(
        nullptr, call, [](auto&&... values) { return Body(std::move(values)...); });
    if (!made) return support::fail(std::move(made).error());
    return make_instance<Record>(type, std::move(made).value());
  });
}

template <auto Body>
PyObject* repr_entry(PyObject* self) noexcept {
  return trampoline([&]() -> PyResult {
    using Self = SelfOf<decltype(Body)>;
    auto held = hold<typename Self::Record, false>(self);
    if (!held) return support::fail(std::move(held).error());
    return Body(*held.value());
  });
}

template <auto Body>
PyObject* getter_entry(PyObject* self, void*) noexcept {
  return trampoline([&]() -> PyResult {
    using Self = SelfOf<decltype(Body)>;
    auto held = hold<typename Self::Record, false>(self);
    if (!held) return support::fail(std::move(held).error());
    return Body(*held.value());
  });
}

template <class F>
PyCFunction as_cfunction(F function) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

}  // namespace detail

// ---- declarations ----------------------------------------------------------------------

// A method: Body(Record&, ...) holds the instance exclusively, Body(const Record&, ...)
// shared; the remaining parameters receive the converted arguments of Sig.
template <auto Body, const auto& Sig>
Method method(Returns returns, const char* doc) {
  constexpr auto signature = [] { return text_signature<Sig>("$self"); };
  if constexpr (std::remove_cvref_t<decltype(Sig)>::size == 0) {
    return {{Sig.name, detail::as_cfunction(&detail::method_noargs_entry<Body>), METH_NOARGS, doc},
            {},
            signature,
            returns};
  } else {
    return {{Sig.name, detail::as_cfunction(&detail::method_entry<Body, Sig>),
             METH_FASTCALL | METH_KEYWORDS, doc},
            std::span<const char* const>(Sig.names),
            signature,
            returns};
  }
}

// A module function, or with `flags` METH_STATIC a static method: Body(...) without self.
template <auto Body, const auto& Sig>
Method function(Returns returns, const char* doc, int flags = 0) {
  constexpr auto signature = [] { return text_signature<Sig>(std::string_view()); };
  std::string (*const shown)() = signature;
  if constexpr (std::remove_cvref_t<decltype(Sig)>::size == 0) {
    return {{Sig.name, detail::as_cfunction(&detail::function_noargs_entry<Body>),
             METH_NOARGS | flags, doc},
            {},
            shown,
            returns};
  } else {
    return {{Sig.name, detail::as_cfunction(&detail::function_entry<Body, Sig>),
             METH_FASTCALL | METH_KEYWORDS | flags, doc},
            std::span<const char* const>(Sig.names),
            shown,
            returns};
  }
}

template <auto Body, const auto& Sig>
Method static_method(Returns returns, const char* doc) {
  return function<Body, Sig>(returns, doc, METH_STATIC);
}

// A constructor: Body(...) returns support::Result<Record, PyError>; Sig's name is the
// class name. Its text signature is the first line of the class docstring.
template <auto Body, const auto& Sig>
Constructor constructor() {
  return {&detail::constructor_entry<Body, Sig>, std::span<const char* const>(Sig.names),
          [] { return text_signature<Sig>(std::string_view()); }};
}

// A repr: Body(const Record&) -> PyResult holding a str.
template <auto Body>
reprfunc repr() {
  return &detail::repr_entry<Body>;
}

// A read-only property: Body(const Record&) -> PyResult.
template <auto Body>
Getter getter(const char* name, Returns returns, const char* doc) {
  return {{name, &detail::getter_entry<Body>, nullptr, doc, nullptr}, returns};
}

}  // namespace korvane::module::bind
