/*
 * Builds a class's Python heap type the first time it is asked for and hands out the cached
 * pointer afterwards. type() returns the cache or falls through to make_type(), which turns the
 * ClassDef into slot tables, has the interpreter make the type and stores it. A failure stores
 * nothing, so the next request starts again.
 */
#include "module/bind/class.hpp"

#include <cstring>
#include <string>

#include "module/bind/kept.hpp"
#include "module/bind/text_signature.hpp"
#include "module/bind/trampoline.hpp"
#include "support/format.hpp"

namespace korvane::module::bind {

namespace {

// The constructor of a class that has none.
PyObject* refuse_new(PyTypeObject* type, PyObject*, PyObject*) noexcept {
  return detail::trampoline([&]() -> PyResult {
    std::string_view name = type->tp_name;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(dot + 1);
    return support::fail(PyError::type_error(
        support::format("cannot create '{}.{}' instances", kModuleName, name)));
  });
}

}  // namespace

namespace detail {

// The result points into the type's own tp_name and must not outlive it; "korvane.Alignment" gives
// "Alignment", and a name without a dot comes back whole.
const char* owner_name(PyObject* self) {
  const char* name = Py_TYPE(self)->tp_name;
  const char* dot = std::strrchr(name, '.');
  return dot != nullptr ? dot + 1 : name;
}

}  // namespace detail

support::Result<PyTypeObject*, PyError> TypeHandle::type() {
  if (type_ != nullptr) return type_;
  return make_type();
}

support::Result<PyTypeObject*, PyError> TypeHandle::make_type() {
  const ClassDef def = define_();

  const char* doc = def.doc;
  if (def.constructor) {
    doc = signed_doc(name_, doc, def.constructor->params, def.constructor->signature);
  }
  std::vector<PyMethodDef> methods;
  for (const Method* method : def.methods) {
    // The definition is copied because the Method is shared and const; only the copy gets the
    // signed docstring.
    PyMethodDef signed_def = method->def;
    signed_def.ml_doc =
        signed_doc(method->def.ml_name, method->def.ml_doc, method->params, method->signature);
    methods.push_back(signed_def);
  }
  std::vector<PyGetSetDef> getters;
  for (const Getter* getter : def.getters) getters.push_back(getter->def);

  std::vector<PyType_Slot> slots;
  slots.push_back({Py_tp_doc, const_cast<char*>(doc)});
  // A heap type with no tp_new slot would inherit object's, which would hand out instances whose
  // record was never constructed.
  slots.push_back({Py_tp_new, reinterpret_cast<void*>(def.constructor ? def.constructor->entry
                                                                       : &refuse_new)});
  slots.push_back({Py_tp_dealloc, reinterpret_cast<void*>(dealloc_)});
  if (def.repr != nullptr) slots.push_back({Py_tp_repr, reinterpret_cast<void*>(def.repr)});
  if (!methods.empty()) {
    // The all-null entry ends the table for the interpreter, so it has to go in before the vector
    // is moved away.
    methods.push_back({nullptr, nullptr, 0, nullptr});
    slots.push_back({Py_tp_methods, keep_table(std::move(methods))});
  }
  if (!getters.empty()) {
    getters.push_back({nullptr, nullptr, nullptr, nullptr, nullptr});
    slots.push_back({Py_tp_getset, keep_table(std::move(getters))});
  }
  slots.push_back({0, nullptr});

  // The interpreter copies the name and the docstring; it keeps pointing to the methods and
  // the getters.
  const std::string qualified = support::format("{}.{}", kModuleName, name_);
  PyType_Spec spec{qualified.c_str(), static_cast<int>(basic_size_), 0,
                   Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE, slots.data()};

  PyObject* made = PyType_FromSpec(&spec);
  if (made == nullptr) return support::fail(PyError::fetch());
  // Making the type can run Python code; another thread may have made it meanwhile.
  if (type_ != nullptr) {
    // The first type stored wins: Record compares type pointers exactly, so a second type would
    // make its instances unacceptable as arguments.
    Py_DECREF(made);
    return type_;
  }
  type_ = reinterpret_cast<PyTypeObject*>(made);
  return type_;
}

}  // namespace korvane::module::bind
