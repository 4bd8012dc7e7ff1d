// How a bridge or tunnel shapes the land near it: the land is kept low under a bridge's deck
// and raised to cover a tunnel, easing back to the country beyond.
#pragma once

#include "environment/structure_zones/structure_zone.hpp"

namespace korvane::environment {

// How far from its outline a zone acts on the land: 1.5 cells for a bridge, 40 m more for a
// tunnel.
double zone_reach(const StructureZone& zone, double cell);

// The land's height h at (x, y) as the zone leaves it. Unchanged beyond the zone's reach of its
// box or outline. Otherwise, with z the height of the nearest span sample: over a tunnel the
// land stands at least z + depth within 1.5 cells of the outline and eases back to h over the
// next 40 m, except ahead of a portal (beyond an end sample along its direction); under a bridge
// it lies at most z − depth within 1.5 cells of the outline, except near the span's ends.
double zone_height(const StructureZone& zone, double x, double y, double h, double cell);

}  // namespace korvane::environment
