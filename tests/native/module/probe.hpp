// A test-only module built on the binding layer, imported as `_bindprobe` by the embedded
// interpreter: one function per converter, a class with methods that exercise matching,
// borrow flags and faults.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>

#include "module/bind/class.hpp"

namespace korvane::module::testing {

struct ProbeState {
  std::string label;
  double scale = 1.0;
};

extern bind::Class<ProbeState> probe_class;

PyObject* init_probe_module();

}  // namespace korvane::module::testing
