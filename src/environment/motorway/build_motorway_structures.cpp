/*
 * Classifies the corridor roads once, then turns the ranges that need a structure into builds on
 * the map. Clearances and classes are fixed before the first build, so nothing built here changes
 * them for a later road. The first loop builds tunnels and stand-alone bridges profile by profile,
 * and only collects the bridge ranges of carriageways that share decks. Those wait for the second
 * loop because grouping them needs the line of every profile. One StructureBuilder makes all the
 * builds and gathers the notes of refused ones.
 */
#include "environment/motorway/build_motorway_structures.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "environment/motorway/classify_samples.hpp"
#include "environment/motorway/motorway_structures.hpp"
#include "environment/motorway/shared_decks.hpp"
#include "environment/motorway/structure_ranges.hpp"

namespace korvane::environment {

namespace {

constexpr double kViaductLength = 100.0;  // m

// Whether a sample over water lies within the range; the stations ascend.
bool holds_water(const CorridorProfile& profile, Stretch range) {
  const auto& stations = profile.stations;
  // Binary search for the first station not before the range, then a walk while stations stay
  // inside it, both ends included. With stations 0, 5, 10 and 15, the range 4 to 10 tests samples
  // 5 and 10. A range that falls between two samples tests none and counts as dry.
  auto i = static_cast<std::size_t>(
      std::lower_bound(stations.begin(), stations.end(), range.from) - stations.begin());
  for (; i < stations.size() && stations[i] <= range.to; ++i) {
    if (profile.over_water[i]) return true;
  }
  return false;
}

// Keeps a reference to the map, which must outlive the builder, and a list of notes in the order
// the builds were refused.
class StructureBuilder {
 public:
  explicit StructureBuilder(core::Map& map) : map_(map) {}

  void bridge(const core::RoadId& road, Stretch range, bool over_water) {
    // A dry range from 250 to 350 m is exactly 100 m long and becomes a viaduct; one wet sample in
    // it makes it a plain bridge.
    const bool viaduct = range.to - range.from >= kViaductLength && !over_water;
    note_failure(road, range, build_or_refusal(map_, corridor_bridge({span(road, range)}, viaduct)));
  }

  void tunnel(const core::RoadId& road, Stretch range) {
    note_failure(road, range, build_or_refusal(map_, bored_tunnel(span(road, range))));
  }

  // One deck over every member's span; false when it cannot be built.
  bool shared_deck(std::span<const std::size_t> group, std::span<const DeckCandidate> candidates,
                   std::span<const Stretch> spans) {
    // spans[k] belongs to candidates[group[k]], so spans must follow the group's order and have an
    // entry for each member.
    std::vector<core::RoadSpan> carried;
    bool over_water = false;
    double longest = 0;
    for (std::size_t k = 0; k < group.size(); ++k) {
      const DeckCandidate& member = candidates[group[k]];
      carried.push_back(span(member.road, spans[k]));
      over_water = over_water || member.over_water;
      longest = std::max(longest, spans[k].to - spans[k].from);
    }
    // The longest member decides for the whole deck, and one member over water rules the viaduct
    // out: dry members of 90 m and 110 m make a viaduct.
    const bool viaduct = longest >= kViaductLength && !over_water;
    // The reason for a refusal is dropped here; the caller then builds the members singly, and
    // those builds note their own failures.
    return !build_or_refusal(map_, corridor_bridge(std::move(carried), viaduct));
  }

  // Callable only on an rvalue, since it empties the builder's list.
  std::vector<std::string> notes() && { return std::move(notes_); }

 private:
  static core::RoadSpan span(const core::RoadId& road, Stretch range) {
    return core::RoadSpan{road, range.from, range.to};
  }

  void note_failure(const core::RoadId& road, Stretch range,
                    const std::optional<std::string>& refusal) {
    if (refusal) notes_.push_back(no_structure_note(road, range, *refusal));
  }

  core::Map& map_;
  std::vector<std::string> notes_;
};

}  // namespace

std::vector<std::string> build_motorway_structures(core::Map& map,
                                                   std::span<const ProfileRoad> roads,
                                                   std::span<const CorridorSetting> settings,
                                                   const GroundModel& ground,
                                                   std::span<const PlanRing> water) {
  const std::vector<CorridorProfile> profiles =
      sample_corridor_profiles(roads, settings, map, ground, water);
  const std::vector<std::vector<ClassifiedSample>> classified =
      settled_classification(map, profiles, ground);

  StructureBuilder builder(map);
  std::vector<DeckCandidate> candidates;
  std::vector<DeckLine> lines;
  lines.reserve(profiles.size());
  for (std::size_t p = 0; p < profiles.size(); ++p) {
    const CorridorProfile& profile = profiles[p];
    // One line is added per profile, in order, so the p stored in a candidate is also the index of
    // its line.
    lines.push_back({profile.points, classified[p]});
    std::vector<core::StructureSpan> existing;
    if (const core::Road* road = map.roads.get(profile.road)) existing = road->structure.spans;
    for (const Stretch& range :
         structure_ranges(classified[p], SampleClass::NeedsBridge, kBridgeEndHeight)) {
      const Stretch snapped = snap_to_spans(range, existing);
      // Water is looked up on the snapped range, the one that gets built, since its ends may
      // differ from those of the classified range.
      const bool over_water = holds_water(profile, snapped);
      if (profile.shared_deck && profile.carriageway) {
        // shared_deck is set only for roads with a corridor name, so the fallback does not come
        // into play.
        candidates.push_back({profile.corridor.value_or(""), profile.road, snapped, over_water, p});
      } else {
        builder.bridge(profile.road, snapped, over_water);
      }
    }
    for (const Stretch& range :
         structure_ranges(classified[p], SampleClass::NeedsTunnel, kTunnelEndDepth)) {
      // Tunnel ranges are built as classified, without snapping to existing spans.
      builder.tunnel(profile.road, range);
    }
  }

  for (const std::vector<std::size_t>& group : deck_groups(candidates, lines)) {
    // A group of one goes straight to the single build below. So do the members of a group whose
    // shared deck was refused, each with its own range, water flag and viaduct test.
    if (group.size() > 1 &&
        builder.shared_deck(group, candidates, member_spans(group, candidates, lines))) {
      continue;
    }
    for (const std::size_t k : group) {
      builder.bridge(candidates[k].road, candidates[k].range, candidates[k].over_water);
    }
  }
  return std::move(builder).notes();
}

}  // namespace korvane::environment
