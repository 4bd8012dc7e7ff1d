/*
 * Turns a grammar error into the sentence shown to the user. The kind selects the wording and
 * decides which of the shared fields text, value, count and got are read, so whoever builds an
 * error must fill the ones its kind uses.
 */
#include "buildings/grammar_error.hpp"

#include "support/format.hpp"

namespace korvane::buildings {

using support::format;

std::string GrammarError::message() const {
  switch (kind) {
    case Kind::Parse:
      return "Parse error: " + text;
    case Kind::NonFinite:
      return "Non-finite numeric value detected (NaN/Inf)";
    case Kind::Capacity:
      // The detail is optional here, and without it the colon is left out too.
      return text.empty() ? std::string("Scope capacity overflow")
                          : "Scope capacity overflow: " + text;
    case Kind::EmptySplit:
      return "Split sizes are empty";
    case Kind::FloatingSize:
      return format("Split floating size must be positive: {}", value);
    case Kind::AbsoluteSizes:
      return format("Split absolute sizes exceed scope dimension {}", value);
    case Kind::NoFloatingSlot:
      return "No floating slots to absorb remainder in split";
    case Kind::UnknownIdentifier:
      return format("Unknown identifier '{}' (not a parameter, attribute, or constant)", text);
    // count holds the limit here, while for Arity it holds the number of arguments expected.
    case Kind::Depth:
      return format("Derivation depth limit {} exceeded", count);
    case Kind::Internal:
      return "Internal error: " + text;
    case Kind::Offset:
      return "Offset inset distance exceeds scope dimension";
    case Kind::RoofAngle:
      return format("Roof angle must be in (0\u00B0, 90\u00B0): got {}", value);
    case Kind::Align:
      return "Align target vector must be non-zero";
    case Kind::ComponentSelector:
      return format("Comp selector '{}' not recognised", text);
    // With text `Wall`, count 2 and got 1 this reads: rule `Wall` expects 2 argument(s), got 1.
    case Kind::Arity:
      return format("Rule call arity mismatch: rule `{}` expects {} argument(s), got {}", text,
                    count, got);
    case Kind::Expression:
      return "Expression evaluation failed: " + text;
  }
  // Reached only by a value that matches no case, which gives an empty message.
  return {};
}

}  // namespace korvane::buildings
