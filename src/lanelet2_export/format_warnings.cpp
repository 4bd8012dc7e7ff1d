#include "lanelet2_export/format_warnings.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "core/geometry/curve.hpp"
#include "core/keywords/lane_words.hpp"
#include "core/map/queries.hpp"
#include "export/map_projector.hpp"
#include "export/plane_warnings.hpp"
#include "lanelet2_export/boundary_loops.hpp"
#include "lanelet2_export/held_bounds.hpp"
#include "lanelet2_export/joined_ends.hpp"
#include "lanelet2_export/lanelet2_frame.hpp"
#include "lanelet2_export/unfollowed_movements.hpp"
#include "lanelet2_export/walkway_cuts.hpp"
#include "lanelet2_export/walkway_folds.hpp"
#include "lanelet2_export/written_lane_types.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"
#include "support/number.hpp"

namespace korvane::lanelet2_export {

namespace {

// The word of a lane type the export does not write; nothing for one it writes.
std::optional<std::string_view> unwritten_word(core::LaneType type) {
  if (writes_lanelet(type)) return std::nullopt;
  return core::lane_type_word(type);
}

// The connections and lanes a warning before names as not followed by Lanelet2.
struct Named {
  std::unordered_set<core::ConnectionId> connections;
  std::unordered_set<core::LaneId> lanes;
};

// What lanelet2's routing graph follows on the export as written (routed_movements): a sentence
// that says a lane is taken the wrong way round, or a movement lost, is given only where it does
// not follow it.
class Routing {
 public:
  explicit Routing(const core::Map& map) {
    const std::optional<std::vector<UnfollowedMovement>> routed = routed_movements(map);
    if (!routed) return;
    known_ = true;
    unfollowed_ = *routed;
    for (const UnfollowedMovement& movement : unfollowed_) {
      lost_.insert(movement.connection->id);
    }
    for (const core::LaneConnection& connection : map.connections) {
      if (!driving_movement(map, connection) || lost_.contains(connection.id)) continue;
      followed_into_or_out_of_.insert(connection.from.lane);
      followed_into_or_out_of_.insert(connection.to.lane);
    }
  }

  // Whether lanelet2 may not follow the movement: the export was not made, the movement is not
  // one between driving lanes, or it is not followed.
  bool may_lose(const core::LaneConnection& connection, const core::Map& map) const {
    return !known_ || !driving_movement(map, connection) || lost_.contains(connection.id);
  }
  // Whether lanelet2 follows no driving movement into or out of the lane (so when the export
  // was not made).
  bool follows_none_of(const core::LaneId& lane) const {
    return !known_ || !followed_into_or_out_of_.contains(lane);
  }
  // The driving movements not followed, in map order.
  const std::vector<UnfollowedMovement>& unfollowed() const { return unfollowed_; }

