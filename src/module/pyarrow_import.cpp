/*
 * Imports pyarrow and pyarrow.parquet, looks up five of their attributes and keeps them as bare
 * pointers in one process-wide struct. A failed attempt stores nothing, so the next call tries
 * again from the start. The functions here use the Python C API, so the caller must hold the
 * interpreter lock.
 */
#include "module/pyarrow_import.hpp"

#include <array>
#include <tuple>
#include <utility>

namespace korvane::module {

namespace {

using support::fail;

constexpr const char* kNoPyArrow =
    "ClipGT clips are written and read through pyarrow, which is not installed: pip install "
    "'korvane[parquet]'";

// Kept for the life of the process once imported.
PyArrow imported;

support::Result<bind::Ref, bind::PyError> import_module(const char* name) {
  bind::Ref found = bind::Ref::steal(PyImport_ImportModule(name));
  if (found) return found;
  // This also matches ModuleNotFoundError, a subclass, and an ImportError raised from inside an
  // installed pyarrow; each gets the same sentence.
  if (PyErr_ExceptionMatches(PyExc_ImportError)) {
    PyErr_Clear();
    return fail(bind::PyError::import_error(kNoPyArrow));
  }
  return fail(bind::PyError::fetch());
}

}  // namespace

support::Result<PyArrow, bind::PyError> import_pyarrow() {
  if (imported.module != nullptr) return imported;
  auto pyarrow = import_module("pyarrow");
  if (!pyarrow) return fail(std::move(pyarrow).error());
  auto parquet = import_module("pyarrow.parquet");
  if (!parquet) return fail(std::move(parquet).error());
  // (module, attribute, where it goes)
  PyArrow found;
  const std::array<std::tuple<PyObject*, const char*, PyObject**>, 5> wanted = {{
      {pyarrow->get(), "record_batch", &found.record_batch},
      {pyarrow->get(), "Table", &found.table_type},
      {pyarrow->get(), "BufferReader", &found.buffer_reader},
      {parquet->get(), "write_table", &found.write_table},
      {parquet->get(), "ParquetFile", &found.parquet_file},
  }};
  // Owns the attributes until all five are found, so that an early return, say at a missing
  // ParquetFile, drops those already taken.
  std::array<bind::Ref, 5> held;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const auto& [module, name, slot] = wanted[i];
    held[i] = bind::Ref::steal(PyObject_GetAttrString(module, name));
    if (!held[i]) return fail(bind::PyError::fetch());
    *slot = held[i].get();
  }
  // Importing may let another thread import them too; the first stored are kept.
  if (imported.module == nullptr) {
    // Released without being dropped, so the bare pointers in `found` stay valid. A thread that
    // finds the struct already filled skips this and lets go of its own references.
    for (bind::Ref& ref : held) (void)ref.release();
    found.module = pyarrow->release();
    imported = found;
  }
  return imported;
}

std::string exception_text(PyObject* exception) {
  bind::Ref text = bind::Ref::steal(PyObject_Str(exception));
  if (!text) {
    PyErr_Clear();
    return "an error without a description";
  }
  Py_ssize_t size = 0;
  // Fails for text that UTF-8 cannot encode, such as a lone surrogate. The error is cleared so
  // that none is left pending.
  const char* utf8 = PyUnicode_AsUTF8AndSize(text.get(), &size);
  if (utf8 == nullptr) {
    PyErr_Clear();
    return "an error without a description";
  }
  return std::string(utf8, static_cast<std::size_t>(size));
}

bool is_error(const bind::PyError& error) {
  PyObject* exception = error.exception();
  // KeyboardInterrupt and SystemExit derive from BaseException but not from Exception, so they do
  // not match.
  return exception != nullptr && PyErr_GivenExceptionMatches(exception, PyExc_Exception);
}

}  // namespace korvane::module
