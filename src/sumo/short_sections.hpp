// Lane sections too short to be SUMO edges. A file may hold a section a hair long where the
// lane count changes (a converter's leftover, 2e-8 m): its lanes would make an edge between
// two nodes at one place, which netconvert lays out as a junction that eats metres of the
// edges either side. A section shorter than the joint tolerance (core::kJointTolerance) is
// merged into its neighbour instead: it makes no edge and no node of its own, the edge of the
// section before it runs on over it (for sections at the road's start, and for lanes of a
// direction the section before has no edge of, the edge of the one after it runs on back over
// it), and each of its lanes is written as the lane of that edge nearest it.
//
//   sections at 0 (50 m), 50 (2e-8 m), 50.00000002 (50 m)
//     written_sections -> {0, 2}     carrier_sections(written, 1) -> {0, 2}
#pragma once

#include <cstdint>
#include <vector>

#include "core/map/road.hpp"

namespace korvane::sumo {

// Where section k of the road ends: the next section's station, or the end of the reference
// line for the last.
double section_end(const core::Road& road, std::uint64_t k);

// Whether section k of the road is shorter than the joint tolerance, from its station to its
// section_end.
bool short_section(const core::Road& road, std::uint64_t k);

// The sections that make edges, ascending: every section that is not short; every section
// when all are.
std::vector<std::uint64_t> written_sections(const core::Road& road);

// The written sections whose edges may carry section k, in the order they are tried: none for
// a written section; else the nearest written one before it, then the nearest after it, of
// those there are.
std::vector<std::uint64_t> carrier_sections(const std::vector<std::uint64_t>& written,
                                            std::uint64_t k);

}  // namespace korvane::sumo
