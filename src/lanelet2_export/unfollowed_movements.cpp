#include "lanelet2_export/unfollowed_movements.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "lanelet2_export/bound_middles.hpp"
#include "lanelet2_export/lane_lanelets.hpp"
#include "lanelet2_export/lanelet2_builder.hpp"
#include "lanelet2_export/lanelet2_frame.hpp"
#include "lanelet2_export/points_and_boundaries.hpp"

namespace korvane::lanelet2_export {

namespace {

// A lanelet as lanelet2's reader takes it: the points its bounds start and end on, in its
// direction of travel once the reader has turned a bound round where it does, and whether the
// reader may take it either way (a bound's middle point too near the other bound to tell).
struct ReadLanelet {
  PrimitiveId left_first = 0;
  PrimitiveId left_last = 0;
  PrimitiveId right_first = 0;
  PrimitiveId right_last = 0;
  bool in_doubt = false;
};

// A bound's point ids and positions in the lanelet's direction of travel.
struct Bound {
  std::vector<PrimitiveId> ids;
  std::vector<core::Point3> at;

  void turn() {
    std::reverse(ids.begin(), ids.end());
    std::reverse(at.begin(), at.end());
  }
};

// How near the other bound a middle point may lie and the reader still be told the side it
// takes it on: the file holds a point's place to a micrometre or so (its latitude and longitude
// to 11 decimals), so a side judged ten micrometres off is the side the reader judges. The
// export places middle points a millimetre clear (kClearWidth); one it could not place so, in a
// lane a fraction of a millimetre wide, is still read one way or the other, and that way is
// what routing follows.
constexpr double kReadDoubt = 1e-5;  // metres

// The reader turns the left bound round where the right bound's middle point does not lie on its
// right, then the right bound where the left bound's middle point, the left bound as it now
// runs, does not lie on its left (bound_middles.hpp).
ReadLanelet as_read(Bound left, Bound right) {
  ReadLanelet out;
  if (left.ids.empty() || right.ids.empty()) {
    out.in_doubt = true;
    return out;
  }
  const int right_middle = reader_side(left.at, reader_middle(right.at), kReadDoubt);
  if (right_middle >= 0) left.turn();
  const int left_middle = reader_side(right.at, reader_middle(left.at), kReadDoubt);
  if (left_middle <= 0) right.turn();
  out = {left.ids.front(), left.ids.back(), right.ids.front(), right.ids.back(),
         right_middle == 0 || left_middle == 0};
  return out;
}

// The export's first two stages, and where each point made lies, by its id.
class Written {
 public:
  explicit Written(Lanelet2Builder& builder) : builder_(builder) {
    builder_.point_made = [this](const MadePoint& made) {
      const std::size_t k = static_cast<std::size_t>(made.id - kFirstPointId);
      if (positions_.size() <= k) positions_.resize(k + 1);
      positions_[k] = made.position;
    };
  }

  bool build() {
    return build_section_boundaries(builder_).ok() && build_lane_lanelets(builder_).ok();
  }

  // The lane's lanelet as read; none when it has none.
  const ReadLanelet* read(const core::LaneId& lane) {
    if (const auto found = read_.find(lane); found != read_.end()) return &found->second;
    const auto lanelet = builder_.lanelets_by_lane.find(lane);
    if (lanelet == builder_.lanelets_by_lane.end()) return nullptr;
    const ReadLanelet out =
        as_read(bound(lanelet->second.left_bound()), bound(lanelet->second.right_bound()));
    return &read_.emplace(lane, out).first->second;
  }

  bool left_out(const core::LaneId& lane) const { return builder_.left_out.contains(lane); }

 private:
  // A bound's point ids and where they lie, in the lanelet's direction of travel.
  Bound bound(const LineString& line) const {
    Bound out;
    const lanelet2::OsmWay* way = builder_.way(line.id());
    if (way == nullptr) return out;
    out.ids = way->node_refs;
    for (const PrimitiveId id : out.ids) {
      const std::size_t k = static_cast<std::size_t>(id - kFirstPointId);
      out.at.push_back(k < positions_.size() ? positions_[k] : core::Point3{});
    }
    if (line.inverted()) out.turn();
    return out;
  }

