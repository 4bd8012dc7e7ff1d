// The road link the export writes at each end of every road, decided once for a whole export
// so that a reader following links finds every movement the map holds. A reader follows a
// movement out of a lane at one end of its road in one of two ways (CARLA's parser no other):
//  - the road's link there names the road the movement enters, at the end it enters by, and
//    the lane's link names the lane it enters (a lane link is written with the road link);
//  - the road's link names a junction, that junction holds a connection from the road into
//    the road entered, and that road's link at the end entered names the road it comes from,
//    its lane's link naming the lane the movement leaves.
// A reader following a road's link into a junction takes every connecting road of it whose
// own links join the lane it leaves by, at either end of the road: so where a road end's link
// would name a junction whose connections list a connecting road joining the road's lanes at
// its other end (a road both of whose ends meet one junction), the road ends joining that
// connecting road alone name it instead, or the end names the road end its movements leave
// into (loops()), as the ends given say (Settled; written_links.hpp finds them).
// So a connecting road's end that joins one end of one other road names that road end; one
// that leads on into several roads names a junction (chains of connecting roads become
// connections of that junction, junction_writer.hpp); one entered from several roads names
// the road that enters it through a junction. A road outside junctions keeps the map's link,
// except that one entering connecting roads is linked to the junction they belong to, unless
// more of its movements there go straight into one road end outside junctions, which it then
// names (a reader following the junction would miss more than it finds).
// A road outside junctions whose map link names a junction it does not enter through
// connecting roads (a direct junction, which the export does not write) names the road end
// its movements there lead straight into, or come from. A road end whose map link carries none
// of the movements through it (naming another road or junction, or nothing) names the road end
// they join straight, so that both roads of such a movement are linked to each other; and no
// road end is linked where no movement of the map leaves or enters it through that link (a
// reader would find no way on there, and one building ways from road links alone would make
// some). A ring (a road outside junctions whose movements at an end lead only into its own
// other end) names that end of itself, which a reader follows round; no other written link
// names its own road, nor, from a connecting road, its own junction.
// Contact points are the ends the movements join, whatever the map's own link says.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <unordered_set>
#include <vector>

#include "core/map/map.hpp"
#include "opendrive/connection_index.hpp"

namespace korvane::opendrive {

class RoadLinks {
 public:
  // By road position, whether the road's start and its end are among some ends.
  using EndFlags = std::vector<std::array<bool, 2>>;
  // Road ends outside junctions that would name a junction and name a road end instead, found
  // once the junctions' connections are known (written_links.hpp).
  struct Settled {
    // Each names the road end its movements leave into (loops()).
    EndFlags loops;
    // Each joins one end of one connecting road alone, and names it (its junction's
    // connections then do not list the road for it).
    EndFlags single;
  };

  RoadLinks(const core::Map& map, const ConnectionIndex& connections,
            const Settled& settled = {});
  // The links keep a pointer to the map: a temporary one would be gone before their use.
  RoadLinks(const core::Map&& map, const ConnectionIndex& connections,
            const Settled& settled = {}) = delete;

  // The link written at the road's `end` (its start is its predecessor); the map's own for a
  // road the map does not hold.
  const std::optional<core::LinkTarget>& at(const core::Road& road, core::End end) const;

  // A road end outside junctions whose map link names a junction and whose lanes lead
  // straight into several road ends outside junctions, which only a direct junction can say:
  // its link names the one most of those movements enter, and a reader following it does not
  // find the movements into the others.
  struct Split {
    core::RoadEndpoint at;
    core::JunctionId junction;
    core::RoadEndpoint named;                 // the road end its link names
    std::vector<core::RoadEndpoint> entered;  // every road end entered, first met first
    std::vector<const core::LaneConnection*> unfollowed;  // those into the others, in order
  };
  struct Direct {
    // The junctions a road end outside junctions links to in the map and whose movements
    // there join roads outside junctions straight.
    std::unordered_set<core::JunctionId> junctions;
    std::vector<Split> splits;  // in road order, each road's start first
  };

  // Whether the map links a road end to the junction where its movements join roads outside
  // junctions straight (a direct junction).
  bool joins_roads_directly(const core::JunctionId& junction) const;
  // Whether the road, whose lanes begin past its start (core::starts_without_lanes), has a
  // movement leaving one of them by its start into another road: a reader follows a lane out of
  // its road's start only from a lane section that begins there, so its lanes are written from
  // the road's start at the width they begin with (lane_sections.hpp), unless one would then
  // begin farther from a lane end a movement there joins than the map's lane does, or more
  // than 10 m from it (a reader joins none so far apart).
  bool leaves_by_laneless_start(const core::Road& road) const;
  // The one road end that the movements through the road's `end` join (another road's, in the
  // end section of each), where they join one alone.
  std::optional<core::RoadEndpoint> joins_one(const core::Road& road, core::End end) const;
  const std::vector<Split>& splits() const { return direct_.splits; }
  // The road ends of `settled.loops` outside junctions whose link would name a junction, and whose
  // movements leave into several road ends: the end names the one most of them enter
  // (`named`), and a reader following it does not find those into the others (`unfollowed`).
  // In road order, each road's start first.
  const std::vector<Split>& loops() const { return loops_; }

 private:
  // The road's position on the map, where it is one of its roads.
  std::optional<std::size_t> position(const core::Road& road) const;

  const core::Map* map_;
  Direct direct_;
  std::vector<Split> loops_;
  // By road position, leaves_by_laneless_start.
  std::vector<bool> leave_by_laneless_start_;
  // By road position, joins_one at the predecessor then at the successor.
  std::vector<std::array<std::optional<core::RoadEndpoint>, 2>> joins_one_;
  // By road position, the predecessor then the successor.
  std::vector<std::array<std::optional<core::LinkTarget>, 2>> links_;
};

}  // namespace korvane::opendrive
