/*
 * Queues slip requests for the ramps listed in the spec itself and for the noses of flyovers.
 * Nothing is laid here: both functions append to ctx.requests and refer to a carriageway by its
 * index in the context, so that list must be filled before they run and keep its order afterwards.
 */
#include "environment/corridor/lone_ramps.hpp"

#include <algorithm>

#include "core/ids/names.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::environment {

namespace {

std::size_t first_of_side(const PlanContext& ctx, core::Side side, bool skip_cd) {
  const auto& all = ctx.carriageways;
  const auto found = std::find_if(all.begin(), all.end(), [&](const Carriageway& c) {
    return c.side == side && !(skip_cd && c.cd);
  });
  KORVANE_ASSERT(found != all.end(), "a corridor has a carriageway on either side");
  return static_cast<std::size_t>(found - all.begin());
}

}  // namespace

support::Result<void, CorridorError> add_lone_ramps(PlanContext& ctx) {
  for (const RampSpec& ramp : ctx.spec.ramps) {
    std::string slug = core::normalise_name(ramp.name);
    if (slug.empty()) {
      return support::fail(CorridorError::message_text(
          support::format("a ramp named {} has nothing to name it after",
                          support::quoted_literal(ramp.name))));
    }
    const std::size_t index = first_of_side(ctx, ramp.side, false);
    const Carriageway& c = ctx.carriageways[index];
    SlipRequest request;
    request.kind = SlipKind::OpenEnd;
    request.name = std::move(slug);
    request.carriageway = index;
    // The position along the corridor is turned into a station of the chosen carriageway, while
    // the heading below is read at ramp.at as given.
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
    // Only the nose is wanted, so end and heading keep their defaults. Name and station are taken
    // as they stand, without the conversions a lone ramp gets.
    request.kind = SlipKind::NoseOnly;
    request.name = nose.name;
    request.carriageway = first_of_side(ctx, nose.side, true);
    request.station = nose.station;
    request.on = nose.on;
    ctx.requests.push_back(std::move(request));
  }
}

}  // namespace korvane::environment
