// The SUMO methods of Map: export_sumo, sumo_warnings and sumo_lane_ids.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/errors/map_range.hpp"
#include "export/write_export.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/export_frame.hpp"
#include "module/map_build.hpp"
#include "module/map_receivers.hpp"
#include "module/number_args.hpp"
#include "sumo/export/build_sumo_export.hpp"
#include "sumo/warnings/sumo_warnings.hpp"
#include "support/file_io.hpp"
#include "support/try.hpp"

namespace korvane::module {

namespace {

using bind::arg;
using bind::none_default;

// Only `directory` is required. None for `curve_lateral_acceleration` arrives as an empty optional
// and means no cutting by that rule, which zero could not say, as zero is refused.
constexpr auto kExportSumo = bind::signature(
    "export_sumo", arg<bind::OutPath>("directory"), arg<bind::Bool>("trace", true),
    arg<bind::Optional<Number>>("curve_lateral_acceleration", none_default));
constexpr auto kSumoWarnings = bind::signature("sumo_warnings");
constexpr auto kSumoLaneIds = bind::signature("sumo_lane_ids");

// Takes the MapState and not just the built map, because the fingerprint work is kept there. The
// order is: build, check the number, work out the export, make the directory, write. An error in
// the first three steps creates no directory. The result is the prefix of the files.
bind::PyResult export_sumo(MapState& map, std::string directory, bool trace,
                           std::optional<double> curve_lateral_acceleration) {
  // Runs before the number is checked, so a map that does not build reports that first. `built` is
  // used through the whole export, so nothing below may empty the map's cache.
  KORVANE_TRY_ASSIGN(const core::Map* built, ensure_built(map));
  // None skips the check. The test negates `>` instead of using `<=`, so that NaN, for which both
  // are false, is refused as well: 2.0 passes the first half, while 0, -1 and NaN do not. A number
  // above zero still has to lie in the map's range.
  if (const auto& given = curve_lateral_acceleration;
      given && !(*given > 0 && core::in_map_range(*given))) {
    return support::fail(
        refused_number("curve_lateral_acceleration", *given, " m/s²",
                       "not above zero: a curve's lateral acceleration has to be positive"));
  }
  ExportCall call("SUMO export");
  return call.run([&]() -> bind::PyResult {
    // Begun before the network is worked out, so that the fingerprint can be computed on its own
    // thread in the meantime.
    exports::FingerprintAhead ahead = map_fingerprint_ahead(map, trace);
    // The steps sit in a lambda of their own because the macros and the early return leave only
    // the function they stand in. A failed step thus still comes back to keep_pending below;
    // written straight into the outer lambda, it would skip that call.
    bind::PyResult done = [&]() -> bind::PyResult {
      // Worked out before the directory is made, so a map that is refused for giving no edge, or a
      // cancelled call, ends here without leaving an empty directory behind.
      KORVANE_TRY_ASSIGN(
          exports::ExportOutput output,
          call.checked(sumo::build_sumo_export_output(*built, curve_lateral_acceleration,
                                                      call.cancellation())));
      if (auto made = support::make_directories(directory); !made) {
        return support::fail(call.error(exports::ExportError::file(directory, made.error())));
      }
      // Worked out once and used both for the trace file and as the result, so the two cannot
      // differ.
      const std::string prefix = sumo::sumo_file_prefix(*built);
      std::optional<std::string> trace_path;
      // Has to come before the write, which is given `output` by std::move, because the trace
      // format is read from it here. For the prefix "network" the file is network.sumo.trace.json.
      // Without a trace the path stays empty.
      if (trace) trace_path = exports::trace_path_in(directory, prefix, output.trace.format);
      KORVANE_TRY(call.checked(write_map_export(map, std::move(output), directory,
                                                std::move(trace_path), std::move(ahead))));
      return bind::to_python(prefix);
    }();
    // Leaves a fingerprint still being worked out with the map, so that an export that ended early
    // does not lose it. When the write was reached, `ahead` may already have been handed over, so
    // this call has to accept one that holds nothing.
    keep_pending(map, ahead);
    return done;
  });
}

// Takes no curve lateral acceleration, so the warnings cover the cuts made whatever its value, not
// those an export adds for a given one.
bind::PyResult sumo_warnings(const core::Map& map) {
  return bind::to_python(sumo::collect_sumo_warnings(map));
}

// Works the identifiers out from the built map, with no export needed first. The loop does not
// sort: the promised order by lane identifier is the order `ids` is walked in, so a container
// without that order would break it.
bind::PyResult sumo_lane_ids(const core::Map& map) {
  KORVANE_TRY_ASSIGN(const auto ids, sumo::build_sumo_lane_ids(map));
  // The pairs only borrow their text from `ids`, which saves copying two strings a lane but means
  // `ids` has to live until to_python has made the list.
  std::vector<std::pair<std::string_view, std::string_view>> pairs;
  pairs.reserve(ids.size());
  for (const auto& [lane, id] : ids) pairs.emplace_back(lane.text(), id);
  return bind::to_python(pairs);
}

}  // namespace

// The distances named here are only text and have to follow the export's code. For the speed rule,
// an acceleration of 2 m/s² and a curvature of 0.02 per metre (a radius of 50 m) give sqrt(2 /
// 0.02) = 10 m/s, so a piece limited to 13.9 m/s is written at 10 and one limited to 8 keeps 8.
const bind::Method map_export_sumo = bind::method<export_sumo, kExportSumo>(
    bind::returns("str"),
    "Writes the map as a SUMO network: a directory of plain-XML files, plus the\n"
    "`netconvert` configuration that builds them into a `.net.xml`.\n\n"
    "Returns the prefix every file is named with: the map's name with white space and\n"
    "the characters SUMO and file names cannot hold replaced by '_', or \"network\" for a\n"
    "map without one. In `directory` (a str or an os.PathLike, created with its parents\n"
    "when missing), `netconvert -c {prefix}.netccfg` builds `{prefix}.net.xml`; the export\n"
    "does not write the `.net.xml` itself, since building it (junction shapes, the\n"
    "right-of-way matrix) is netconvert's job. The configuration has netconvert read the\n"
    "files without checking them against SUMO's schemas, which on long lane shapes takes\n"
    "many times the build; `--xml-validation local` on its command line checks them.\n"
    "A map none of whose roads outside a junction has a driving, shoulder, sidewalk or\n"
    "biking lane (every road a junction's connecting road, say) gives no edge, and\n"
    "netconvert builds nothing from files without a node: it is refused with RuntimeError\n"
    "saying so, and nothing is written.\n\n"
    "Each junction's node carries the junction's outline as its `shape`, which netconvert\n"
    "takes as it is instead of drawing one from the lines of the roads that meet there\n"
    "(that one can reach tens of metres along a road another's end points along, and\n"
    "build its lanes short): the mouths of the junction's roads across their lanes, each\n"
    "set 5 cm into its road, joined in turn round it. Every other node (a joint between\n"
    "two roads or two lane sections, a dead end, a ring's own node, the node between two\n"
    "pieces of an edge) carries a strip across its mouths, from 5 cm into each road to 5 cm\n"
    "past its lanes' ends, those of the road ends that meet there taken together, so that\n"
    "netconvert draws none of its own (that one reached metres along the roads where a lane\n"
    "section adds a lane, and built every lane short by as much). Every outline written is\n"
    "a simple polygon (no side crossing or touching another, none run back along itself),\n"
    "where the mouths make none the mouths' convex hull. Each connection's shape begins\n"
    "where netconvert ends its incoming lane at its node's outline and ends where it starts\n"
    "the outgoing one, so that the internal lane does not step back to a lane's end. A\n"
    "junction whose roads end at places too far apart for one node (no movement of it\n"
    "joining them; a road whose two ends meet it, as a loop, never parts it) is a node per\n"
    "place, signalised under one program, \"j_<junction>\" for the place with the most road ends and \"j_<junction>.1\",\n"
    "\"j_<junction>.2\", ... for the others; a road end that names a junction none of whose\n"
    "movements reaches it, 15 m or more from its connecting roads, ends as if it named\n"
    "none; and two junctions' nodes that a movement leads between are one node, unless a\n"
    "road runs between them, which one node would swallow: that movement is left out.\n"
    "sumo_warnings() names each of these.\n\n"
    "A signalised junction gets a fixed-time program of the export's own in `{prefix}.tll.xml`\n"
    "with the link index of every movement it controls; netconvert appends the links and\n"
    "clearances of pedestrian crossings, while the vehicle links and their indices stay the\n"
    "export's. The three edge-weight files serve randomTrips.py (its weights prefix set to\n"
    "the directory and \"{prefix}.safe\"), so that no car trip starts on an edge running into\n"
    "a dead end, ends on one no car can reach, or uses a footway. SUMO routes by edges,\n"
    "blind to lines that may not be crossed to change lanes, so a no-change line that would\n"
    "keep traffic entering one side of it from an edge only the other side leads to, where\n"
    "the router may send it, is written crossable from that side, and sumo_warnings()\n"
    "names the lanes.\n\n"
    "Unless `trace` is false, `{prefix}.sumo.trace.json` records the edge, lane, node and\n"
    "connection each road, lane, junction and movement became and the program and link\n"
    "indices of each traffic light, but not the internal lanes netconvert draws across\n"
    "junctions (Trace.add_sumo_net reads those from the built network).\n\n"
    "`curve_lateral_acceleration`, in m/s^2 and above zero, cuts an edge where its\n"
    "curvature changes and gives each piece the speed sqrt(a / curvature) of its sharpest\n"
    "point where that is below the limit; the first piece keeps the edge's id, the others\n"
    "are named \"<edge>.p1\", \"<edge>.p2\" and so on, and netconvert is asked for the same\n"
    "on the internal lanes of junctions (junctions.limit-turn-speed). Left at None, every\n"
    "edge is written whole at its limit, but for a road that winds round over itself (a car\n"
    "park's helix, whose lanes netconvert would cut where they pass over their end nodes in\n"
    "plan) or whose edge starts and ends at one node (a ring): whatever\n"
    "`curve_lateral_acceleration` is, such an edge is cut where it has turned through each\n"
    "half turn, into two pieces at least, named as above (\"<edge>\", \"<edge>.p1\",\n"
    "\"<edge>.p2\", ...). So is an edge, or a piece of one, any one of whose lanes goes 2 m\n"
    "or more from the outline netconvert draws for a node it starts or ends at and comes\n"
    "back to pass over or within 0.2 m of it (a road whose end comes back beside its start,\n"
    "or winds back across its junction): that outline is the one written for the node where\n"
    "it has one, else the ends of the node's edges across their width and, at a node where\n"
    "traffic goes on (a junction's node without an outline of its own), the edge's own end\n"
    "drawn on past either side by the edge's width. netconvert would cut the lane there and\n"
    "build it a fraction of its length, so the edge is cut midway between the pass and that\n"
    "node, no piece shorter than 3 m. sumo_warnings() names each road so cut and its\n"
    "pieces, and sumo_lane_ids() names its lanes on the first piece.");

// The sentence on lane markings applies to any map, so a caller should not wait for an empty list
// as the sign that nothing is lost.
const bind::Method map_sumo_warnings = bind::method<sumo_warnings, kSumoWarnings>(
    bind::returns("list[str]"),
    "What a SUMO export loses.\n\n"
    "One sentence per kind of loss that applies to this map, with the counts and element\n"
    "ids that make it concrete; the first, on lane markings, always applies. Each road\n"
    "whose edges are cut into pieces whatever the curve lateral acceleration (one that winds\n"
    "round over itself, a ring, one any lane of which passes over or close beside a node it\n"
    "starts or ends at) is named with its edges and their pieces; each junction written as a\n"
    "node per place with its nodes; each road end written as a dead end apart from the\n"
    "junction it names, with how far that junction's connecting roads lie; and each\n"
    "movement no connection carries, with the two nodes its lanes end and start at. The\n"
    "traffic lights a fixed-time program carries are counted; each one that governs no\n"
    "movement of the network is named with why. So is each lane whose no-change line is\n"
    "written crossable lest traffic routed on from it be stranded.");

// With an edge "e" cut in two, its lane of index 1 is listed once, as "e_1"; on the second piece
// the same lane is "e.p1_1", a name the caller has to form from the rule below.
const bind::Method map_sumo_lane_ids = bind::method<sumo_lane_ids, kSumoLaneIds>(
    bind::returns("list[tuple[str, str]]"),
    "Where each lane of the map ended up in the SUMO network, as the\n"
    "`<edge>_<index>` identifier the built network gives it.\n\n"
    "SUMO counts lanes from the outside of the carriageway (the right of the direction of\n"
    "travel, the left on a left-hand map) and a two-way road is two edges, so this is the\n"
    "only way back from a lane of the map to a lane of the network. Sorted by the map's lane\n"
    "identifier. No curve lateral acceleration is applied here, so an edge is cut only where\n"
    "its road winds round over itself, it starts and ends at one node (a car park's helix,\n"
    "a ring) or any of its lanes passes over or close beside a node it starts or ends at: it\n"
    "is then written in pieces \"<edge>\", \"<edge>.p1\", \"<edge>.p2\", ...\n"
    "(sumo_warnings() names them), and a lane of such a road is named on the first piece,\n"
    "\"<edge>_<index>\", where its traffic enters; the later pieces carry it on at the same\n"
    "index, \"<edge>.p1_<index>\" and so on.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_export_sumo, &map_sumo_warnings,
                                                 &map_sumo_lane_ids});

}  // namespace korvane::module
