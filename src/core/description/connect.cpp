/*
 * Joins two road ends, or two single lanes, by filling the roads' link slots and recording the
 * movements that traffic can make across the joint. Each public call plans or checks against the
 * unchanged description first and stores afterwards, so a refusal leaves nothing half written.
 * Connecting road ends pairs lanes by side and rank and keeps the pairs whose directions agree,
 * while connecting lanes takes the pair as given and derives the road ends from the lanes'
 * directions. Both finish with the same storing steps.
 */
#include "core/description/connect.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/description/lookups.hpp"
#include "core/keywords/road_words.hpp"
#include "core/ids/names.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::core {

using support::fail;

namespace {

// A link slot to fill later. The road is held as its position in the description's road list, so
// the writes must be applied before that list changes order.
struct LinkWrite {
  std::size_t road = 0;
  End end = End::Start;
  LinkTarget target;
};

struct Movement {
  LaneRef from;
  LaneRef to;
};

LinkSpec& slot(RoadEntry& road, End end) {
  return end == End::End ? road.successor : road.predecessor;
}

// The writes that linking a and b needs, after checking both slots; nothing is written.
EditResult<std::vector<LinkWrite>> plan_links(const MapDescription& description, const RoadId& a,
                                              End end_a, const RoadId& b, End end_b,
                                              const std::optional<JunctionId>& junction) {
  // Through a junction both roads link to the junction itself; without one, each links to the
  // other's end.
  const auto target = [&](const RoadId& other, End other_end) -> LinkTarget {
    if (junction) return *junction;
    return RoadEndpoint{other, other_end};
  };
  const struct {
    const RoadId& road;
    End end;
    LinkTarget link;
  } sides[] = {{a, end_a, target(b, end_b)}, {b, end_b, target(a, end_a)}};
  std::vector<LinkWrite> writes;
  for (const auto& side : sides) {
    const auto found = description.road_index.find(side.road);
    if (found == description.road_index.end()) {
      return fail(MapEditError::no_such_road(side.road.text()));
    }
    const RoadEntry& entry = description.roads[found->second];
    const LinkSpec& current = side.end == End::End ? entry.successor : entry.predecessor;
    // An empty slot is planned, and a slot that already holds the same link falls through both
    // branches and needs no write. That lets a second lane pair be connected across a joint that
    // is already linked.
    if (!current) {
      writes.push_back(LinkWrite{found->second, side.end, side.link});
    } else if (*current != side.link) {
      return fail(MapEditError::conflicting_link(
          side.road.text(),
          support::format("the {} end already continues elsewhere; model the split or merge with "
                          "a junction",
                          end_word(side.end))));
    }
  }
  return writes;
}

// Makes no checks of its own: it overwrites whatever the slots hold, so the writes must come from
// plan_links on the same, unchanged description.
void apply_links(MapDescription& description, const std::vector<LinkWrite>& writes) {
  for (const LinkWrite& write : writes) slot(description.roads[write.road], write.end) = write.target;
}

EditResult<void> check_movement(const MapDescription& description, const Movement& movement,
                                const std::optional<JunctionId>& junction) {
  // Only the same lane is refused; two different lanes of one road may be connected.
  if (movement.from.road == movement.to.road && movement.from.index == movement.to.index) {
    return fail(MapEditError::cannot_connect(lane_id(movement.from).text(),
                                             lane_id(movement.to).text(),
                                             "a lane cannot connect to itself"));
  }
  if (junction && !description.junction_index.contains(*junction)) {
    return fail(MapEditError::no_such_junction(junction->text()));
  }
  return {};
}

void record_movement(MapDescription& description, const Movement& movement,
                     const std::optional<JunctionId>& junction) {
  if (junction) {
    // The at() lookup relies on check_movement having found the junction beforehand.
    JunctionSpec& spec = description.junctions[description.junction_index.at(*junction)];
    for (const RoadId* road : {&movement.from.road, &movement.to.road}) {
      auto& roads = spec.incoming_roads;
      // The search keeps each road listed once, however many of its lanes move through the
      // junction, and also when both lanes belong to one road.
      if (std::find(roads.begin(), roads.end(), *road) == roads.end()) roads.push_back(*road);
    }
  }
  description.connections.push_back(ConnectionSpec{movement.from, movement.to, junction, {}});
}

// Every check of a set of movements, before any is recorded. A junction that does not exist
// is refused even when there is no movement to record through it.
EditResult<void> check_movements(const MapDescription& description,
                                 const std::vector<Movement>& movements,
                                 const std::optional<JunctionId>& junction) {
  for (const Movement& movement : movements) {
    if (auto checked = check_movement(description, movement, junction); !checked) return checked;
  }
  // The loop already makes this check for each movement, so it matters only when the list is
  // empty.
  if (junction && !description.junction_index.contains(*junction)) {
    return fail(MapEditError::no_such_junction(junction->text()));
  }
  return {};
}

// Side and rank of every lane of one cross section.
struct LaneKey {
  Side side = Side::Left;
  std::uint64_t rank = 0;
};

// Ranks start at 1 and are counted separately for each side in list order. Lanes on the left,
// right and left again get ranks 1, 1 and 2.
std::vector<LaneKey> lane_keys(const SectionSpec& section, Handedness handedness) {
  std::vector<LaneKey> keys;
  keys.reserve(section.lanes.size());
  std::uint64_t left = 0, right = 0;
  for (const LaneSpec& lane : section.lanes) {
    const Side side = resolved_side(lane, handedness);
    keys.push_back(LaneKey{side, side == Side::Left ? ++left : ++right});
  }
  return keys;
}

// Through a junction, only lanes of these types are paired or counted as carrying flow; a direct
// joint pairs every type.
bool carries_traffic(const LaneSpec& lane) {
  return lane.lane_type == LaneType::Driving || lane.lane_type == LaneType::Biking;
}

// Turns a lane's direction into its flow at the joint. The sign is that of forward traffic there,
// so a backward lane on a road with sign 1 gives -1.
int flow(int sign, const LaneSpec& lane) {
  return lane.direction == Direction::Forward ? sign : -sign;
}

std::size_t joined_section(const RoadSpec& road, End end) {
  KORVANE_ASSERT(!road.cross_sections.empty(), "a described road has a cross section");
  // The section that touches the joint: of three sections, the end takes index 2 and the start
  // index 0.
  return end == End::End ? road.cross_sections.size() - 1 : 0;
}

}  // namespace

