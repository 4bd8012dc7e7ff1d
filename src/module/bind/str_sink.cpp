#include "module/bind/str_sink.hpp"

#include <algorithm>
#include <cstring>

namespace korvane::module::bind {

namespace {

// Large enough that the allocator maps the block on its own (above its largest threshold),
// so that growing it remaps pages instead of copying them; pages never written cost nothing.
constexpr std::size_t kFirstCapacity = std::size_t{64} << 20;

std::size_t ascii_prefix(std::string_view run) {
  std::size_t n = 0;
  while (n < run.size() && static_cast<unsigned char>(run[n]) < 0x80) ++n;
  return n;
}

}  // namespace

bool StrSink::reserve(std::size_t more) {
  if (size_ + more <= capacity_) return true;
  std::size_t capacity = std::max({kFirstCapacity, capacity_ * 2, size_ + more});
  if (!str_) {
    str_ = Ref::steal(PyUnicode_New(static_cast<Py_ssize_t>(capacity), 127));
  } else {
    // A str of one reference, never shared, grows in place (a large block is moved by
    // remapping its pages, not copied).
    PyObject* object = str_.release();
    if (PyUnicode_Resize(&object, static_cast<Py_ssize_t>(capacity)) != 0) object = nullptr;
    str_ = Ref::steal(object);
  }
  if (!str_) return false;
  capacity_ = capacity;
  return true;
}

void StrSink::overflow(std::string_view run) {
  if (failed_) return;
  if (non_ascii_) {
    rest_.append(run);
    return;
  }
  const std::size_t ascii = ascii_prefix(run);
  if (ascii > 0) {
    if (!reserve(ascii)) {
      failed_ = true;
      return;
    }
    std::memcpy(static_cast<char*>(PyUnicode_DATA(str_.get())) + size_, run.data(), ascii);
    size_ += ascii;
  }
  if (ascii < run.size()) {
    non_ascii_ = true;
    rest_.append(run.substr(ascii));
  }
}

PyResult StrSink::finish() && {
  if (failed_) return support::fail(PyError::fetch());
  if (!str_ && !reserve(1)) return support::fail(PyError::fetch());
  PyObject* object = str_.release();
  if (PyUnicode_Resize(&object, static_cast<Py_ssize_t>(size_)) != 0) {
    return support::fail(PyError::fetch());
  }
  Ref ascii = Ref::steal(object);
  if (rest_.empty()) return ascii;
  Ref tail = Ref::steal(
      PyUnicode_DecodeUTF8(rest_.data(), static_cast<Py_ssize_t>(rest_.size()), "strict"));
  std::string().swap(rest_);
  if (!tail) return support::fail(PyError::fetch());
  return checked(PyUnicode_Concat(ascii.get(), tail.get()));
}

}  // namespace korvane::module::bind
