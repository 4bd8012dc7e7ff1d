// The error of work that ran out of memory, saying which step it was in: an allocation that
// failed is turned into this value where the step can name itself, so that the caller reads
// "validation: out of memory" rather than a bare allocation failure.
#pragma once

#include <string>
#include <string_view>

namespace korvane::support {

struct OutOfMemory {
  std::string text;  // the whole sentence

  // "{step}: out of memory".
  static OutOfMemory in(std::string_view step) {
    return {std::string(step) + ": out of memory"};
  }
  std::string message() const { return text; }

  friend bool operator==(const OutOfMemory&, const OutOfMemory&) = default;
};

}  // namespace korvane::support
