// Validation of the land the environment stage puts on the map: TIN surfaces and their
// breaklines, land covers and sites.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"
#include "support/cancellation.hpp"

namespace korvane::core {

// Every TIN surface (triangles that neither overlap nor fold, its site, its breaklines running
// along its edges through its nodes within `tolerance`), then every breakline's surface. With
// a cancellation, asked edge by edge and triangle by triangle: told to stop, it returns with
// the issues found so far.
void check_surfaces_and_breaklines(const Map& map, double tolerance,
                                   std::vector<ValidationIssue>& issues,
                                   support::Cancellation* cancellation = nullptr);

// Every land cover has a kind, and the surface and site it names are on the map and list it.
void check_land_covers(const Map& map, std::vector<ValidationIssue>& issues);

// Every site's land covers, surfaces and roads are on the map; its land covers name it back,
// and so do its surfaces unless they name no site (the land, shared by every site).
void check_sites(const Map& map, std::vector<ValidationIssue>& issues);

}  // namespace korvane::core