  Lanelet2Builder& builder_;
  std::vector<core::Point3> positions_;
  std::unordered_map<core::LaneId, ReadLanelet> read_;
};

// Whether the lane end is a driving lane's end that traffic leaves it by (`out`) or enters it by.
bool driving_through(const core::Map& map, const core::LaneEndpoint& at, bool out) {
  const core::Lane* lane = map.lanes.get(at.lane);
  if (lane == nullptr || lane->lane_type != core::LaneType::Driving) return false;
  const bool forward = lane->direction != core::Direction::Backward;
  return (at.end == core::End::End) == (forward == out);
}

}  // namespace

bool driving_movement(const core::Map& map, const core::LaneConnection& connection) {
  return driving_through(map, connection.from, true) && driving_through(map, connection.to, false);
}

std::vector<UnfollowedMovement> unfollowed_movements(const core::Map& map) {
  return routed_movements(map).value_or(std::vector<UnfollowedMovement>{});
}

std::optional<std::vector<UnfollowedMovement>> routed_movements(const core::Map& map) {
  auto frame = lanelet2_frame(map.metadata);
  if (!frame) return std::nullopt;
  Lanelet2Builder builder(std::move(frame).value(), map);
  Written written(builder);
  if (!written.build()) return std::nullopt;
  // The lanes each lane is joined to before it and after it.
  std::unordered_map<core::LaneId, std::vector<core::LaneId>> before;
  std::unordered_map<core::LaneId, std::vector<core::LaneId>> after;
  for (const core::LaneConnection& connection : map.connections) {
    after[connection.from.lane].push_back(connection.to.lane);
    before[connection.to.lane].push_back(connection.from.lane);
  }
  // The lanes with lanelets a lane stands for: itself, or, left out, those `beyond` it.
  const auto standing_for = [&](const core::LaneId& lane,
                                const std::unordered_map<core::LaneId, std::vector<core::LaneId>>&
                                    beyond) {
    std::vector<core::LaneId> out;
    std::unordered_set<core::LaneId> seen{lane};
    std::vector<core::LaneId> todo{lane};
    while (!todo.empty()) {
      const core::LaneId next = std::move(todo.back());
      todo.pop_back();
      if (!written.left_out(next)) {
        if (written.read(next) != nullptr) out.push_back(next);
        continue;
      }
      const auto found = beyond.find(next);
      if (found == beyond.end()) continue;
      for (const core::LaneId& other : found->second) {
        if (seen.insert(other).second) todo.push_back(other);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<UnfollowedMovement> out;
  for (const core::LaneConnection& connection : map.connections) {
    // A movement between driving lanes, out of one the way it runs and into the other so.
    if (!driving_movement(map, connection)) continue;
    const std::vector<core::LaneId> sources = standing_for(connection.from.lane, before);
    const std::vector<core::LaneId> targets = standing_for(connection.to.lane, after);
    if (sources.empty() || targets.empty()) {
      out.push_back({&connection, UnfollowedMovement::Why::NoLanelet,
                     sources.empty() ? connection.from.lane : connection.to.lane, std::nullopt});
      continue;
    }
    const auto fault = [&]() -> std::optional<UnfollowedMovement> {
      for (const core::LaneId& a : sources) {
        for (const core::LaneId& b : targets) {
          const ReadLanelet& from = *written.read(a);
          const ReadLanelet& to = *written.read(b);
          if (from.in_doubt || to.in_doubt) {
            return UnfollowedMovement{&connection, UnfollowedMovement::Why::ReadTurned,
                                      from.in_doubt ? a : b, std::nullopt};
          }
          if (from.left_last != to.left_first || from.right_last != to.right_first) {
            return UnfollowedMovement{&connection, UnfollowedMovement::Why::Apart, a, b};
          }
        }
      }
      return std::nullopt;
    }();
    if (fault) out.push_back(*fault);
  }
  return out;
}

}  // namespace korvane::lanelet2_export
