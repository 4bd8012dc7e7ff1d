/*
 * Builds the comma-separated lane list for an export's warning, text and count growing together;
 * add filters by loss, the other methods list whatever they are given.
 */
#include "export/short_lanes.hpp"

#include <algorithm>

#include "support/format.hpp"

namespace korvane::exports {

void ShortLanes::add(const core::LaneId& lane, double lost, double length) {
  // The larger limit decides, and the two meet at 60 m: a 100 m lane must lose over 5 m, an 11.2 m
  // one over 3 m.
  if (!(lost > std::max(kNamedLoss, kNamedShare * length))) return;
  list(lane, lost, length);
}

void ShortLanes::list(const core::LaneId& lane, double lost, double length) {
  if (!listed.empty()) listed += ", ";
  listed += support::format("{} ({:.1} m of {:.1} m)", lane, std::min(lost, length), length);
  ++count;
}

void ShortLanes::list_driven(const core::LaneId& lane, double length, double driven) {
  if (!listed.empty()) listed += ", ";
  listed += support::format("{} ({:.1} m driven as {:.1} m)", lane, length, driven);
  ++count;
}

void ShortLanes::list_built(const core::LaneId& lane, double length, double built) {
  if (!listed.empty()) listed += ", ";
  listed += support::format("{} ({:.1} m built as {:.1} m)", lane, length, built);
  ++count;
}

}  // namespace korvane::exports
