/*
 * Puts classes and functions into a module object. Both kinds end in add_public, which records the
 * name in __all__ and sets the attribute, so the two stay in step on success.
 */
#include "module/bind/publish.hpp"

#include <map>

#include "module/bind/text_signature.hpp"

namespace korvane::module::bind {

support::Result<void, PyError> add_public(PyObject* module, const char* name, Ref value) {
  // A null value means that making the object failed with the interpreter's error set, so callers
  // may pass an API result on unchecked, as add_function does.
  if (!value) return support::fail(PyError::fetch());
  Ref all = Ref::steal(PyObject_GetAttrString(module, "__all__"));
  if (!all) {
    // Only a missing __all__ leads to a new list; another error is passed on.
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return support::fail(PyError::fetch());
    PyErr_Clear();
    all = Ref::steal(PyList_New(0));
    if (!all || PyModule_AddObjectRef(module, "__all__", all.get()) < 0) {
      return support::fail(PyError::fetch());
    }
  }
  Ref key = Ref::steal(PyUnicode_FromString(name));
  if (!key || PyList_Append(all.get(), key.get()) < 0) return support::fail(PyError::fetch());
  if (PyModule_AddObjectRef(module, name, value.get()) < 0) return support::fail(PyError::fetch());
  return {};
}

support::Result<void, PyError> add_class(PyObject* module, TypeHandle& cls) {
  auto type = cls.type();
  if (!type) return support::fail(std::move(type).error());
  return add_public(module, cls.name(), Ref::borrow(reinterpret_cast<PyObject*>(type.value())));
}

support::Result<void, PyError> add_function(PyObject* module, const Method& function) {
  // The interpreter keeps pointing to the definition: one per function for the process,
  // shared by every module object made.
  static std::map<const Method*, PyMethodDef> defs;
  // The definition is copied and its docstring built on the first call only. Map entries do not
  // move when others are added, so the pointer stays valid.
  auto [found, added] = defs.try_emplace(&function, function.def);
  PyMethodDef* def = &found->second;
  if (added) {
    def->ml_doc = signed_doc(function.def.ml_name, function.def.ml_doc, function.params,
                             function.signature);
  }
  Ref name = Ref::steal(PyModule_GetNameObject(module));
  if (!name) return support::fail(PyError::fetch());
  Ref made = Ref::steal(PyCFunction_NewEx(def, module, name.get()));
  return add_public(module, function.def.ml_name, std::move(made));
}

}  // namespace korvane::module::bind
