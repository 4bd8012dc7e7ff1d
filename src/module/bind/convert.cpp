/*
 * Turns one Python argument into one C++ value, or into a PyError that the templates in the header
 * pass outwards, adding an index at each sequence or tuple level. Errors raised by the interpreter
 * are fetched and keep their class, while refusals decided here are worded here. Path supplies the
 * checks that OutPath extends, and sequence_items supplies the items that List converts one by
 * one.
 */
#include "module/bind/convert.hpp"

#include <cstring>

#include "module/bind/lookup.hpp"
#include "support/format.hpp"

namespace korvane::module::bind {

std::string_view short_type_name(PyObject* object) {
  std::string_view name = Py_TYPE(object)->tp_name;
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

PyError not_an_instance(PyObject* argument, std::string_view wanted) {
  // None is named as a value, since its type name would read as 'NoneType'.
  if (argument == Py_None) {
    return PyError::type_error(support::format("'None' is not an instance of '{}'", wanted));
  }
  return PyError::type_error(support::format("'{}' object is not an instance of '{}'",
                                             short_type_name(argument), wanted));
}

PyError str_is_not_a_list() {
  return PyError::type_error("a str is not accepted as a list; pass a list or tuple of items");
}

PyError wrong_tuple_length(Py_ssize_t wanted, Py_ssize_t got) {
  return PyError::value_error(support::format(
      "expected tuple of length {}, but got tuple of length {}", static_cast<std::int64_t>(wanted),
      static_cast<std::int64_t>(got)));
}

Converted<double> Float::convert(PyObject* argument) {
  // Exact floats skip the general path; ints, float subclasses and objects with __float__ go
  // through PyFloat_AsDouble, which may run Python code.
  if (PyFloat_CheckExact(argument)) return PyFloat_AS_DOUBLE(argument);
  const double value = PyFloat_AsDouble(argument);
  // -1.0 is both a legitimate result and the failure mark, so only a pending exception tells them
  // apart.
  if (value == -1.0 && PyErr_Occurred()) return support::fail(PyError::fetch());
  return value;
}

Converted<std::uint64_t> UInt64::convert(PyObject* argument) {
  // Floats are caught before PyNumber_Index, which would also refuse them but without quoting the
  // number.
  if (PyFloat_Check(argument)) {
    return support::fail(PyError::of_value(
        ExceptionKind::Type,
        support::format("must be an int, not the float {}", PyFloat_AS_DOUBLE(argument))));
  }
  Ref index = Ref::steal(PyNumber_Index(argument));
  if (!index) return support::fail(PyError::fetch());
  const unsigned long long value = PyLong_AsUnsignedLongLong(index.get());
  // The failure mark equals 2**64 - 1, which is itself accepted, so the pending exception decides
  // here too. Negative ints such as -5 also arrive as OverflowError and get the range message
  // below.
  if (value == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) return support::fail(PyError::fetch());
    // The overflow has to be cleared first, because PyObject_Str must not be called with an
    // exception set.
    PyErr_Clear();
    Ref digits = Ref::steal(PyObject_Str(index.get()));
    if (!digits) return support::fail(PyError::fetch());
    const char* text = PyUnicode_AsUTF8(digits.get());
    if (text == nullptr) return support::fail(PyError::fetch());
    return support::fail(PyError::of_value(
        ExceptionKind::Value,
        support::format("is {}, which is not a whole number from 0 to 18446744073709551615",
                        std::string_view(text))));
  }
  return static_cast<std::uint64_t>(value);
}

Converted<bool> Bool::convert(PyObject* argument) {
  if (argument == Py_True) return true;
  if (argument == Py_False) return false;
  return support::fail(not_an_instance(argument, "bool"));
}

Converted<std::string> Str::convert(PyObject* argument) {
  if (!PyUnicode_Check(argument)) return support::fail(not_an_instance(argument, "str"));
  Py_ssize_t size = 0;
  // The text belongs to the str object, so it is copied out; passing the size keeps embedded null
  // characters. A lone surrogate cannot be encoded as UTF-8 and fails here.
  const char* text = PyUnicode_AsUTF8AndSize(argument, &size);
  if (text == nullptr) return support::fail(PyError::fetch());
  return std::string(text, static_cast<std::size_t>(size));
}

Converted<std::string> FsStr::convert(PyObject* argument) {
  if (!PyUnicode_Check(argument)) return support::fail(not_an_instance(argument, "str"));
  Ref encoded = Ref::steal(PyUnicode_EncodeFSDefault(argument));
  if (!encoded) return support::fail(PyError::fetch());
  return std::string(PyBytes_AS_STRING(encoded.get()),
                     static_cast<std::size_t>(PyBytes_GET_SIZE(encoded.get())));
}

Converted<std::string> Path::convert(PyObject* argument) {
  Ref path = Ref::steal(PyOS_FSPath(argument));
  if (!path) return support::fail(PyError::fetch());
  // An __fspath__ may return bytes as well as str, so the type is checked on its result, not on
  // the argument.
  if (!PyUnicode_Check(path.get())) return support::fail(not_an_instance(path.get(), "str"));
  Ref encoded = Ref::steal(PyUnicode_EncodeFSDefault(path.get()));
  if (!encoded) return support::fail(PyError::fetch());
  const char* bytes = PyBytes_AS_STRING(encoded.get());
  const auto size = static_cast<std::size_t>(PyBytes_GET_SIZE(encoded.get()));
  // C file calls stop at the first null byte, so "a\0b" would name the file "a"; memchr with the
  // full size looks past that point.
  if (std::memchr(bytes, 0, size) != nullptr) {
    return support::fail(PyError::value_error("embedded null byte"));
  }
  return std::string(bytes, size);
}

Converted<std::string> OutPath::convert(PyObject* argument) {
  auto path = Path::convert(argument);
  // A failed Path conversion skips this test and is returned with its own error.
  if (path && path->empty()) {
    return support::fail(PyError::value_error("an empty path names nothing to write"));
  }
  return path;
}

support::Result<std::vector<Ref>, PyError> sequence_items(PyObject* argument) {
  std::vector<Ref> items;
  if (PyList_Check(argument) || PyTuple_Check(argument)) {
    // A snapshot: converting an item may run Python code that changes the list.
    const Py_ssize_t size = PySequence_Fast_GET_SIZE(argument);
    PyObject** source = PySequence_Fast_ITEMS(argument);
    items.reserve(static_cast<std::size_t>(size));
    for (Py_ssize_t i = 0; i < size; ++i) items.push_back(Ref::borrow(source[i]));
    return items;
  }
  // A str would pass the Sequence test below and "abc" would become three items, so it is refused
  // first.
  if (PyUnicode_Check(argument)) return support::fail(str_is_not_a_list());
  auto sequence = sequence_type();
  if (!sequence) return support::fail(std::move(sequence).error());
  const int is_sequence = PyObject_IsInstance(argument, sequence.value());
  // The instance check can run Python code and fail, so a negative answer is kept apart from a
  // plain no.
  if (is_sequence < 0) return support::fail(PyError::fetch());
  if (is_sequence == 0) return support::fail(not_an_instance(argument, "Sequence"));
  // The length is the sequence's own word: room grows with the items actually read, so an
  // absurd __len__ fails where its items run out, not in one huge allocation.
  const Py_ssize_t size = PySequence_Size(argument);
  if (size < 0) return support::fail(PyError::fetch());
  // The length is read once: a sequence reporting 5 items but raising IndexError at index 3 fails
  // the whole conversion, and items added meanwhile beyond the fifth are not read.
  for (Py_ssize_t i = 0; i < size; ++i) {
    Ref item = Ref::steal(PySequence_GetItem(argument, i));
    if (!item) return support::fail(PyError::fetch());
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace korvane::module::bind
