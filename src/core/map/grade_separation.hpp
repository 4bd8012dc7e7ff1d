// Grade separations and interchanges.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/structure.hpp"

namespace korvane::core {

// What passes beneath: a stretch of the lower road, or the water crossed.
using GradeSeparationUnder = std::variant<RoadSpan, LandCoverId>;

// One place where a road passes over another road or over water.
struct GradeSeparation {
  GradeSeparationId id;
  RoadSpan over;
  GradeSeparationUnder under;
  StructureId via;  // the structure that carries the upper road

  friend bool operator==(const GradeSeparation&, const GradeSeparation&) = default;
};

struct Interchange {
  InterchangeId id;
  std::optional<std::string> name;
  std::string kind;  // the interchange's kind word, such as diamond or trumpet
  std::vector<JunctionId> junctions;
  std::vector<RoadId> roads;
  std::vector<StructureId> structures;

  friend bool operator==(const Interchange&, const Interchange&) = default;
};

}  // namespace korvane::core
