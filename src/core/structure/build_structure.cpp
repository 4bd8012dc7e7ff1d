/*
 * Puts one bridge or tunnel on a map in two phases: planning, which reads the map and stops at the
 * first refusal, and writing, which changes it. The spec's spans are checked as given, then
 * clamped and perhaps snapped; from there on the adjusted copies feed the outline, the sampled
 * frames, the supports, the parapets and the road profiles. New objects and profile entries wait
 * in local lists until every check has passed. A new check therefore belongs above the first call
 * of record, or a refusal could leave the map half changed.
 */
#include "core/structure/build_structure.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "core/description/structure_sizes.hpp"
#include "core/geometry/rings.hpp"
#include "core/ids/names.hpp"
#include "core/keywords/structure_words.hpp"
#include "core/map/queries.hpp"
#include "core/structure/parapets.hpp"
#include "core/structure/plan_path.hpp"
#include "core/structure/span_frames.hpp"
#include "core/structure/supports.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::core {

using support::fail;
using support::format;

namespace {

using Refusal = std::optional<RoadPlacementError>;

// Zero passes; NaN and the infinities are stopped by the finite test, which the comparison alone
// would not do for NaN.
bool not_negative(double value) { return std::isfinite(value) && !(value < 0); }

// The rule itself lives in structure_size_refusal; this only wraps its text as a placement error.
Refusal must_be_positive(std::string_view what, double value) {
  auto refusal = structure_size_refusal(what, value);
  if (!refusal) return std::nullopt;
  return RoadPlacementError::invalid_parameter(*refusal);
}

// The first bad parameter is the one reported. A kind that is not a tunnel is read as a bridge.
Refusal check_parameters(const StructureSpec& spec) {
  if (const auto* tunnel = std::get_if<TunnelSpec>(&spec.kind)) {
    if (auto e = must_be_positive("clear height", tunnel->clear_height)) return e;
    if (auto e = must_be_positive("lining", tunnel->lining)) return e;
    if (!not_negative(tunnel->walkway)) {
      return RoadPlacementError::invalid_parameter(
          format("a tunnel's walkway cannot be {}", tunnel->walkway));
    }
    return std::nullopt;
  }
  const auto& bridge = std::get<BridgeSpec>(spec.kind);
  if (auto e = must_be_positive("deck depth", bridge.deck_depth)) return e;
  if (auto e = must_be_positive("pier spacing", bridge.pier_spacing)) return e;
  if (!not_negative(bridge.curb)) {
    return RoadPlacementError::invalid_parameter(format("a bridge's curb cannot be {}", bridge.curb));
  }
  return std::nullopt;
}

// Whether two stretches of one road overlap by more than 1e−9 m.
bool conflict(double from_a, double to_a, double from_b, double to_b) {
  // Stretches that merely touch do not conflict: for 0–10 and 10–20 the first test asks whether
  // just under 10 exceeds 10. One structure may thus begin where another ends, while 0–10 and 9–20
  // conflict.
  return to_a - kPointEpsilon > from_b && to_b - kPointEpsilon > from_a;
}

// A refusal of span `index` of the structure `id`: "road/main 10.0–10.5 is not a stretch of a
// road 120.0 m long".
RoadPlacementError span_refusal(const StructureId& id, std::size_t index, const RoadSpan& span,
                                std::string_view what) {
  return RoadPlacementError::invalid_stretch(
      id.text(), index, format("{} {:.1}–{:.1} {}", span.road, span.from, span.to, what));
}

// Tests the span as the caller gave it, before clamping and snapping; plan_recordings repeats the
// overlap test with the final ends. The index serves only the refusal's text.
Refusal check_span(const Map& map, const StructureId& id, std::size_t index,
                   const RoadSpan& span) {
  const Road* road = map.roads.get(span.road);
  if (!road) return RoadPlacementError::road_not_on_map(span.road);
  const double length = Curve::length(road->reference_line);
  // The finite tests are needed because NaN would slip through every comparison after them. A
  // reversed span has a negative length and so fails as too short. An end beyond the road by no
  // more than the slack is accepted here and clamped in snapped_span.
  if (!std::isfinite(span.from) || !std::isfinite(span.to) || span.to - span.from < kShortestSpan ||
      span.to > length + kSpanEndSlack || span.from < -kSpanEndSlack) {
    return span_refusal(id, index, span, format("is not a stretch of a road {:.1} m long", length));
  }
  for (const StructureSpan& existing : road->structure.spans) {
    if (conflict(existing.from, existing.to, span.from, span.to)) {
      return span_refusal(id, index, span, format("is already carried by {}", existing.structure));
    }
  }
  return std::nullopt;
}

// The sample station nearest to s (the earliest on a tie) when it lies within `reach` of s.
double snap(double s, const std::vector<CurveSample>& samples, double reach) {
  const CurveSample* best = nullptr;
  double best_distance = std::numeric_limits<double>::infinity();
  for (const CurveSample& sample : samples) {
    const double d = std::fabs(sample.station - s);
    if (!best || d < best_distance) {
      best = &sample;
      best_distance = d;
    }
  }
  // With samples at 0, 2 and 4 and a reach of 2, s = 3 ties and goes to 2, while s = 7 is 3 away
  // from the nearest and stays at 7.
  return best && best_distance <= reach ? best->station : s;
}

// The ends snap independently, so both can land on one sample: with samples at 0, 2 and 4 and a
// reach of 2, the span 1.4–2.6 becomes 2–2. The caller has to test the length again.
RoadSpan snapped_span(const Map& map, const RoadSpan& span, bool snap_to_samples) {
  const Road* road = map.roads.get(span.road);
  const double limit = road ? Curve::length(road->reference_line) : span.to;
  RoadSpan out{span.road, std::max(span.from, 0.0), std::min(span.to, limit)};
  if (!snap_to_samples) return out;
  auto samples = road_samples(map, span.road);
  // Missing samples are not a refusal; the span keeps its clamped ends.
  if (!samples || samples->empty()) return out;
  const double reach = map.metadata.sampling.max_segment_length;
  out.from = snap(out.from, *samples, reach);
  out.to = snap(out.to, *samples, reach);
  return out;
}

// The word becomes part of the identifiers of unnamed structures, so changing one changes those
// identifiers.
std::string_view kind_word(const StructureSpec& spec) {
  if (const auto* bridge = std::get_if<BridgeSpec>(&spec.kind)) {
    return bridge_form_word(bridge->form);
  }
  const auto& tunnel = std::get<TunnelSpec>(spec.kind);
  return tunnel.form == TunnelForm::Underpass ? "underpass" : "tunnel";
}

// A name that normalises to nothing is treated as no name. A named identifier is returned even
// when taken, which build_structure refuses later; a numbered one is free when returned. An
// unnamed underpass on "road/main" tries main/underpass/0, then main/underpass/1. Reads the first
// span, so the spans must not be empty.
StructureId structure_id(const Map& map, const StructureSpec& spec) {
  if (spec.name) {
    const std::string normalised = normalise_name(*spec.name);
    if (!normalised.empty()) return StructureId::named(normalised);
  }
  const std::string_view road = strip_prefix(spec.spans.front().road.text(), "road/");
  const std::string_view word = kind_word(spec);
  // The counter is wider than its limit so that the loop can end; a 32-bit one would wrap to 0
  // after the last value.
  for (std::uint64_t n = 0; n <= std::numeric_limits<std::uint32_t>::max(); ++n) {
    StructureId candidate = StructureId::named(format("{}/{}/{}", road, word, n));
    if (!map.structures.contains(candidate)) return candidate;
  }
  KORVANE_ASSERT(false, "a free structure number is found");
  return {};
}

// Both corners are measured from the frame's origin along its left vector, the left edge's first.
Portal portal(const RoadId& road, const SpanFrame& f) {
  return Portal{road, f.station, f.frame.origin + f.frame.left * f.left_edge,
                f.frame.origin + f.frame.left * f.right_edge};
}

// One span as it will be recorded in its road's profile.
struct Recording {
  // Borrowed from the map's roads; build_structure adds and removes no road between planning and
  // recording.
  Road* road;
  StructureSpan span;
};

// Step 12 without changing anything: every span against its road's profile and against the
// spans of this structure recorded before it.
support::Result<std::vector<Recording>, RoadPlacementError> plan_recordings(
    Map& map, const StructureId& id, const std::vector<RoadSpan>& spans) {
  std::vector<Recording> plan;
  plan.reserve(spans.size());
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const RoadSpan& span = spans[i];
    Road* road = map.roads.get_mut(span.road);
    KORVANE_ASSERT(road, "a road found at the span checks is still on the map");
    // The ends may have moved since check_span, so a span that was clear of its neighbours then
    // can overlap one now.
    const auto clash = [&](double from, double to) {
      return conflict(from, to, span.from, span.to);
    };
    bool twice = std::any_of(road->structure.spans.begin(), road->structure.spans.end(),
                             [&](const StructureSpan& s) { return clash(s.from, s.to); });
    // This structure's own spans are not in the profiles yet, so they have to be compared with
    // each other here; otherwise 0–10 and 5–15 of one road would both be accepted.
    for (const Recording& earlier : plan) {
      if (earlier.road == road && clash(earlier.span.from, earlier.span.to)) twice = true;
    }
    if (twice) return fail(span_refusal(id, i, span, "is carried twice"));
    plan.push_back(Recording{road, StructureSpan{span.from, span.to, id}});
  }
  return plan;
}

