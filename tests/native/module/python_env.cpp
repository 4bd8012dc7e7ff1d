/*
 * Runs Python source in an embedded interpreter and gives the outcome back as text. Both entry
 * points start the interpreter on demand and run in one shared namespace, so a name bound by one
 * exec is there for a later eval. When a run fails, the pending exception is fetched and described
 * in the string returned.
 */
#include "module/python_env.hpp"

#include "module/bind/error.hpp"
#include "module/bind/ref.hpp"
#include "module/probe.hpp"

namespace korvane::module::testing {

namespace {

using bind::Ref;

std::string text_of(PyObject* object) {
  Ref text = Ref::steal(PyObject_Str(object));
  if (!text) {
    PyErr_Clear();
    return "<unprintable>";
  }
  const char* utf8 = PyUnicode_AsUTF8(text.get());
  return utf8 != nullptr ? utf8 : "<unprintable>";
}

std::string describe_pending() {
  bind::PyError error = bind::PyError::fetch();
  PyObject* exception = error.exception();
  if (exception == nullptr) return "<no exception>";
  std::string out = Py_TYPE(exception)->tp_name;
  out += ": ";
  out += text_of(exception);
  Ref notes = Ref::steal(PyObject_GetAttrString(exception, "__notes__"));
  if (!notes) {
    // An exception without notes has no such attribute, and the failed lookup sets an error of its
    // own that would leak into the next Python call.
    PyErr_Clear();
    return out;
  }
  const Py_ssize_t count = PyList_Size(notes.get());
  for (Py_ssize_t i = 0; i < count; ++i) {
    out += " | ";
    out += text_of(PyList_GET_ITEM(notes.get(), i));
  }
  return out;
}

PyObject* globals() {
  // Built on first use, so the interpreter must already be running; callers go through
  // ensure_python first.
  static PyObject* namespace_ = [] {
    PyObject* made = PyDict_New();
    PyDict_SetItemString(made, "__builtins__", PyEval_GetBuiltins());
    PyRun_String("import _bindprobe as p", Py_file_input, made, made);
    return made;
  }();
  return namespace_;
}

}  // namespace

void ensure_python() {
  if (Py_IsInitialized()) return;
  // The table of built-in modules can only be extended before the interpreter is initialized.
  PyImport_AppendInittab("_bindprobe", &init_probe_module);
  // Zero leaves Python's signal handlers uninstalled.
  Py_InitializeEx(0);
}

std::string eval(const std::string& expression) {
  ensure_python();
  Ref result = Ref::steal(PyRun_String(expression.c_str(), Py_eval_input, globals(), globals()));
  if (!result) return describe_pending();
  Ref repr = Ref::steal(PyObject_Repr(result.get()));
  if (!repr) return describe_pending();
  return PyUnicode_AsUTF8(repr.get());
}

std::string exec(const std::string& statements) {
  ensure_python();
  Ref result = Ref::steal(PyRun_String(statements.c_str(), Py_file_input, globals(), globals()));
  if (!result) return describe_pending();
  return "";
}

}  // namespace korvane::module::testing
