/*
 * Gathers a caller's bridge or tunnel arguments into a spec, adds the fixed curb or walkway, and
 * passes both kinds through one helper to add_structure. Tunnel sizes are checked before that
 * call, so a refused size leaves the description untouched.
 */
#include "core/description/structures.hpp"

#include <tuple>
#include <utility>

#include "core/description/structure_sizes.hpp"
#include "support/result.hpp"

namespace korvane::core {

namespace {

// Leaves the site unset, and hands back whatever add_structure answers.
EditResult<void> add_kind(MapDescription& description, std::vector<RoadSpan> spans,
                          std::optional<std::string> name,
                          std::variant<BridgeSpec, TunnelSpec> kind) {
  return add_structure(description,
                       StructureSpec{std::move(spans), std::move(name), std::nullopt, kind});
}

}  // namespace

double default_deck_depth(BridgeForm form) { return form == BridgeForm::Overpass ? 1.8 : 2.5; }

EditResult<void> add_bridge(MapDescription& description, std::vector<RoadSpan> spans,
                            std::optional<std::string> name, BridgeForm form,
                            BridgeMaterial material, std::optional<double> deck_depth,
                            double pier_spacing) {
  // Only an absent depth takes the form's default; an explicit 0 is kept as given.
  const BridgeSpec bridge{form, material, deck_depth.value_or(default_deck_depth(form)),
                          pier_spacing, kBridgeCurb};
  return add_kind(description, std::move(spans), std::move(name), bridge);
}

EditResult<void> add_tunnel(MapDescription& description, std::vector<RoadSpan> spans,
                            std::optional<std::string> name, TunnelForm form,
                            double clear_height, double lining, bool lighting) {
  // Sizes no build could lay out are refused here, naming the caller's argument.
  for (const auto& [argument, what, value] :
       {std::tuple{"clear_height", "clear height", clear_height},
        std::tuple{"lining", "lining", lining}}) {
    // Clear height is tested before lining, so when both are bad only the clear height is
    // reported. The refusal's text uses the spaced wording, while about() gets the parameter's own
    // spelling.
    if (auto refusal = structure_size_refusal(what, value)) {
      return support::fail(MapEditError::message_text(*refusal).about(argument));
    }
  }
  const TunnelSpec tunnel{form, clear_height, lining, kTunnelWalkway, lighting};
  return add_kind(description, std::move(spans), std::move(name), tunnel);
}

}  // namespace korvane::core
