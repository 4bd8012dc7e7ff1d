// Instances and their borrow flags.
//
// Every instance of a class holds one record of the class's own type and a borrow flag.
// A method that changes the record holds it exclusively for the whole call, one that
// only reads it holds it shared; a conflicting hold (Python code running in the middle
// of a call and calling back into the same object) is refused at once with RuntimeError
// "Already borrowed" (an exclusive hold wanted) or "Already mutably borrowed" (a shared
// hold wanted). Nothing waits.
#pragma once

#include <cstdint>
#include <utility>

#include "module/bind/error.hpp"
#include "module/bind/ref.hpp"
#include "support/result.hpp"

namespace korvane::module::bind {

// 0: free; n > 0: n shared holds; -1: one exclusive hold.
struct BorrowFlag {
  std::int64_t state = 0;
};

template <class T>
struct Object {
  PyObject ob_base;
  BorrowFlag borrow;
  T value;
};

template <class T>
Object<T>* object_of(PyObject* self) {
  return reinterpret_cast<Object<T>*>(self);
}

// A shared hold of an instance's record; keeps the instance alive while it lasts.
template <class T>
class Shared {
 public:
  static support::Result<Shared, PyError> take(PyObject* self) {
    Object<T>* object = object_of<T>(self);
    if (object->borrow.state < 0) {
      return support::fail(PyError::runtime_error("Already mutably borrowed"));
    }
    ++object->borrow.state;
    return Shared(Ref::borrow(self), object);
  }

  Shared(Shared&& other) noexcept
      : owner_(std::move(other.owner_)), object_(std::exchange(other.object_, nullptr)) {}
  Shared& operator=(Shared&&) = delete;
  ~Shared() {
    if (object_ != nullptr) --object_->borrow.state;
  }

  const T& operator*() const { return object_->value; }
  const T* operator->() const { return &object_->value; }

 private:
  Shared(Ref owner, Object<T>* object) : owner_(std::move(owner)), object_(object) {}
  Ref owner_;
  Object<T>* object_;
};

// The exclusive hold of an instance's record; keeps the instance alive while it lasts.
template <class T>
class Exclusive {
 public:
  static support::Result<Exclusive, PyError> take(PyObject* self) {
    Object<T>* object = object_of<T>(self);
    if (object->borrow.state != 0) {
      return support::fail(PyError::runtime_error("Already borrowed"));
    }
    object->borrow.state = -1;
    return Exclusive(Ref::borrow(self), object);
  }

  Exclusive(Exclusive&& other) noexcept
      : owner_(std::move(other.owner_)), object_(std::exchange(other.object_, nullptr)) {}
  Exclusive& operator=(Exclusive&&) = delete;
  ~Exclusive() {
    if (object_ != nullptr) object_->borrow.state = 0;
  }

  T& operator*() const { return object_->value; }
  T* operator->() const { return &object_->value; }

 private:
  Exclusive(Ref owner, Object<T>* object) : owner_(std::move(owner)), object_(object) {}
  Ref owner_;
  Object<T>* object_;
};

}  // namespace korvane::module::bind
