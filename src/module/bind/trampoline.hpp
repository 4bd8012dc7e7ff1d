// The trampoline every entry function passes its body to: it catches every C++ exception and
// raises the body's PyError.
#pragma once

#include <utility>

#include "module/bind/error.hpp"
#include "module/bind/values.hpp"

namespace korvane::module::bind::detail {

// Runs a body under the interpreter lock and turns its outcome into what the interpreter
// expects: a new reference, or null with the exception set.
template <class Body>
PyObject* trampoline(Body&& body) noexcept {
  try {
    PyResult result = body();
    if (result) {
      Ref value = std::move(result).value();
      if (!value) {
        PyErr_SetString(PyExc_SystemError, "internal fault: a method returned no value");
        return nullptr;
      }
      return value.release();
    }
    std::move(result).error().raise();
  } catch (...) {
    raise_caught_exception();
  }
  return nullptr;
}

// The class's short name ("Map") for messages about a method of `self`.
const char* owner_name(PyObject* self);

}  // namespace korvane::module::bind::detail
