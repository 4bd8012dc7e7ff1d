// Traffic lights and signs as the `signal`s of the road of their first lane.
#pragma once

#include <string>

#include "core/map/map.hpp"
#include "opendrive/record_out.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The road's `signals` group; nothing when the road has no signal.
support::Result<void, OpenDriveExportError> write_road_signals(ExportContext& context,
                                                               const core::Road& road,
                                                               OdrOut& out);

// The value of a bulb's `userData`: "color=red;arrow=left;x=1.000000;y=2.000000;z=3.500000".
std::string bulb_user_data(const core::LightBulb& bulb);

// (heading - road heading) brought into (-pi, pi].
double heading_offset(double heading, double road_heading);

}  // namespace korvane::opendrive
