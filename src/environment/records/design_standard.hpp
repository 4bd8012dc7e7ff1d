// The design values of a road chosen by its design speed.
#pragma once

#include <array>
#include <string_view>

#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct DesignStandard {
  double design_speed = 0;    // km/h, as asked for
  double min_radius = 0;      // m, smallest horizontal radius
  double max_grade = 0;       // rise per metre
  double crest_radius = 0;    // m, vertical curve over a crest
  double sag_radius = 0;      // m, vertical curve in a sag
  double lane_width = 0;      // m
  double outer_shoulder = 0;  // m, verge side of a carriageway
  double inner_shoulder = 0;  // m, median side
  double median = 0;          // m, between the carriageways
  double deceleration = 0;    // m, deceleration lane
  double acceleration = 0;    // m, acceleration lane
  double taper = 0;           // m, taper at the end of an auxiliary lane

  // The row of the fastest tabled speed at most `kmh` (the 40 km/h row from 30 km/h up),
  // with design_speed = kmh. DesignSpeed for a speed below 30 or not finite.
  static support::Result<DesignStandard, CorridorError> for_speed(double kmh);

  friend bool operator==(const DesignStandard&, const DesignStandard&) = default;
};

struct StandardField {
  std::string_view name;
  double DesignStandard::*value;
};

// The twelve fields by name, in record order.
inline constexpr std::array<StandardField, 12> kStandardFields = {{
    {"design_speed", &DesignStandard::design_speed},
    {"min_radius", &DesignStandard::min_radius},
    {"max_grade", &DesignStandard::max_grade},
    {"crest_radius", &DesignStandard::crest_radius},
    {"sag_radius", &DesignStandard::sag_radius},
    {"lane_width", &DesignStandard::lane_width},
    {"outer_shoulder", &DesignStandard::outer_shoulder},
    {"inner_shoulder", &DesignStandard::inner_shoulder},
    {"median", &DesignStandard::median},
    {"deceleration", &DesignStandard::deceleration},
    {"acceleration", &DesignStandard::acceleration},
    {"taper", &DesignStandard::taper},
}};

}  // namespace korvane::environment
