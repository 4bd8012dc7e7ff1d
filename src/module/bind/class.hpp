// Classes: heap types made from specifications, one per record type.
//
// A class is declared by a Class<Record> object and a function that returns its
// ClassDef: name, docstring, constructor, repr, methods and getters. The type object is
// made on first need and kept for the life of the process. Every class has module name
// "korvane", base object, no instance __dict__, no weak references, no subclasses, no
// settable attributes, and compares and hashes by identity. A class without a
// constructor refuses to be called with TypeError "cannot create 'korvane.X' instances".
#pragma once

#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "module/bind/borrow.hpp"
#include "module/bind/error.hpp"
#include "module/bind/values.hpp"
#include "support/result.hpp"

namespace korvane::module::bind {

inline constexpr const char* kModuleName = "korvane";

// The Python type a member returns, as the type stubs write it ("list[str]", "Road | None").
// The binding layer keeps it beside the member; tools/make_stubs.py reads it from the source.
struct Returns {
  const char* annotation = nullptr;
};
constexpr Returns returns(const char* annotation) { return {annotation}; }

// A method, static method or module function. `params` are the names of its parameter
// table; `signature` makes its text signature from that table, which is put before its
// docstring when its class or module is made (a docstring that writes its own must name
// the same parameters).
struct Method {
  PyMethodDef def;
  std::span<const char* const> params;
  std::string (*signature)() = nullptr;
  Returns returns;
};

struct Getter {
  PyGetSetDef def;
  Returns returns;
};

struct Constructor {
  newfunc entry = nullptr;
  std::span<const char* const> params;
  std::string (*signature)() = nullptr;
};

struct ClassDef {
  const char* doc = nullptr;
  std::optional<Constructor> constructor;
  reprfunc repr = nullptr;
  std::vector<const Method*> methods;  // in the order the class presents them
  std::vector<const Getter*> getters;
};

// The untyped half of a class: its type object.
class TypeHandle {
 public:
  constexpr TypeHandle(const char* name, ClassDef (*define)(), Py_ssize_t basic_size,
                       destructor dealloc)
      : name_(name), define_(define), basic_size_(basic_size), dealloc_(dealloc) {}
  TypeHandle(const TypeHandle&) = delete;
  TypeHandle& operator=(const TypeHandle&) = delete;

  const char* name() const { return name_; }
  // The type object, made on first need.
  support::Result<PyTypeObject*, PyError> type();

 private:
  support::Result<PyTypeObject*, PyError> make_type();

  const char* name_;
  ClassDef (*define_)();
  Py_ssize_t basic_size_;
  destructor dealloc_;
  PyTypeObject* type_ = nullptr;
};

template <class T>
void dealloc_instance(PyObject* self) noexcept {
  PyTypeObject* type = Py_TYPE(self);
  reinterpret_cast<Object<T>*>(self)->value.~T();
  type->tp_free(self);
  Py_DECREF(type);
}

// A new instance of `type` holding `value`, unborrowed.
template <class T>
PyResult make_instance(PyTypeObject* type, T&& value) {
  static_assert(alignof(Object<T>) <= 16, "records are placed in memory the interpreter allocates");
  PyObject* raw = type->tp_alloc(type, 0);
  if (raw == nullptr) return support::fail(PyError::fetch());
  Object<T>* object = reinterpret_cast<Object<T>*>(raw);
  try {
    new (&object->value) T(std::move(value));
  } catch (...) {
    type->tp_free(raw);
    Py_DECREF(type);
    throw;
  }
  object->borrow.state = 0;
  return Ref::steal(raw);
}

template <class T>
class Class : public TypeHandle {
 public:
  using Record = T;
  constexpr Class(const char* name, ClassDef (*define)())
      : TypeHandle(name, define, static_cast<Py_ssize_t>(sizeof(Object<T>)),
                   &dealloc_instance<T>) {}

  // A new instance holding `value`.
  PyResult make(T value) {
    auto made = type();
    if (!made) return support::fail(std::move(made).error());
    return make_instance<T>(made.value(), std::move(value));
  }
};

}  // namespace korvane::module::bind
