// The viaducts over a corridor's elevated stretches and the cut-and-cover tunnels round its
// sunken ones.
#pragma once

#include "corridors/plan/plan_context.hpp"

namespace korvane::environment {

// How far inside a stretch its structure starts: where the eased lift reaches 4.5 m for a
// viaduct, 0.35·depth / (0.8·grade) for a tunnel; grade is max(max_grade, 0.02).
double viaduct_trim(double height, double max_grade);
double tunnel_trim(double depth, double max_grade);

// Every elevated stretch, then every sunken one, in the order given.
void lay_corridor_structures(PlanContext& ctx);

}  // namespace korvane::environment
