#include "core/description/structures.hpp"

#include <utility>

namespace korvane::core {

namespace {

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
  const BridgeSpec bridge{form, material, deck_depth.value_or(default_deck_depth(form)),
                          pier_spacing, kBridgeCurb};
  return add_kind(description, std::move(spans), std::move(name), bridge);
}

EditResult<void> add_tunnel(MapDescription& description, std::vector<RoadSpan> spans,
                            std::optional<std::string> name, TunnelForm form,
                            double clear_height, double lining, bool lighting) {
  const TunnelSpec tunnel{form, clear_height, lining, kTunnelWalkway, lighting};
  return add_kind(description, std::move(spans), std::move(name), tunnel);
}

}  // namespace korvane::core
