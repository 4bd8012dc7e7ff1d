// The _korvane extension module: multi-phase initialisation.
#include <string_view>

#include "module/bind/bind.hpp"
#include "module/bind/publish.hpp"
#include "module/classes.hpp"

namespace korvane::module {

namespace {

// The module functions in the order the module adds them (those still to come included);
// map_reading.cpp, render_functions.cpp and building_rules_functions.cpp register them
// (bind/method_list.hpp).
constexpr std::string_view kModuleFunctionOrder[] = {
    "read_opendrive", "render_opendrive", "render_sumo",      "render_clipgt",
    "render_gpudrive", "render_carla",    "building_presets", "building_rules",
};

constexpr const char* kModuleDoc = "The native core of the korvane road-network generator.";
constexpr const char* kVersion = "0.32.2";

support::Result<void, bind::PyError> populate(PyObject* module) {
  if (!PyModule_Check(module)) return support::fail(bind::not_an_instance(module, "module"));
  // The type objects are made once per process and shared by every module object, which
  // only one interpreter may hold.
  if (PyInterpreterState_Get() != PyInterpreterState_Main()) {
    return support::fail(bind::PyError::import_error(
        "korvane cannot be imported in a sub-interpreter; import it in the main interpreter"));
  }
  auto added =
      bind::add_public(module, "__doc__", bind::Ref::steal(PyUnicode_FromString(kModuleDoc)));
  if (added) {
    added =
        bind::add_public(module, "__version__", bind::Ref::steal(PyUnicode_FromString(kVersion)));
  }
  bind::TypeHandle* const classes[] = {
      &map_class, &lane_class,    &road_class,          &junction_class,  &lane_ref_class,
      &pit_class, &corridor_class, &corridor_plan_class, &alignment_class, &trace_class,
  };
  for (bind::TypeHandle* cls : classes) {
    if (added) added = bind::add_class(module, *cls);
  }
  for (const bind::Method* function : module_functions.in_order(kModuleFunctionOrder)) {
    if (added) added = bind::add_function(module, *function);
  }
  return added;
}

int exec_module(PyObject* module) noexcept {
  try {
    auto done = populate(module);
    if (done) return 0;
    std::move(done).error().raise();
  } catch (...) {
    bind::raise_caught_exception();
  }
  return -1;
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&exec_module)},
#ifdef Py_mod_multiple_interpreters
    {Py_mod_multiple_interpreters, Py_MOD_MULTIPLE_INTERPRETERS_NOT_SUPPORTED},
#endif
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

constinit bind::MethodList module_functions;

}  // namespace korvane::module

PyMODINIT_FUNC PyInit__korvane(void) { return PyModuleDef_Init(&korvane::module::module_def); }
