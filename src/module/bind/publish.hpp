// Adding the module's public names: each is set as an attribute and appended to __all__.
#pragma once

#include "module/bind/class.hpp"
#include "module/bind/error.hpp"
#include "module/bind/ref.hpp"
#include "support/result.hpp"

namespace korvane::module::bind {

// Appends `name` to the module's __all__ (a list made empty on first use), then sets the
// attribute.
support::Result<void, PyError> add_public(PyObject* module, const char* name, Ref value);

// Makes the class's type object if it does not exist yet and adds it under its name.
support::Result<void, PyError> add_class(PyObject* module, TypeHandle& cls);

// Adds a built-in function bound to the module, under its own name.
support::Result<void, PyError> add_function(PyObject* module, const Method& function);

}  // namespace korvane::module::bind
