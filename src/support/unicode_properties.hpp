// The Unicode properties the text escapes and identifiers test, from a table generated out of
// the Unicode Character Database (src/support/unicode_table.cpp, written by
// tools/unicode_table.py).
// The version is fixed: moving to another one changes the canonical texts of maps whose
// texts hold characters whose properties differ between the two versions.
#pragma once

#include <span>
#include <string_view>

namespace korvane::support {

enum class UnicodeProperty {
  GraphemeExtend,    // Grapheme_Extend
  WhiteSpace,        // White_Space
  DefaultIgnorable,  // Default_Ignorable_Code_Point
  Format,            // general category Cf
  PrivateUse,        // general category Co
  Unassigned,        // general category Cn (noncharacters included)
  Letter,            // general categories Lu, Ll, Lt, Lm, Lo
  DecimalNumber,     // general category Nd
};

// An inclusive range of code points.
struct CodeRange {
  char32_t first;
  char32_t last;
};

// "15.0.0"
std::string_view unicode_version();

// The property's code points as sorted, disjoint, non-adjacent ranges.
std::span<const CodeRange> unicode_ranges(UnicodeProperty property);

bool has_property(char32_t c, UnicodeProperty property);

}  // namespace korvane::support
