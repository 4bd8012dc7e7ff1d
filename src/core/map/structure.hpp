// Bridges and tunnels: the structures that carry roads over or under something.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

// A stretch of one road, by station.
struct RoadSpan {
  RoadId road;
  double from = 0;
  double to = 0;

  friend bool operator==(const RoadSpan&, const RoadSpan&) = default;
};

// The shortest stretch a structure carries, in metres.
inline constexpr double kShortestSpan = 1.0;
// How far a stretch's ends may lie past its road's ends, in metres (stations rounded on the
// way): such an end is taken as the road's.
inline constexpr double kSpanEndSlack = 1e-6;

enum class BridgeForm : std::uint8_t { Bridge = 0, Viaduct = 1, Overpass = 2 };
enum class BridgeMaterial : std::uint8_t { Concrete = 0, Steel = 1, Masonry = 2, Timber = 3 };
enum class SupportKind : std::uint8_t { Abutment = 0, Pier = 1 };

struct Support {
  SupportKind kind = SupportKind::Abutment;
  Footprint footprint;
  std::optional<double> base;  // base height; the structure stage leaves it absent

  friend bool operator==(const Support&, const Support&) = default;
};

struct Bridge {
  BridgeForm form = BridgeForm::Bridge;
  BridgeMaterial material = BridgeMaterial::Concrete;
  double deck_depth = 0;
  double curb = 0;  // how far the deck reaches beyond the outer lane edges
  std::vector<Support> supports;  // abutments first, then piers

  friend bool operator==(const Bridge&, const Bridge&) = default;
};

enum class TunnelForm : std::uint8_t { Bored = 0, CutAndCover = 1, Underpass = 2 };

struct Portal {
  RoadId road;
  double station = 0;
  Point3 left;
  Point3 right;

  friend bool operator==(const Portal&, const Portal&) = default;
};

struct Tunnel {
  TunnelForm form = TunnelForm::Bored;
  double clear_height = 0;
  double lining = 0;
  bool lighting = false;
  double walkway = 0;  // 0 for none
  std::array<Portal, 2> portals;  // entrance, exit

  friend bool operator==(const Tunnel&, const Tunnel&) = default;
};

using StructureKind = std::variant<Bridge, Tunnel>;

struct Structure {
  StructureId id;
  std::optional<std::string> name;
  StructureKind kind;
  std::vector<RoadSpan> carries;  // in the caller's order
  Footprint outline;              // plan outline
  std::optional<SiteId> site;

  friend bool operator==(const Structure&, const Structure&) = default;
};

}  // namespace korvane::core
