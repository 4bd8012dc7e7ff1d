// An interchange as the Python layer and the corridor applier record it in a description.
#pragma once

#include <string>
#include <vector>

#include "core/ids/id.hpp"

namespace korvane::core {

struct InterchangeRecord {
  InterchangeId id;
  std::string name;  // as given
  std::string kind;  // as given: a label, not checked
  std::vector<JunctionId> junctions;
  std::vector<RoadId> roads;

  friend bool operator==(const InterchangeRecord&, const InterchangeRecord&) = default;
};

}  // namespace korvane::core
