/*
 * Builds the text of a failed assertion, with the source path cut to its last component, and
 * throws it as InternalFault.
 */
#include "support/fault.hpp"

#include <cstring>

namespace korvane::support {

void raise_internal_fault(const char* message, const char* file, int line) {
  const char* base = std::strrchr(file, '/');
  std::string text = "internal fault: ";
  text += message;
  text += " (";
  text += base ? base + 1 : file;
  text += ":";
  text += std::to_string(line);
  text += ")";
  throw InternalFault(text);
}

}  // namespace korvane::support