// Does not look the junction up; check_movement does that for movements.
EditResult<void> link_roads(MapDescription& description, const RoadId& a, End end_a,
                            const RoadId& b, End end_b,
                            const std::optional<JunctionId>& junction) {
  KORVANE_TRY_ASSIGN(auto writes, plan_links(description, a, end_a, b, end_b, junction));
  apply_links(description, writes);
  return {};
}

EditResult<void> add_movement(MapDescription& description, const LaneRef& from,
                              const LaneRef& to, const std::optional<JunctionId>& junction) {
  const Movement movement{from, to};
  if (auto checked = check_movement(description, movement, junction); !checked) return checked;
  record_movement(description, movement, junction);
  return {};
}

EditResult<std::vector<LanePair>> MapDescription::connect(
    const RoadId& a, End end_a, const RoadId& b, End end_b,
    const std::optional<JunctionId>& junction) {
  KORVANE_TRY_ASSIGN(auto found_a, name_lookup(*this, a));
  KORVANE_TRY_ASSIGN(auto found_b, name_lookup(*this, b));
  const RoadSpec& road_a = found_a->spec;
  const RoadSpec& road_b = found_b->spec;
  const std::size_t k_a = joined_section(road_a, end_a);
  const std::size_t k_b = joined_section(road_b, end_b);
  const SectionSpec& section_a = road_a.cross_sections[k_a];
  const SectionSpec& section_b = road_b.cross_sections[k_b];
  // Tables from a lane's position in the joined section to the index a LaneRef carries, which
  // counts through the whole road.
  auto first_a = section_lane_indices(*this, a, k_a);
  auto first_b = section_lane_indices(*this, b, k_b);
  if (!first_a) return fail(first_a.error());
  if (!first_b) return fail(first_b.error());

  // sa > 0: a's traffic along its reference line runs into the joint; sb > 0: b's runs out.
  const int sa = end_a == End::End ? 1 : -1;
  const int sb = end_b == End::Start ? 1 : -1;
  // The signs differ when two starts or two ends meet. The reference lines then run against each
  // other, so b's left is a's right, and b's sides are swapped before matching. Ranks stay, as
  // they count from the middle outwards.
  const bool flipped = sa * sb < 0;
  const auto keys_a = lane_keys(section_a, metadata.handedness);
  auto keys_b = lane_keys(section_b, metadata.handedness);
  if (flipped) {
    for (LaneKey& key : keys_b) key.side = key.side == Side::Left ? Side::Right : Side::Left;
  }
  const auto partner_of = [&](const LaneKey& key) -> std::optional<std::size_t> {
    for (std::size_t j = 0; j < keys_b.size(); ++j) {
      if (keys_b[j].side == key.side && keys_b[j].rank == key.rank) return j;
    }
    return std::nullopt;
  };

  std::vector<Movement> movements;
  std::vector<LanePair> pairs;
  bool a_arrives = false, a_departs = false;
  for (std::size_t i = 0; i < section_a.lanes.size(); ++i) {
    const LaneSpec& lane_a = section_a.lanes[i];
    const int da = flow(sa, lane_a);
    // Counted before the partner search, so a lane without a partner still shows that a has
    // traffic into or out of the joint.
    if (!junction || carries_traffic(lane_a)) {
      a_arrives = a_arrives || da > 0;
      a_departs = a_departs || da < 0;
    }
    const auto j = partner_of(keys_a[i]);
    // Roads with different lane counts are allowed: a lane with no counterpart of the same side
    // and rank is left out.
    if (!j) continue;
    const LaneSpec& lane_b = section_b.lanes[*j];
    if (junction && !(carries_traffic(lane_a) && carries_traffic(lane_b))) continue;
    const int db = flow(sb, lane_b);
    const LaneRef ref_a{a, (*first_a)[i]};
    const LaneRef ref_b{b, (*first_b)[*j]};
    // Equal signs mean one lane runs into the joint and the other out of it. If two ends meet, a
    // forward lane of a has da = 1 and a backward lane of b has db = 1, giving a movement from a
    // to b.
    if (da > 0 && db > 0) {
      movements.push_back(Movement{ref_a, ref_b});
    } else if (da < 0 && db < 0) {
      movements.push_back(Movement{ref_b, ref_a});
    } else {
      continue;
    }
    // Taken from the movement just added, so each pair runs in the direction of travel and starts
    // with b's lane when traffic flows towards a.
    pairs.emplace_back(lane_id(movements.back().from), lane_id(movements.back().to));
  }
  bool b_arrives = false, b_departs = false;
  for (const LaneSpec& lane_b : section_b.lanes) {
    if (junction && !carries_traffic(lane_b)) continue;
    const int db = flow(sb, lane_b);
    // The signs read the other way round from a's: a negative flow on b runs into the joint.
    b_arrives = b_arrives || db < 0;
    b_departs = b_departs || db > 0;
  }
  // No pairs is an error only if traffic could have passed in one of the directions. Two one-way
  // roads that both run into the joint are still linked, and the call returns an empty list.
  if (movements.empty() && ((a_arrives && b_departs) || (a_departs && b_arrives))) {
    return fail(MapEditError::no_lane_pairs(a.text(), b.text()));
  }

  // Every check before anything is stored: a refused call leaves the description as it was.
  KORVANE_TRY_ASSIGN(auto writes, plan_links(*this, a, end_a, b, end_b, junction));
  if (auto checked = check_movements(*this, movements, junction); !checked) {
    return fail(checked.error());
  }
  apply_links(*this, writes);
  for (const Movement& movement : movements) record_movement(*this, movement, junction);
  return pairs;
}

EditResult<ConnectionId> MapDescription::connect_lanes(const LaneRef& from, const LaneRef& to,
                                                       const std::optional<JunctionId>& junction) {
  KORVANE_TRY_ASSIGN(auto lane_from, lane_lookup_by_ref(*this, from));
  KORVANE_TRY_ASSIGN(auto lane_to, lane_lookup_by_ref(*this, to));
  // from leaves its road where its traffic runs out; to enters where its traffic runs in.
  const End leaves = lane_from->direction == Direction::Forward ? End::End : End::Start;
  const End enters = lane_to->direction == Direction::Forward ? End::Start : End::End;
  // Planned before the movement is checked, so a link conflict is reported ahead of a missing
  // junction. Nothing is written until both have passed.
  KORVANE_TRY_ASSIGN(auto writes, plan_links(*this, from.road, leaves, to.road, enters, junction));
  const Movement movement{from, to};
  KORVANE_TRY(check_movement(*this, movement, junction));
  apply_links(*this, writes);
  record_movement(*this, movement, junction);
  // Derived from the junction and the two lanes; the recorded connection does not store it.
  return connection_id(junction, lane_id(from), lane_id(to));
}

}  // namespace korvane::core
