/*
 * Fills in structure specs for bridges, overpasses and tunnels from fixed dimensions, and helps to
 * fit and build them. The bridge makers differ only in form, which also picks the deck depth. A
 * refused build comes back as text, which no_structure_note can put into a note.
 */
#include "environment/motorway/motorway_structures.hpp"

#include <utility>

#include "core/description/structures.hpp"
#include "core/structure/build_structure.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kPierSpacing = 40.0;  // m
constexpr double kTunnelClearHeight = 5.0;
constexpr double kTunnelLining = 0.6;
constexpr double kSnapReach = 6.0;     // m
// Lets a span that overlaps the range by no more than a rounding error still count as touching it.
constexpr double kSnapSlack = 1e-6;

core::StructureSpec bridge(std::vector<core::RoadSpan> spans, core::BridgeForm form) {
  const core::BridgeSpec kind{form, core::BridgeMaterial::Concrete, core::default_deck_depth(form),
                              kPierSpacing, core::kBridgeCurb};
  return core::StructureSpec{std::move(spans), std::nullopt, std::nullopt, kind};
}

}  // namespace

core::StructureSpec corridor_bridge(std::vector<core::RoadSpan> spans, bool viaduct) {
  return bridge(std::move(spans), viaduct ? core::BridgeForm::Viaduct : core::BridgeForm::Bridge);
}

core::StructureSpec bored_tunnel(core::RoadSpan span) {
  const core::TunnelSpec kind{core::TunnelForm::Bored, kTunnelClearHeight, kTunnelLining,
                              core::kTunnelWalkway, true};
  return core::StructureSpec{{std::move(span)}, std::nullopt, std::nullopt, kind};
}

core::StructureSpec overpass(core::RoadSpan span) {
  return bridge({std::move(span)}, core::BridgeForm::Overpass);
}

// Both searches compare with the original `range`, so moving the start does not affect the search
// for the end. For a range of 100 to 200 m, a span ending at 95 moves the start to 95, one ending
// at 93 is too far away, and one starting at 204 moves the end to 204.
Stretch snap_to_spans(Stretch range, std::span<const core::StructureSpan> spans) {
  Stretch out = range;
  for (const core::StructureSpan& span : spans) {
    if (span.to <= range.from + kSnapSlack && span.to >= range.from - kSnapReach) {
      out.from = span.to;
      break;
    }
  }
  for (const core::StructureSpan& span : spans) {
    if (span.from >= range.to - kSnapSlack && span.from <= range.to + kSnapReach) {
      out.to = span.from;
      break;
    }
  }
  return out;
}

std::optional<std::string> build_or_refusal(core::Map& map, const core::StructureSpec& spec) {
  auto built = core::build_structure(map, spec, true);
  if (built.ok()) return std::nullopt;
  return built.error().message();
}

std::string no_structure_note(const core::RoadId& road, Stretch range,
                              const std::string& refusal) {
  return support::format("{} {:.0}–{:.0} m: no structure: {}", road, range.from, range.to,
                         refusal);
}

}  // namespace korvane::environment