 private:
  bool known_ = false;
  std::vector<UnfollowedMovement> unfollowed_;
  std::unordered_set<core::ConnectionId> lost_;
  std::unordered_set<core::LaneId> followed_into_or_out_of_;
};

void append_surroundings(const core::Map& map, std::vector<std::string>& out) {
  if (!map.tin_surfaces.empty() || !map.land_covers.empty()) {
    out.push_back(support::format(
        "Lanelet2 has no terrain and no land cover, so the map's {} and {} are not written",
        support::counted(map.tin_surfaces.size(), "TIN surface", "TIN surfaces"),
        support::counted(map.land_covers.size(), "land cover", "land covers")));
  }
  if (!map.buildings.empty()) {
    out.push_back(support::format(
        "Lanelet2 describes the road and what governs it, not what stands beside it, so the "
        "map's {} ({}) {} not written",
        support::counted(map.buildings.size(), "building", "buildings"),
        support::counted(map.building_parts.size(), "part", "parts"),
        support::of_count(map.buildings.size(), "is", "are")));
  }
  if (!map.structures.empty()) {
    out.push_back(support::format(
        "Lanelet2 has no tag for a bridge or a tunnel, so the map's {} only as the heights of "
        "the lanelets {}, and {} decks, piers and portals are not written",
        support::counted(map.structures.size(), "structure survives", "structures survive"),
        support::of_count(map.structures.size(), "it carries", "they carry"),
        support::of_count(map.structures.size(), "its", "their")));
  }
}

// False when a lane falls outside the square: the warning list ends there.
bool append_mgrs_square(const core::Map& map, std::vector<std::string>& out) {
  auto frame = lanelet2_frame(map.metadata);
  if (!frame) {
    out.push_back(frame.error().message());
    return true;
  }
  for (const core::Lane& lane : map.lanes) {
    for (const core::Curve* curve : {&lane.left_boundary, &lane.right_boundary}) {
      for (const core::Point3& point : {core::Curve::start(*curve), core::Curve::end(*curve)}) {
        if (auto local = to_lanelet2_frame(*frame, point); !local) {
          out.push_back(support::format("lane {}: {}", lane.id, local.error().message()));
          return false;
        }
      }
    }
  }
  return true;
}

void append_lane_types(const core::Map& map, std::vector<std::string>& out) {
  // Alphabetical by word.
  constexpr std::array<std::string_view, 5> kWords = {"border", "none", "parking", "restricted",
                                                      "shoulder"};
  std::array<std::size_t, kWords.size()> counts{};
  for (const core::Lane& lane : map.lanes) {
    if (const auto word = unwritten_word(lane.lane_type)) {
      for (std::size_t i = 0; i < kWords.size(); ++i) {
        if (kWords[i] == *word) ++counts[i];
      }
    }
  }
  std::string items;
  std::size_t total = 0;
  for (std::size_t i = 0; i < kWords.size(); ++i) {
    if (counts[i] == 0) continue;
    if (!items.empty()) items += ", ";
    items += support::format("{} {}", counts[i], kWords[i]);
    total += counts[i];
  }
  if (items.empty()) return;
  out.push_back(support::format(
      "a lanelet is a lane traffic or pedestrians move along, so the map's {} {} not written; "
      "the road surface {} is not in the map",
      items, support::of_count(total, "lane is", "lanes are"),
      support::of_count(total, "it occupies", "they occupy")));
}

// A join whose ends the export moves further than this to make them one point is named.
constexpr double kNamedMove = 0.01;  // metres

// Whether both lanes the connection joins have lanelets of their type (a lane of another type
// is named as not written, and no lanelet of it can be continuous or not).
bool joins_written_lanes(const core::Map& map, const core::LaneConnection& connection) {
  const core::Lane* from = map.lanes.get(connection.from.lane);
  const core::Lane* to = map.lanes.get(connection.to.lane);
  return from != nullptr && to != nullptr && writes_lanelet(from->lane_type) &&
         writes_lanelet(to->lane_type);
}

// Every join of two lanes the export writes whose ends it does not make one point (they lie
// beyond kJoinReach, or would make a short lane one point: JointPoints), with how far apart they
// lie, and every join whose ends it moves more than kNamedMove to make them one point, with how
// far apart they lie and how far the farthest moves, and why where they move to meet a lane
// written as one point.
void append_connection_gaps(const core::Map& map, const JointPoints& joints, Named& named,
                            std::vector<std::string>& out) {
  for (const core::LaneConnection& connection : map.connections) {
    // A lane not written is named so, and nothing of its ends is written to be moved.
    if (!joins_written_lanes(map, connection)) continue;
    const std::optional<JoinedEnds> ends = joined_ends(map, connection);
    if (!ends) continue;
    const bool apart = !ends->shared() || !joints.joined(ends->pairs[0][0], ends->pairs[0][1]) ||
                       !joints.joined(ends->pairs[1][0], ends->pairs[1][1]);
    if (apart) {
      named.connections.insert(connection.id);
      out.push_back(support::format(
          "connection {} joins boundaries that are {:.9} m apart; Lanelet2 expresses continuity "
          "through shared points, so the lanelets will not be continuous",
          connection.id, ends->gap));
      continue;
    }
    if (!joints.any_placed()) continue;
    double moved = 0;
    std::optional<core::LaneId> one_point;
    for (const auto& pair : ends->pairs) {
      for (const core::Point3& end : pair) {
        const std::optional<std::size_t> group = joints.group_at(end);
        if (!group) continue;
        if (const std::optional<core::Point3> placed = joints.placed(*group)) {
          moved = std::fmax(moved, core::distance(*placed, end));
        }
        if (!one_point) one_point = joints.one_point_lane(*group);
      }
    }
    if (!(moved > kNamedMove)) continue;
    if (one_point) {
      out.push_back(support::format(
          "connection {} joins boundaries that are {:.9} m apart; Lanelet2 would take lane {} "
          "the wrong way round, so it is left out and the lanes joined at its ends meet across "
          "it, their joined ends moved by up to {:.9} m",
          connection.id, ends->gap, *one_point, moved));
      continue;
    }
    out.push_back(support::format(
        "connection {} joins boundaries that are {:.9} m apart; Lanelet2 expresses continuity "
        "through shared points, so each pair of joined ends is written as one point, moved by up "
        "to {:.9} m",
        connection.id, ends->gap, moved));
  }
}

// Every lane longer than the export writes as one point that runs back against the lanes it is
// joined to at both its ends (lanes_running_back) and that lanelet2 follows no movement into or
// out of.
void append_lanes_running_back(const core::Map& map, const Routing& routing, Named& named,
                               std::vector<std::string>& out) {
  const auto long_lane = [](const core::Lane& lane) {
    return driven(lane) && !short_lane(lane);
  };
  for (const core::LaneId& lane : lanes_running_back(map, long_lane)) {
    if (!routing.follows_none_of(lane)) continue;
    named.lanes.insert(lane);
    out.push_back(support::format(
        "lane {} runs back against the lanes it is joined to at both its ends, so Lanelet2 takes "
        "its lanelet the wrong way round and follows no link into or out of it",
        lane));
  }
}

// Every band crosswalk that lands on no sidewalk: its lanelet is joined to no walkway.
void append_lone_crosswalks(const core::Map& map, const WalkwayCuts& cuts,
                            std::vector<std::string>& out) {
  for (const core::MapObject& object : map.objects) {
    if (!std::holds_alternative<core::CrosswalkObject>(object.kind) ||
        !std::holds_alternative<core::BandGeometry>(object.geometry) ||
        cuts.by_crosswalk.contains(object.id)) {
      continue;
    }
    out.push_back(support::format(
        "crosswalk {} lands on no sidewalk, so its lanelet is joined to no walkway and Lanelet2 "
        "routes no pedestrian onto it",
        object.id));
  }
}

// Every walkway, not cut by a crosswalk, whose boundaries fold back and cannot be written as
// two lanelets through a point on it (walkway_folds.hpp).
void append_folded_walkways(const core::Map& map, const WalkwayCuts& cuts,
                            std::vector<std::string>& out) {
  for (const core::Lane& lane : map.lanes) {
    if (lane.lane_type != core::LaneType::Sidewalk || cuts.by_lane.contains(lane.id)) continue;
    const auto fold = walkway_fold(lane, map.metadata.sampling.max_segment_length);
    if (!fold || !*fold || (*fold)->hub) continue;
    out.push_back(support::format(
        "lane {} is a walkway whose boundaries fold back on themselves, and no point on it lies "
        "between its two ends to write it through, so Lanelet2 takes its lanelet the wrong way "
        "round and walkers cannot pass it",
        lane.id));
  }
}

// What the export reads of each section to write the boundaries of its driven lanes: its lanes,
// the road's direction at its samples (held_bounds.hpp) and its lanes' centre lines, found once
// for each section asked about.
class SectionBounds {
 public:
  SectionBounds(const core::Map& map, const JointPoints& joints)
      : map_(map), joints_(joints), step_(map.metadata.sampling.max_segment_length) {}

