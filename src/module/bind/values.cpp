/*
 * Makes the scalar Python objects and the dict behind the header's templates, with checked()
 * turning a null from the scalar calls into a PyError.
 */
#include "module/bind/values.hpp"

namespace korvane::module::bind {

PyResult checked(PyObject* made) {
  // Call this straight after the API call, while the error to fetch is still the pending one.
  if (made == nullptr) return support::fail(PyError::fetch());
  return Ref::steal(made);
}

PyResult none() { return Ref::borrow(Py_None); }

PyResult to_python(std::string_view text) {
  return checked(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
}

PyResult to_python(double value) { return checked(PyFloat_FromDouble(value)); }

PyResult to_python(bool value) { return Ref::borrow(value ? Py_True : Py_False); }

PyResult to_unsigned(std::uint64_t value) {
  return checked(PyLong_FromUnsignedLongLong(static_cast<unsigned long long>(value)));
}

PyResult to_signed(std::int64_t value) {
  return checked(PyLong_FromLongLong(static_cast<long long>(value)));
}

Dict::Dict() : dict_(Ref::steal(PyDict_New())) {
  if (!dict_) error_ = PyError::fetch();
}

void Dict::set_item(std::string_view key, Ref value) {
  PyResult made_key = to_python(key);
  if (!made_key) {
    error_ = std::move(made_key).error();
    return;
  }
  // PyDict_SetItem takes references of its own, so the key and `value` still drop theirs here.
  // dict_ cannot be null: set() does nothing once the constructor has recorded an error.
  if (PyDict_SetItem(dict_.get(), made_key.value().get(), value.get()) < 0) {
    error_ = PyError::fetch();
  }
}

PyResult Dict::result() && {
  if (error_) return support::fail(std::move(*error_));
  return std::move(dict_);
}

}  // namespace korvane::module::bind
