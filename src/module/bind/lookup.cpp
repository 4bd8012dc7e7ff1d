#include "module/bind/lookup.hpp"

namespace korvane::module::bind {

namespace {

// Importing may let another thread run and look the same object up; both find the same
// object, the first stored is kept and the other reference dropped.
support::Result<PyObject*, PyError> look_up(PyObject*& cache, const char* module,
                                            const char* name) {
  if (cache != nullptr) return cache;
  Ref imported = Ref::steal(PyImport_ImportModule(module));
  if (!imported) return support::fail(PyError::fetch());
  Ref found = Ref::steal(PyObject_GetAttrString(imported.get(), name));
  if (!found) return support::fail(PyError::fetch());
  if (cache == nullptr) cache = found.release();
  return cache;
}

PyObject* sequence_cache = nullptr;
PyObject* path_cache = nullptr;

}  // namespace

support::Result<PyObject*, PyError> sequence_type() {
  return look_up(sequence_cache, "collections.abc", "Sequence");
}

support::Result<PyObject*, PyError> path_type() { return look_up(path_cache, "pathlib", "Path"); }

}  // namespace korvane::module::bind