  // The lane's side at `edge` as the export writes it (written_bound): held, or drawn in, where
  // it runs back against the road and folds back against the centre line of a driven lane of its
  // section bounded by that edge.
  struct Written {
    core::Polyline3 line;
    std::optional<double> moved;
    bool drawn_in = false;     // WrittenBound::drawn_in
    bool with_road = false;    // WrittenBound::with_road
    bool read_turned = false;  // WrittenBound::read_turned
  };
  std::optional<Written> written(const core::Lane& lane, std::int32_t edge,
                                 const core::Curve& boundary) {
    auto samples = core::Curve::to_polyline(boundary, step_);
    if (!samples) return std::nullopt;
    Section& section = of(lane);
    const auto folds = [&](const core::Polyline3& line) {
      return section.centres.fold_beside(line, edge, [&](const core::Lane& other) {
        return other.left_edge == edge || other.right_edge == edge;
      });
    };
    WrittenBound bound = written_bound(*samples, section.directions, folds, joints_);
    return Written{bound.line ? std::move(*bound.line) : std::move(samples).value(), bound.moved,
                   bound.drawn_in, bound.with_road, bound.read_turned};
  }

  // The lane's own centre line, sampled; none when it cannot be.
  const core::Polyline3* centre(const core::Lane& lane) {
    Section& section = of(lane);
    const auto at = std::find(section.lanes.begin(), section.lanes.end(), &lane);
    if (at == section.lanes.end()) return nullptr;
    return section.centres.centre(static_cast<std::size_t>(at - section.lanes.begin()));
  }

