/*
 * Appends slip requests for ramps that belong to no interchange and for flyover noses. Both pick a
 * carriageway by side and store its index, so the carriageways must be set up first. They must
 * also run before the noses are collected from the requests.
 */
#include "corridors/planner/lone_ramps.hpp"

#include "core/ids/names.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::environment {

support::Result<void, CorridorError> add_lone_ramps(PlanContext& ctx) {
  for (const RampSpec& ramp : ctx.spec.ramps) {
    std::string slug = core::normalise_name(ramp.name);
    if (slug.empty()) {
      return support::fail(CorridorError::message_text(
          support::format("a ramp named {} has nothing to name it after",
                          support::quoted_literal(ramp.name))));
    }
    const std::size_t index = first_carriageway(ctx.carriageways, ramp.side, false);
    const Carriageway& c = ctx.carriageways[index];
    SlipRequest request;
    request.kind = SlipKind::OpenEnd;
    request.name = std::move(slug);
    request.carriageway = index;
    // ramp.at is a station on the centre line and becomes one of the carriageway here, while the
    // heading below is still taken at the centre-line station.
    request.station = centre_station(c, ramp.at, ctx.length);
    request.end = ramp.end;
    request.heading = carriageway_heading(c, ctx.alignment.line, ramp.at);
    request.on = ramp.on;
    ctx.requests.push_back(std::move(request));
  }
  return {};
}

void add_flyover_noses(PlanContext& ctx, std::span<const FlyoverNose> noses) {
  for (const FlyoverNose& nose : noses) {
    SlipRequest request;
    request.kind = SlipKind::NoseOnly;
    request.name = nose.name;
    request.carriageway = first_carriageway(ctx.carriageways, nose.side, true);
    // Already a station of the carriageway, so it is not converted as a lone ramp's is.
    request.station = nose.station;
    request.on = nose.on;
    ctx.requests.push_back(std::move(request));
  }
}

}  // namespace korvane::environment
