#include "module/bind/error.hpp"

#include <new>

#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/mentions.hpp"

namespace korvane::module::bind {

namespace {

PyObject* exception_class(ExceptionKind kind) {
  switch (kind) {
    case ExceptionKind::Type:
      return PyExc_TypeError;
    case ExceptionKind::Value:
      return PyExc_ValueError;
    case ExceptionKind::Runtime:
      return PyExc_RuntimeError;
    case ExceptionKind::Overflow:
      return PyExc_OverflowError;
    case ExceptionKind::Import:
      return PyExc_ImportError;
    case ExceptionKind::Memory:
      return PyExc_MemoryError;
    case ExceptionKind::Internal:
    case ExceptionKind::Raised:
      break;
  }
  return PyExc_SystemError;
}

// Takes the pending exception out of the thread state as one normalised object.
Ref take_pending() {
#if PY_VERSION_HEX >= 0x030C0000
  return Ref::steal(PyErr_GetRaisedException());
#else
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  if (type == nullptr) return {};
  PyErr_NormalizeException(&type, &value, &traceback);
  if (traceback != nullptr && value != nullptr) PyException_SetTraceback(value, traceback);
  Py_XDECREF(type);
  Py_XDECREF(traceback);
  return Ref::steal(value);
#endif
}

// Sets `exception` (an exception instance) as the pending exception.
void restore_pending(Ref exception) {
#if PY_VERSION_HEX >= 0x030C0000
  PyErr_SetRaisedException(exception.release());
#else
  PyObject* value = exception.release();
  PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(value));
  Py_INCREF(type);
  PyErr_Restore(type, value, PyException_GetTraceback(value));
#endif
}

// Adds `note` to an exception instance. A failure to add it is dropped: the exception
// goes out without its note rather than being replaced.
void attach_note(PyObject* exception, const std::string& note) {
  Ref text = Ref::steal(
      PyUnicode_FromStringAndSize(note.data(), static_cast<Py_ssize_t>(note.size())));
  Ref result;
  if (text) result = Ref::steal(PyObject_CallMethod(exception, "add_note", "O", text.get()));
  if (!result) PyErr_Clear();
}

}  // namespace

PyError PyError::fetch() {
  Ref pending = take_pending();
  if (!pending) return internal_fault("internal fault: a call failed without setting an exception");
  PyError error(ExceptionKind::Raised, {});
  error.exception_ = std::move(pending);
  return error;
}

PyError& PyError::at_index(std::size_t index) {
  if (placed_) place_.insert(0, support::format("[{}]", index));
  return *this;
}

PyError& PyError::of_argument(std::string_view name) {
  if (placed_) {
    message_ = support::format("{}{} {}", name, place_, message_);
    placed_ = false;
    place_.clear();
  }
  return *this;
}

PyError& PyError::about(std::string_view name) {
  of_argument(name);
  if (kind_ != ExceptionKind::Raised && !support::mentions(message_, name)) {
    message_ = support::format("{}: {}", name, message_);
  }
  add_note(argument_note(name));
  return *this;
}

void PyError::raise() && {
  // A refusal of a value no binder named: said of "the value".
  of_argument("the value");
  if (kind_ == ExceptionKind::Raised) {
    if (!note_.empty()) attach_note(exception_.get(), note_);
    restore_pending(std::move(exception_));
    return;
  }
  if (kind_ == ExceptionKind::Memory && message_.empty()) {
    // With a note it needs an instance of its own; without memory even for that, the
    // interpreter's own MemoryError goes out without the note.
    Ref exception;
    if (!note_.empty()) exception = Ref::steal(PyObject_CallNoArgs(PyExc_MemoryError));
    if (!exception) {
      PyErr_NoMemory();
      return;
    }
    attach_note(exception.get(), note_);
    PyErr_SetObject(PyExc_MemoryError, exception.get());
    return;
  }
  PyObject* type = exception_class(kind_);
  // A path's bytes that are not UTF-8 show as the file system's decoding shows them: as
  // surrogate escapes, so that the text names the same file os.fsencode gives back.
  Ref text = Ref::steal(PyUnicode_DecodeUTF8(message_.data(),
                                             static_cast<Py_ssize_t>(message_.size()),
                                             "surrogateescape"));
  if (!text) return;  // the interpreter's MemoryError (or decoding error) stays pending
  if (note_.empty()) {
    PyErr_SetObject(type, text.get());
    return;
  }
  Ref exception = Ref::steal(PyObject_CallOneArg(type, text.get()));
  if (!exception) return;
  attach_note(exception.get(), note_);
  PyErr_SetObject(type, exception.get());
}

std::string argument_note(std::string_view name) {
  return support::format("while processing '{}'", name);
}

void raise_caught_exception() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const support::InternalFault& fault) {
    PyErr_SetString(PyExc_SystemError, fault.what());
  } catch (const std::exception& error) {
    PyErr_Format(PyExc_SystemError, "internal fault: %s", error.what());
  } catch (...) {
    PyErr_SetString(PyExc_SystemError, "internal fault: an unknown C++ exception");
  }
}

}  // namespace korvane::module::bind
