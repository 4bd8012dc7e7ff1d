/*
 * Binds a call's arguments to parameter slots in three steps: positional arguments, then keywords
 * from either call form, then a search for required slots still empty. The slots carry the state
 * between the steps, and a null slot means "not given yet". The order therefore matters: a keyword
 * is recognised as a duplicate only because the positional arguments are already in place. A
 * failure returns at once and leaves the slots partly filled.
 */
#include "module/bind/params.hpp"

#include <string>
#include <vector>

#include "support/format.hpp"

namespace korvane::module::bind {

namespace {

std::string display_name(const ParamTable& table, const char* owner) {
  std::string name;
  if (owner != nullptr) {
    name += owner;
    name += '.';
  }
  name += table.function;
  return name;
}

// A range is shown when some positional parameters are optional: with 1 required of 3 and 4 given,
// the text is "f() takes from 1 to 3 positional arguments but 4 were given".
PyError too_many_positional(const std::string& function, std::size_t positional,
                            std::size_t required, Py_ssize_t given) {
  std::string takes;
  bool plural = true;
  if (required == positional) {
    takes = support::format("{}", positional);
    plural = positional != 1;
  } else {
    takes = support::format("from {} to {}", required, positional);
  }
  return PyError::type_error(support::format(
      "{}() takes {} positional argument{} but {} {} given", function, takes, plural ? "s" : "",
      static_cast<std::int64_t>(given), given == 1 ? "was" : "were"));
}

// Two names are joined as 'a' and 'b', three as 'a', 'b', and 'c'.
PyError missing(const std::string& function, const std::vector<const char*>& names,
                const char* kind) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += names.size() == 2 ? " and " : (i + 1 == names.size() ? ", and " : ", ");
    list += '\'';
    list += names[i];
    list += '\'';
  }
  return PyError::type_error(support::format("{}() missing {} required {} argument{}: {}", function,
                                             names.size(), kind, names.size() == 1 ? "" : "s",
                                             list));
}

// The interpreter does the formatting because %U takes the key as a Python str; the error it
// raises is then fetched as the result.
PyError raised_type_error(const char* pattern, const std::string& function, PyObject* key) {
  PyErr_Format(PyExc_TypeError, pattern, function.c_str(), key);
  return PyError::fetch();
}

}  // namespace

support::Result<void, PyError> match_arguments(const ParamTable& table, const char* owner,
                                               const CallArgs& call, PyObject** slots, Ref& rest) {
  const std::span<const ParamSpec> params = table.params;
  const std::size_t n = params.size();
  // The value n doubles as "no rest parameter". For (a, *paths, b) both positional and rest_index
  // become 1, so b can be filled only by keyword.
  std::size_t positional = n;
  std::size_t rest_index = n;
  std::size_t required_positional = 0;
  for (std::size_t i = 0; i < n; ++i) {
    slots[i] = nullptr;
    if (params[i].rest && rest_index == n) {
      rest_index = i;
      positional = i;
    }
  }
  for (std::size_t i = 0; i < positional; ++i) required_positional += params[i].required ? 1 : 0;

  const Py_ssize_t given = call.count;
  const std::size_t given_size = static_cast<std::size_t>(given);
  // A rest parameter lifts the upper limit, since it takes whatever is left over.
  if (given_size > positional && rest_index == n) {
    return support::fail(
        too_many_positional(display_name(table, owner), positional, required_positional, given));
  }
  const std::size_t taken = given_size < positional ? given_size : positional;
  for (std::size_t i = 0; i < taken; ++i) slots[i] = call.positional[i];
  if (rest_index < n) {
    const Py_ssize_t extra = given - static_cast<Py_ssize_t>(taken);
    // Made even when nothing is left over, so a rest slot holds an empty tuple rather than null.
    rest = Ref::steal(PyTuple_New(extra));
    if (!rest) return support::fail(PyError::fetch());
    for (Py_ssize_t i = 0; i < extra; ++i) {
      PyObject* item = call.positional[static_cast<Py_ssize_t>(taken) + i];
      // PyTuple_SET_ITEM takes over a reference, while the call's arguments are only borrowed, so
      // the tuple needs one of its own.
      Py_INCREF(item);
      PyTuple_SET_ITEM(rest.get(), i, item);
    }
    // The slot borrows from `rest`, so the caller must keep `rest` alive while it uses the slots.
    slots[rest_index] = rest.get();
  }

  auto keyword = [&](PyObject* key, PyObject* value) -> support::Result<void, PyError> {
    if (!PyUnicode_Check(key)) {
      return support::fail(PyError::type_error(
          support::format("{}() keywords must be strings", display_name(table, owner))));
    }
    for (std::size_t i = 0; i < n; ++i) {
      // A rest parameter cannot be given by name: its name is skipped here and ends up as an
      // unexpected keyword.
      if (params[i].rest || PyUnicode_CompareWithASCIIString(key, params[i].name) != 0) continue;
      if (slots[i] != nullptr) {
        return support::fail(PyError::type_error(
            support::format("{}() got multiple values for argument '{}'",
                            display_name(table, owner), params[i].name)));
      }
      slots[i] = value;
      return {};
    }
    return support::fail(raised_type_error("%s() got an unexpected keyword argument '%U'",
                                           display_name(table, owner), key));
  };
  if (call.kwnames != nullptr) {
    const Py_ssize_t count = PyTuple_GET_SIZE(call.kwnames);
    for (Py_ssize_t k = 0; k < count; ++k) {
      // Keyword values follow the positional ones: with 2 positional arguments, the first
      // keyword's value is positional[2].
      auto matched = keyword(PyTuple_GET_ITEM(call.kwnames, k), call.positional[given + k]);
      if (!matched) return matched;
    }
  }
  if (call.kwargs != nullptr) {
    Py_ssize_t position = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(call.kwargs, &position, &key, &value)) {
      auto matched = keyword(key, value);
      if (!matched) return matched;
    }
  }

  // Missing positional parameters are reported first, all in one message; keyword-only ones are
  // looked for only when no positional one is missing.
  std::vector<const char*> absent;
  for (std::size_t i = 0; i < n; ++i) {
    if (params[i].required && !params[i].keyword_only && slots[i] == nullptr) {
      absent.push_back(params[i].name);
    }
  }
  if (!absent.empty()) {
    return support::fail(missing(display_name(table, owner), absent, "positional"));
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (params[i].required && params[i].keyword_only && slots[i] == nullptr) {
      absent.push_back(params[i].name);
    }
  }
  if (!absent.empty()) {
    return support::fail(missing(display_name(table, owner), absent, "keyword-only"));
  }
  return {};
}

}  // namespace korvane::module::bind
