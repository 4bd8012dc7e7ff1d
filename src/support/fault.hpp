// Internal invariants: always-on assertions that surface as an InternalFault
// exception, which the extension module turns into a Python exception. They never abort.
#pragma once

#include <stdexcept>
#include <string>

namespace korvane::support {

class InternalFault : public std::logic_error {
 public:
  explicit InternalFault(const std::string& what) : std::logic_error(what) {}
};

[[noreturn]] void raise_internal_fault(const char* message, const char* file, int line);

}  // namespace korvane::support

#define KORVANE_ASSERT(cond, message)                                              \
  do {                                                                             \
    if (!(cond)) ::korvane::support::raise_internal_fault((message), __FILE__, __LINE__); \
  } while (false)