 private:
  struct Section {
    std::vector<const core::Lane*> lanes;
    std::optional<std::vector<core::Point3>> directions;
    SectionCentres centres;  // of `lanes`
  };
  struct SectionKey {
    core::RoadId road;
    std::uint64_t section = 0;
    friend bool operator==(const SectionKey&, const SectionKey&) = default;
  };
  struct SectionHash {
    std::size_t operator()(const SectionKey& k) const {
      return std::hash<core::RoadId>{}(k.road) ^ (std::hash<std::uint64_t>{}(k.section) << 1);
    }
  };

  // The section, found when first asked for; made in place, its centres reading its lanes.
  Section& of(const core::Lane& lane) {
    const auto [found, made] = found_.try_emplace(SectionKey{lane.road, lane.section});
    Section& section = found->second;
    if (!made) return section;
    section.lanes = core::section_lanes(map_, lane.road, lane.section);
    section.centres = SectionCentres(section.lanes, step_);
    if (const auto outermost = outermost_boundaries(section.lanes)) {
      const auto leftmost = core::Curve::to_polyline(*outermost->first, step_);
      const auto rightmost = core::Curve::to_polyline(*outermost->second, step_);
      if (leftmost && rightmost) section.directions = road_directions(*leftmost, *rightmost);
    }
    return section;
  }