// Keeps a profile that is ordered by start in that order: a span starting at 20 goes between those
// starting at 0 and 50. Among equal starts the new one comes last.
void record(const Recording& recording) {
  auto& spans = recording.road->structure.spans;
  const auto at = std::find_if(spans.begin(), spans.end(), [&](const StructureSpan& s) {
    return s.from > recording.span.from;
  });
  spans.insert(at, recording.span);
}

}  // namespace

support::Result<StructureId, RoadPlacementError> build_structure(Map& map,
                                                                 const StructureSpec& spec,
                                                                 bool snap_to_samples) {
  if (auto e = check_parameters(spec)) return fail(std::move(*e));
  // Has to come before structure_id and the later uses of spans.front().
  if (spec.spans.empty()) {
    return fail(RoadPlacementError::invalid_span("a structure has to carry some road"));
  }
  // Chosen ahead of the span checks because their refusals quote it.
  StructureId id = structure_id(map, spec);
  for (std::size_t i = 0; i < spec.spans.size(); ++i) {
    if (auto e = check_span(map, id, i, spec.spans[i])) return fail(std::move(*e));
  }
  std::vector<RoadSpan> spans;
  spans.reserve(spec.spans.size());
  for (const RoadSpan& span : spec.spans) spans.push_back(snapped_span(map, span, snap_to_samples));
  // Clamping and snapping can shorten a span that passed check_span.
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].to - spans[i].from < kShortestSpan) {
      return fail(span_refusal(id, i, spans[i], "is too short to carry"));
    }
  }

  // Only a named structure can be refused here, since a numbered identifier was picked for being
  // free.
  if (map.structures.contains(id)) return fail(RoadPlacementError::already_on_map(id.text()));

  const auto* bridge_spec = std::get_if<BridgeSpec>(&spec.kind);
  const auto* tunnel_spec = std::get_if<TunnelSpec>(&spec.kind);
  // One of the two pointers is set. A tunnel with a lining of 0.5 and a walkway of 1.0 gets a
  // margin of 1.5; a bridge gets its curb alone.
  const double margin = bridge_spec ? bridge_spec->curb : tunnel_spec->lining + tunnel_spec->walkway;
  auto path = structure_plan_path(map, spans, margin);
  if (!path) return fail(path.error());
  auto ring = polygon_from_ring(*path);
  if (!ring) return fail(RoadPlacementError::from(ring.error()));
  Footprint outline{std::move(*ring)};

  auto first = sample_road_span(map, spans.front());
  if (!first) return fail(first.error());
  KORVANE_ASSERT(!first->empty(), "a span is sampled into frames");

  StructureKind kind;
  std::vector<MapObject> objects;
  if (tunnel_spec) {
    Tunnel tunnel;
    tunnel.form = tunnel_spec->form;
    tunnel.clear_height = tunnel_spec->clear_height;
    tunnel.lining = tunnel_spec->lining;
    tunnel.lighting = tunnel_spec->lighting;
    tunnel.walkway = tunnel_spec->walkway;
    // A tunnel with several spans still gets only these two portals, taken from the first and last
    // frames of span 0.
    tunnel.portals = {portal(spans.front().road, first->front()),
                      portal(spans.front().road, first->back())};
    kind = std::move(tunnel);
  } else {
    std::vector<std::vector<SpanFrame>> others;
    others.reserve(spans.size() - 1);
    // Starts at 1 because span 0 is already sampled in `first`.
    for (std::size_t i = 1; i < spans.size(); ++i) {
      auto frames = sample_road_span(map, spans[i]);
      if (!frames) return fail(frames.error());
      others.push_back(std::move(*frames));
    }
    Bridge bridge;
    bridge.form = bridge_spec->form;
    bridge.material = bridge_spec->material;
    bridge.deck_depth = bridge_spec->deck_depth;
    bridge.curb = bridge_spec->curb;
    // The layout points at the local outline, so it must be used before the outline is moved into
    // the structure.
    const BridgeLayout layout{spans,   *first, others, &outline, bridge_spec->deck_depth,
                              bridge_spec->pier_spacing, bridge_spec->curb};
    auto supports = bridge_supports(map, layout);
    if (!supports) return fail(RoadPlacementError::from(supports.error()));
    bridge.supports = std::move(*supports);
    kind = std::move(bridge);
    auto made = parapets(map, id, bridge_spec->curb, spans);
    if (!made) return fail(made.error());
    objects = std::move(*made);
  }

  for (const MapObject& object : objects) {
    if (map.objects.contains(object.id)) {
      return fail(RoadPlacementError::already_on_map(object.id.text()));
    }
  }
  // Only plans the profile entries; they are written after the last check.
  auto recordings = plan_recordings(map, id, spans);
  if (!recordings) return fail(recordings.error());
  // Two new objects under one identifier would clash only when inserted; refused here first.
  std::unordered_set<std::string_view> object_ids;
  for (const MapObject& object : objects) {
    // The set holds views of text owned by the objects, so the list must stay untouched while the
    // set is in use.
    if (!object_ids.insert(object.id.text()).second) {
      return fail(RoadPlacementError::already_on_map(object.id.text()));
    }
  }

  // Nothing below can fail: every identifier and span was checked above.
  for (const Recording& recording : *recordings) record(recording);
  // The spans and outline are moved away here; the recordings are unaffected because they hold
  // their own stations and identifier.
  const auto clash =
      map.structures.insert(id, Structure{id, spec.name, std::move(kind), std::move(spans),
                                          std::move(outline), spec.site});
  KORVANE_ASSERT(!clash, "a new structure identifier was checked to be free");
  for (MapObject& object : objects) {
    // Copied first, because the object holding the identifier is moved in the same call.
    ObjectId object_id = object.id;
    const auto taken = map.objects.insert(std::move(object_id), std::move(object));
    KORVANE_ASSERT(!taken, "a new object identifier was checked to be free");
  }
  return id;
}

}  // namespace korvane::core
