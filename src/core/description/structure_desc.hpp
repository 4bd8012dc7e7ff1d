// A bridge or tunnel as described: the stretches of road it carries and its parameters,
// checked and laid out by the structure stage of the build.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/structure.hpp"

namespace korvane::core {

struct BridgeSpec {
  BridgeForm form = BridgeForm::Bridge;
  BridgeMaterial material = BridgeMaterial::Concrete;
  double deck_depth = 0;
  double pier_spacing = 0;
  double curb = 0;  // how far the deck reaches beyond the outer lane edge

  friend bool operator==(const BridgeSpec&, const BridgeSpec&) = default;
};

struct TunnelSpec {
  TunnelForm form = TunnelForm::Bored;
  double clear_height = 0;
  double lining = 0;
  double walkway = 0;
  bool lighting = false;

  friend bool operator==(const TunnelSpec&, const TunnelSpec&) = default;
};

struct StructureSpec {
  std::vector<RoadSpan> spans;  // span 0 is the principal stretch
  std::optional<std::string> name;
  std::optional<SiteId> site;
  std::variant<BridgeSpec, TunnelSpec> kind;

  friend bool operator==(const StructureSpec&, const StructureSpec&) = default;
};

}  // namespace korvane::core
