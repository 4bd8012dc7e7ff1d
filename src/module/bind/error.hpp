// Python errors as values.
//
// A PyError is what a method body returns instead of raising. It is lazy: an error the
// binding layer or a core error makes holds only its exception class and its sentence,
// and no Python object exists until the trampoline raises it. An error the interpreter
// raised (a failed API call, a numeric conversion) is taken out of the thread state with
// PyError::fetch() and carried the same way.
//
// Core errors become Python exceptions through the ExceptionOf table (module/errors.hpp):
//
//   if (!result) return support::fail(bind::exception(result.error()));
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "module/bind/ref.hpp"

namespace korvane::module::bind {

enum class ExceptionKind : std::uint8_t {
  Type,      // TypeError
  Value,     // ValueError
  Runtime,   // RuntimeError
  Overflow,  // OverflowError
  Import,    // ImportError
  Memory,    // MemoryError
  Internal,  // SystemError: a broken internal invariant, never a refusal of the caller's input
  Raised,    // an exception the interpreter raised, held as its object
};

// The exception class each core error type becomes, and the note it carries when it has
// one; specialised in module/errors.hpp.
template <class E>
struct ExceptionOf;

class PyError {
 public:
  // An internal fault with no text: what a default-made error is.
  PyError() = default;
  PyError(ExceptionKind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
  // A core error as the exception of its type (module/errors.hpp), with its sentence; so a
  // body can pass a core result's failure on with KORVANE_TRY.
  template <class E>
    requires requires { ExceptionOf<E>::kind; }
  PyError(const E& error) : PyError(ExceptionOf<E>::kind, error.message()) {
    if constexpr (requires { ExceptionOf<E>::argument(error); }) {
      if (const std::string_view name = ExceptionOf<E>::argument(error); !name.empty()) {
        about(name);
      }
    }
    if constexpr (requires { ExceptionOf<E>::note(error); }) add_note(ExceptionOf<E>::note(error));
  }

  static PyError type_error(std::string message) {
    return {ExceptionKind::Type, std::move(message)};
  }
  static PyError value_error(std::string message) {
    return {ExceptionKind::Value, std::move(message)};
  }
  static PyError runtime_error(std::string message) {
    return {ExceptionKind::Runtime, std::move(message)};
  }
  static PyError overflow_error(std::string message) {
    return {ExceptionKind::Overflow, std::move(message)};
  }
  static PyError import_error(std::string message) {
    return {ExceptionKind::Import, std::move(message)};
  }
  // MemoryError; with a message, one that says what ran out of memory.
  static PyError memory_error(std::string message = {}) {
    return {ExceptionKind::Memory, std::move(message)};
  }
  static PyError internal_fault(std::string message) {
    return {ExceptionKind::Internal, std::move(message)};
  }
  // The interpreter's pending exception, taken out of the thread state. With none pending
  // (a call reported failure without setting one) it is an internal fault.
  static PyError fetch();

  // A refusal of a value met inside an argument, said of the place it was met: a converter
  // makes it with what is wrong with the value ("is NaN, which is not a finite number"), the
  // sequences and tuples it passes out through put their indices in front, and the binder
  // the argument's name: "points[1][2] is NaN, which is not a finite number".
  static PyError of_value(ExceptionKind kind, std::string predicate) {
    PyError error(kind, std::move(predicate));
    error.placed_ = true;
    return error;
  }
  // For a refusal of a value: said of item `index` of what it was met in. Otherwise a no-op.
  PyError& at_index(std::size_t index);
  // For a refusal of a value: its sentence made whole with the argument `name` as its subject.
  // Otherwise a no-op.
  PyError& of_argument(std::string_view name);
  // A refusal about the caller's argument `name`: its sentence begins "name: " unless it names
  // the argument already (support/mentions.hpp), and its note names it, as every refusal of an
  // argument does.
  PyError& about(std::string_view name);

  // A note shown after the message in a traceback (BaseException.add_note).
  void add_note(std::string note) { note_ = std::move(note); }

  ExceptionKind kind() const { return kind_; }
  // The sentence of a lazy error; empty for a Raised one.
  const std::string& message() const { return message_; }
  const std::string& note() const { return note_; }
  // The exception object of a Raised error.
  PyObject* exception() const { return exception_.get(); }

  // Makes the Python exception and sets it as the interpreter's pending exception. When
  // even that fails (out of memory), the interpreter's own error is left pending instead.
  void raise() &&;

 private:
  ExceptionKind kind_ = ExceptionKind::Internal;
  std::string message_;
  std::string note_;
  // A refusal of a value whose subject is still to be said (of_value): `place_` the indices
  // met so far, `message_` what is wrong.
  bool placed_ = false;
  std::string place_;
  Ref exception_;
};

// A core error as the Python exception of its type, with its display sentence.
template <class E>
PyError exception(const E& error) {
  return PyError(ExceptionOf<E>::kind, error.message());
}

// The note that says which of the caller's arguments an error is about, as every refusal of
// one carries it: "while processing 'width'".
std::string argument_note(std::string_view name);

// Inside a catch block: sets the Python exception for the C++ exception being handled.
// std::bad_alloc becomes MemoryError; support::InternalFault and every other exception
// become SystemError with their text. Never throws.
void raise_caught_exception() noexcept;

}  // namespace korvane::module::bind
