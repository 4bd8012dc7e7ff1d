// The _korvane extension module: multi-phase initialisation.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {

constexpr const char* kModuleDoc = "The native core of the korvane road-network generator.";
constexpr const char* kVersion = "0.32.2";

// Adds `value` under `name` and appends the name to __all__ (created on first use).
int add_public(PyObject* module, const char* name, PyObject* value) {
  if (value == nullptr) return -1;
  PyObject* all = PyObject_GetAttrString(module, "__all__");
  if (all == nullptr) {
    PyErr_Clear();
    all = PyList_New(0);
    if (all == nullptr || PyModule_AddObjectRef(module, "__all__", all) < 0) {
      Py_XDECREF(all);
      Py_DECREF(value);
      return -1;
    }
  }
  PyObject* key = PyUnicode_FromString(name);
  int rc = key == nullptr ? -1 : PyList_Append(all, key);
  Py_XDECREF(key);
  Py_DECREF(all);
  if (rc == 0) rc = PyModule_AddObjectRef(module, name, value);
  Py_DECREF(value);
  return rc;
}

int exec_module(PyObject* module) {
  if (add_public(module, "__doc__", PyUnicode_FromString(kModuleDoc)) < 0) return -1;
  if (add_public(module, "__version__", PyUnicode_FromString(kVersion)) < 0) return -1;
  return 0;
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(exec_module)},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_korvane",
    kModuleDoc,
    0,
    nullptr,
    module_slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit__korvane(void) { return PyModuleDef_Init(&module_def); }