  const core::Map& map_;
  const JointPoints& joints_;
  double step_;
  std::unordered_map<SectionKey, Section, SectionHash> found_;
};

// How a lane's boundary not held folds back against its centre line as written.
enum class Fold {
  None,
  // It runs back against its road (it comes back to the point it starts from), or its road's
  // direction along the section is not known.
  OnItself,
  // It runs with its road, so its centre line runs back: the lane reaches past the centre of
  // the turn.
  PastCentre,
  // So, and from its start to its end the boundary runs one way and the centre line the
  // other: no line between the boundary's ends runs with the centre line.
  CornersCross,
};

// Every movement into or out of one of the lanes `lost`, in map order, named as lost to
// Lanelet2 routing, with the first of its lanes that is; a movement lanelet2 follows is not.
void append_lost_movements(const core::Map& map, const std::unordered_set<core::LaneId>& lost,
                           const Routing& routing, Named& named, std::vector<std::string>& out) {
  if (lost.empty()) return;
  for (const core::LaneConnection& connection : map.connections) {
    const core::LaneId& from = connection.from.lane;
    const core::LaneId& to = connection.to.lane;
    const core::LaneId* lane = lost.contains(from) ? &from : lost.contains(to) ? &to : nullptr;
    if (lane == nullptr || !routing.may_lose(connection, map)) continue;
    named.connections.insert(connection.id);
    out.push_back(support::format(
        "connection {} from {} to {} is lost to Lanelet2 routing: lane {} turns tighter than it is "
        "wide, and no boundary written round the turn lets Lanelet2 read its lanelet the way it "
        "runs, so the lanelet meets neither the lanelets before it nor those after it",
        connection.id, from, to, *lane));
  }
}

// Every lane vehicles or bicycles drive with a boundary the export writes held, or drawn in,
// where it runs back against its road (SectionBounds::written), with how far the farthest point
// left out or moved lies from the boundary written; and every one with a boundary neither held
// nor drawn in that folds back against its centre line as written (Fold): one that folds back on
// itself before one whose centre line runs back. Then every movement into or out of a lane whose
// lanelet Lanelet2 reads the wrong way round however its boundaries are written
// (WrittenBound::read_turned), as lost to Lanelet2 routing.
void append_folded_lanes(const core::Map& map, const JointPoints& joints, const Routing& routing,
                         Named& named, std::vector<std::string>& out) {
  SectionBounds sections(map, joints);
  std::unordered_set<core::LaneId> lost;
  for (const core::Lane& lane : map.lanes) {
    if (!driven(lane)) continue;
    std::optional<double> held;
    std::optional<double> drawn;
    Fold fold = Fold::None;
    for (const auto& [edge, boundary] : {std::pair{lane.left_edge, &lane.left_boundary},
                                         std::pair{lane.right_edge, &lane.right_boundary}}) {
      const auto bound = sections.written(lane, edge, *boundary);
      if (!bound) continue;
      if (bound->read_turned) lost.insert(lane.id);
      if (bound->moved) {
        std::optional<double>& moved = bound->drawn_in ? drawn : held;
        moved = std::fmax(moved.value_or(0), *bound->moved);
        continue;
      }
      const core::Polyline3* centre = sections.centre(lane);
      if (fold == Fold::OnItself || centre == nullptr || !folds_back(bound->line, *centre)) {
        continue;
      }
      const std::vector<core::Point3>& line = bound->line.points;
      const std::vector<core::Point3>& along = centre->points;
      if (!bound->with_road) {
        fold = Fold::OnItself;
      } else if (fold == Fold::None) {
        fold = core::plan_dot(line.back() - line.front(), along.back() - along.front()) < 0
                   ? Fold::CornersCross
                   : Fold::PastCentre;
      }
    }
    if (held) {
      out.push_back(support::format(
          "lane {} has a boundary that runs back against its road round a turn tighter than the "
          "lane is wide, so it is written without the stretch that runs back, held where it "
          "turns back until the road carries it on, and moved by up to {:.9} m",
          lane.id, *held));
    }
    if (drawn) {
      out.push_back(support::format(
          "lane {} has a boundary that runs back against its road round a turn tighter than the "
          "lane is wide, so it is written drawn in from past the turn's centre to halfway between "
          "that and the lane's centre line, its ends kept where the lanes before and after it "
          "meet it, and moved by up to {:.9} m",
          lane.id, *drawn));
    }
    // A lane lanelet2 follows a movement into or out of is not taken the wrong way round.
    if (!routing.follows_none_of(lane.id)) fold = Fold::None;
    if (fold != Fold::None) named.lanes.insert(lane.id);
    if (fold == Fold::OnItself) {
      out.push_back(support::format(
          "lane {} has a boundary that folds back on itself and cannot be written without it, so "
          "Lanelet2 may take its lanelet the wrong way round and follow no link into or out of "
          "it",
          lane.id));
    } else if (fold != Fold::None) {
      out.push_back(support::format(
          "lane {} reaches past the centre of a turn tighter than it is wide, so its centre line "
          "runs back round the turn against a boundary of it, {}; Lanelet2 may take its lanelet "
          "the wrong way round and follow no link into or out of it",
          lane.id,
          fold == Fold::CornersCross
              ? "whose ends lie the other way round from the centre line's, so that no boundary "
                "between them can run with the centre line"
              : "which is written as it runs"));
    }
  }
  append_lost_movements(map, lost, routing, named, out);
}

// Every movement between driving lanes that lanelet2 does not follow on the export as written
// (unfollowed_movements.hpp) and that no warning before names, with why.
void append_unfollowed(const Routing& routing, const Named& named, std::vector<std::string>& out) {
  using Why = UnfollowedMovement::Why;
  for (const UnfollowedMovement& movement : routing.unfollowed()) {
    const core::LaneConnection& connection = *movement.connection;
    if (named.connections.contains(connection.id) || named.lanes.contains(connection.from.lane) ||
        named.lanes.contains(connection.to.lane)) {
      continue;
    }
    std::string why;
    switch (movement.why) {
      case Why::NoLanelet:
        why = support::format("no lanelet stands for lane {}", movement.lane);
        break;
      case Why::ReadTurned:
        why = support::format(
            "lanelet2's reader may take the lanelet of lane {} either way round, the middle point "
            "of a bound of it lying too near the other bound to tell which way that one runs",
            movement.lane);
        break;
      case Why::Apart:
        why = support::format(
            "the bounds of the lanelet of lane {}, as lanelet2's reader takes them, end on other "
            "points than those the lanelet of lane {} starts from",
            movement.lane, *movement.next);
        break;
    }
    out.push_back(support::format("connection {} from {} to {} is lost to Lanelet2 routing: {}",
                                  connection.id, connection.from.lane, connection.to.lane, why));
  }
}

}  // namespace

std::vector<std::string> lanelet2_format_warnings(const core::Map& map) {
  std::vector<std::string> out;
  if (auto change = exports::datum_change_warning(map.metadata, "Lanelet2")) {
    out.push_back(std::move(*change));
  }
  for (std::string& said : exports::plane_warnings(map)) out.push_back(std::move(said));
  append_surroundings(map, out);
  if (map.metadata.projection == core::Projection::Mgrs && !append_mgrs_square(map, out)) {
    return out;
  }
  append_lane_types(map, out);
  // The groups of joined ends the export makes one point each, as it makes them.
  const JointPoints joints = JointPoints::of(map);
  Named named;
  const Routing routing(map);
  append_connection_gaps(map, joints, named, out);
  append_folded_lanes(map, joints, routing, named, out);
  append_lanes_running_back(map, routing, named, out);
  append_unfollowed(routing, named, out);
  // A sidewalk that cannot be sampled fails the export itself.
  if (const auto cuts = find_walkway_cuts(map, map.metadata.sampling.max_segment_length)) {
    append_lone_crosswalks(map, *cuts, out);
    append_folded_walkways(map, *cuts, out);
  }
  return out;
}

}  // namespace korvane::lanelet2_export
