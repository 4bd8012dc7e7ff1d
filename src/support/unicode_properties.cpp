#include "support/unicode_properties.hpp"

#include <algorithm>

namespace korvane::support {

bool has_property(char32_t c, UnicodeProperty property) {
  const std::span<const CodeRange> ranges = unicode_ranges(property);
  // The first range that does not end before c.
  const auto it = std::lower_bound(ranges.begin(), ranges.end(), c,
                                   [](const CodeRange& r, char32_t v) { return r.last < v; });
  return it != ranges.end() && it->first <= c;
}

}  // namespace korvane::support
