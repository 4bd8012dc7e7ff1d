// A road of the built map: its reference line, cross sections, links and what it lies on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "core/ids/id.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

// Where a section begins (it runs to the next section's station, the last to the road's end)
// and its lanes in the section's list order.
struct CrossSection {
  double station = 0;
  std::vector<LaneId> lanes;

  friend bool operator==(const CrossSection&, const CrossSection&) = default;
};

// The other road and which of its ends meets this one.
struct RoadEndpoint {
  RoadId road;
  End end = End::Start;

  friend bool operator==(const RoadEndpoint&, const RoadEndpoint&) = default;
};

// What a road end continues into: another road's end, or a junction.
using LinkTarget = std::variant<RoadEndpoint, JunctionId>;

struct RoadLink {
  std::optional<LinkTarget> predecessor;  // at the road's start
  std::optional<LinkTarget> successor;    // at the road's end

  // Replaces the successor (End) or the predecessor (Start); absent clears it.
  void set_end(End end, std::optional<LinkTarget> target);

  friend bool operator==(const RoadLink&, const RoadLink&) = default;
};

enum class RoadType : std::uint8_t { Town = 0, Rural = 1, Motorway = 2, LowSpeed = 3, Pedestrian = 4 };

enum class RoadForm : std::uint8_t {
  Unspecified = 0,
  Motorway = 1,
  MultipleCarriageway = 2,
  SingleCarriageway = 3,
  SlipRoad = 4,
  ParallelRoad = 5,
  ServiceRoad = 6,
  Roundabout = 7,
};

enum class PavedSurface : std::uint8_t { Asphalt = 0, Concrete = 1, Cobblestone = 2 };
enum class UnpavedSurface : std::uint8_t { Gravel = 0, Dirt = 1, Sand = 2, Rock = 3 };

// Paved or unpaved, with the surface.
using Pavement = std::variant<PavedSurface, UnpavedSurface>;

// Each span holds from its station to the next span's station, the last to the road's end;
// empty when nobody said.
struct PavementProfile {
  std::vector<std::pair<double, Pavement>> spans;

  friend bool operator==(const PavementProfile&, const PavementProfile&) = default;
};

struct StructureSpan {
  double from = 0;
  double to = 0;
  StructureId structure;

  friend bool operator==(const StructureSpan&, const StructureSpan&) = default;
};

// The stretches of a road on a bridge or in a tunnel, sorted by `from`, never overlapping.
struct StructureProfile {
  std::vector<StructureSpan> spans;

  friend bool operator==(const StructureProfile&, const StructureProfile&) = default;
};

struct Road {
  RoadId id;
  std::optional<std::string> name;
  Curve reference_line;        // stations run from 0 to its horizontal length
  Poly3Profile lane_offset;    // lateral offset of edge 0 from the reference line; never empty
  std::vector<LaneId> lanes;   // every lane in lane-index order
  std::vector<CrossSection> sections;
  std::optional<JunctionId> junction;  // set for a connecting road inside a junction
  RoadLink link;
  RoadType road_type = RoadType::Town;
  RoadForm form = RoadForm::Unspecified;  // beside the type: no padding between them
  std::optional<SpeedLimit> speed_limit;
  Poly3Profile superelevation;  // roll angle in radians, positive raises the left side
  PavementProfile pavement;
  StructureProfile structure;

  friend bool operator==(const Road&, const Road&) = default;
};

}  // namespace korvane::core
