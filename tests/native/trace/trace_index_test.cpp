/*
 * Exercises the index that answers which map element an output element came from, and the reverse.
 * Small trace records and map dumps are made in memory and added to a Trace, which must refuse
 * those of another map, and the queries are then compared as lists of strings. Where two formats
 * share no direct link, translation goes through the neighbours of an element, so the tests first
 * pin how the neighbour map is derived from a catalogue. Order counts in most of these lists,
 * since they are compared as vectors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/temp_dir.hpp"
#include "trace/built_crossroads.hpp"
#include "trace/file_reading.hpp"
#include "trace/ir_fingerprint.hpp"
#include "trace/trace_index.hpp"

using namespace korvane::trace;

namespace {

using Strings = std::vector<std::string>;

// These need not be real hashes, because the index merely compares fingerprints for equality.
constexpr const char* kMap = "sha256:aaaa";
constexpr const char* kOther = "sha256:bbbb";

// The generator, the digest and the file list stay empty. Adding a record to the index does not
// verify its digest; that belongs to reading the text.
TraceFile trace_file(const std::string& format, const std::string& fingerprint,
                     const std::vector<std::pair<std::string, std::string>>& ir_and_refs) {
  TraceFile file;
  file.schema = "korvane-trace/1";
  file.format = format;
  file.direction = "export";
  file.ir_fingerprint = fingerprint;
  for (const auto& [ir, ref] : ir_and_refs) file.links.push_back({ir, ref, "exact", {}});
  return file;
}

IrDocument dump(const std::string& fingerprint) {
  IrDocument document;
  document.fingerprint = fingerprint;
  return document;
}

std::string error_of(const korvane::support::Result<void, TraceError>& result) {
  return result.ok() ? "ok" : result.error().message();
}

// An error becomes a list with its message as the one entry, so a table can hold answers and
// refusals side by side. An empty list means that the format is loaded but nothing matched.
Strings refs(const korvane::support::Result<LinkRange, TraceError>& found) {
  Strings out;
  if (!found.ok()) return {found.error().message()};
  for (const LoadedLink& link : *found) out.push_back(link.ref);
  return out;
}

}  // namespace

TEST(IrNeighbours, CrossroadsDump) {
  Trace trace(false);
  ASSERT_TRUE(trace.add_ir_dump("map.ir.json", ir_document_for_map(fixtures::built_crossroads())).ok());
  const struct {
    const char* ir;
    Strings neighbours;
  } cases[] = {
      {"lane/west/1",
       {"road/west", "connection/cross/west_1/cross_west_1_south_0_0",
        "connection/cross/west_1/cross_west_1_east_1_0",
        "connection/cross/west_1/cross_west_1_north_1_0"}},
      {"road/west", {"lane/west/0", "lane/west/1", "lane/west/2", "lane/west/3"}},
      {"road/cross/south_1_west_0", {"lane/cross/south_1_west_0/0", "junction/cross"}},
      {"connection/cross/south_1/cross_south_1_west_0_0",
       {"lane/south/1", "lane/cross/south_1_west_0/0", "junction/cross"}},
      {"rule/0", {"object/trafficlight/west_1/end", "object/stopline/west_1/end", "lane/west/1"}},
      {"object/crosswalk/west/1", {"lane/west/0", "lane/west/1", "lane/west/2", "lane/west/3"}},
      {"lane/nowhere", {}},
  };
  // The order is part of the expectation: a lane names its road before its connections, and a rule
  // names its objects before its lanes. An unknown id gives an empty list, not an error.
  for (const auto& c : cases) EXPECT_EQ(trace.neighbours(c.ir), c.neighbours) << c.ir;
  // The junction's list is long, so its size alone is checked.
  EXPECT_EQ(trace.neighbours("junction/cross").size(), 16u);
}

// Builds a catalogue by hand with odd ids, repeated entries and references to things that have no
// entry of their own, to pin what the neighbour map does with them.
TEST(IrNeighbours, EdgeCasesOfTheSteps) {
  IrCatalogue c;
  LaneEntry lane;
  lane.id = "lane/x/0";
  lane.road = "road/x";
  c.lanes.push_back(lane);
  // The same variable is pushed again with just its id changed, so this lane also belongs to
  // road/x.
  lane.id = "oddlane";
  c.lanes.push_back(lane);
  // The connection starts and ends on the same lane. It then lists that lane twice, while the lane
  // lists the connection once.
  c.connections.push_back({"connection/loop", {"lane/x/0", "end"}, {"lane/x/0", "start"}, {}});
  RoadEntry road;
  road.id = "road/x";
  road.junction = "junction/j";
  // The road appears twice in the catalogue, yet its lanes and its junction must be listed once.
  c.roads = {road, road};
  c.rules.push_back({"rule/3", "right_of_way", {"lane/x/0"}, {"object/s"}});
  c.rules.push_back({"rule/x", "speed_limit", {"lane/x/0"}, {}});
  // Both buildings name part/1/0, which nevertheless leads back to building/1 alone.
  c.buildings.push_back({"building/1", "house", {"part/1/0", "notapart"}, {}});
  c.buildings.push_back({"building/2", "house", {"part/1/0"}, {}});
  c.structures.push_back({"structure/b", {}, "bridge", "bridge",
                          {{"road/x", 0, 1}, {"road/y", 1, 2}, {"road/x", 2, 3}}, {}});
  GradeSeparationEntry separation;
  separation.id = "separation/1";
  separation.over.road = "road/x";
  separation.under = "road/y@0.000-1.000";
  separation.via = "structure/b";
  c.grade_separations.push_back(separation);
  c.interchanges.push_back({"interchange/i", {}, "diamond", {"junction/j"}, {"road/x"}, {"structure/b"}});
  const NeighbourMap map = ir_neighbours(c);
  // Uses find so that a key with no entry shows as `(none)`, which an entry holding an empty list
  // would not.
  const auto at = [&map](const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? Strings{"(none)"} : found->second;
  };
  EXPECT_EQ(at("lane/x/0"), (Strings{"road/x", "connection/loop"}));
  EXPECT_EQ(at("oddlane"), Strings{"(none)"});
  // oddlane is listed by its road although it has no entry of its own, so a link in one direction
  // does not imply the other. The structure on this road is not listed here either.
  EXPECT_EQ(at("road/x"), (Strings{"lane/x/0", "oddlane", "junction/j"}));
  EXPECT_EQ(at("connection/loop"), (Strings{"lane/x/0", "lane/x/0"}));
  EXPECT_EQ(at("rule/3"), (Strings{"object/s", "lane/x/0"}));
  EXPECT_EQ(at("rule/x"), Strings{"(none)"});
  EXPECT_EQ(at("building/1"), (Strings{"part/1/0", "notapart"}));
  EXPECT_EQ(at("part/1/0"), Strings{"building/1"});
  EXPECT_EQ(at("notapart"), Strings{"(none)"});
  // The spans run over road/x, road/y and road/x again; the repeat is dropped and the order of
  // first appearance kept.
  EXPECT_EQ(at("structure/b"), (Strings{"road/x", "road/y"}));
  // The road passing over and the structure are neighbours. The one beneath, given with a range
  // after the @, is not.
  EXPECT_EQ(at("separation/1"), (Strings{"road/x", "structure/b"}));
  EXPECT_EQ(at("interchange/i"), (Strings{"junction/j", "road/x", "structure/b"}));
}

TEST(TraceIndex, TheFirstFileFixesTheMap) {
  Trace trace(false);
  // The first file accepted sets the fingerprint that later files and dumps are held to.
  ASSERT_EQ(error_of(trace.add_trace_file("out/a.trace.json",
                                          trace_file("sumo", kMap, {{"road/a", "edge:a"}}))),
            "ok");
  EXPECT_EQ(error_of(trace.add_ir_dump("other.ir.json", dump(kOther))),
            "other.ir.json was written from a different map (sha256:bbbb, expected sha256:aaaa)");
  EXPECT_EQ(error_of(trace.add_trace_file("b.trace.json", trace_file("osm", kOther, {}))),
            "b.trace.json was written from a different map (sha256:bbbb, expected sha256:aaaa)");
  // The refused osm file has left no format behind.
  EXPECT_EQ(trace.formats(), Strings{"sumo"});

  // A second trace of a format is refused only once its map is known to agree.
  EXPECT_EQ(error_of(trace.add_trace_file("c.trace.json", trace_file("sumo", kOther, {}))),
            "c.trace.json was written from a different map (sha256:bbbb, expected sha256:aaaa)");
  EXPECT_EQ(error_of(trace.add_trace_file("c.trace.json",
                                          trace_file("sumo", kMap, {{"road/b", "edge:a"}}))),
            "a `sumo` trace is already loaded");
  // The refused file linked road/b to this same reference. One answer, naming road/a, shows that
  // nothing of it was merged in.
  EXPECT_EQ(refs(trace.to_ir("sumo", "edge:a")), Strings{"edge:a"});
  EXPECT_EQ(trace.to_ir("sumo", "edge:a")->begin().operator*().ir, "road/a");
}

TEST(TraceIndex, OutputFilesAreHashedBeforeAnythingElse) {
  korvane::fixtures::TempDir dir;
  TraceFile file = trace_file("sumo", kMap, {});
  file.files = {{"net.nod.xml", *hash_file(dir.write("out/net.nod.xml", "<nodes/>"))}};
  const std::string path = dir / "out/net.sumo.trace.json";

  // With true the listed output files are hashed when a trace is added. With false they are not
  // looked at, which the last case shows by deleting the file first.
  Trace checking(true);
  ASSERT_EQ(error_of(checking.add_trace_file(path, file)), "ok");
  EXPECT_EQ(checking.loaded("sumo")->files, Strings{dir / "out/net.nod.xml"});
  dir.write("out/net.nod.xml", "<nodes></nodes>");
  // The format is already loaded at this point, so the message about the changed file shows that
  // hashing comes before that check.
  EXPECT_EQ(error_of(checking.add_trace_file(path, file)),
            dir / "out/net.nod.xml" + " has changed since " + path +
                " was written; export it again to get a trace that matches");

  // A refused first file fixes nothing.
  Trace first_changed(true);
  EXPECT_NE(error_of(first_changed.add_trace_file(path, file)), "ok");
  // Had the refused file set the fingerprint, a later correct trace of another map would be turned
  // away.
  EXPECT_FALSE(first_changed.fingerprint().has_value());
  EXPECT_TRUE(first_changed.formats().empty());

  Trace lenient(false);
  std::filesystem::remove(dir / "out/net.nod.xml");
  EXPECT_EQ(error_of(lenient.add_trace_file(path, file)), "ok");
}

TEST(TraceIndex, KindsAndLinksByReference) {
  Trace trace(false);
  ASSERT_TRUE(trace.add_trace_file("t", trace_file("sumo", kMap,
                                                   {{"road/a", ":J0_0"},
                                                    {"road/a", "edge:a"},
                                                    {"lane/a/0", "lane:a_0"},
                                                    {"lane/a/1", "lane:a_0"},
                                                    {"x", "bare"}})).ok());
  const LoadedTrace& sumo = *trace.loaded("sumo");
  // A kind is the text before the first colon. `:J0_0` has an empty one, and `bare`, having no
  // colon, does not become a kind of that name.
  EXPECT_EQ(sumo.kinds, (std::set<std::string, std::less<>>{"", "edge", "lane"}));
  Strings irs;
  for (const LoadedLink& link : sumo.links_for_ref("lane:a_0")) irs.push_back(link.ir);
  // Two elements may share one reference, and both must come back.
  EXPECT_EQ(irs, (Strings{"lane/a/0", "lane/a/1"}));
  EXPECT_TRUE(sumo.links_for_ref("lane:a_1").empty());
}

TEST(TraceQueries, QualifyingAnElement) {
  Trace trace(false);
  ASSERT_TRUE(trace.add_trace_file("l", trace_file("lanelet2", kMap,
                                                   {{"lane/a/0", "lanelet:1000123"},
                                                    {"lane/a/0", "linestring:1000124"},
                                                    {"lane/a/1", "lanelet:foo:1"},
                                                    {"road/a", "lanelet:-3"}})).ok());
  ASSERT_TRUE(trace.add_trace_file("s", trace_file("sumo", kMap, {{"lane/a/0", "lane:north.fwd_0"}})).ok());
  ASSERT_TRUE(trace.add_trace_file("m", trace_file("mine", kMap, {{"lane/a/0", "1000123"}})).ok());
  // An element may be given with or without its kind. `foo:1` contains a colon, but foo is no kind
  // in this file, so the whole of it is tried after `lanelet:`. References written without any
  // kind, as in the format `mine`, match as they are.
  const struct {
    const char* format;
    const char* element;
    Strings refs;
  } cases[] = {
      {"lanelet2", "1000123", {"lanelet:1000123"}},
      {"lanelet2", "lanelet:1000123", {"lanelet:1000123"}},
      {"lanelet2", "linestring:1000124", {"linestring:1000124"}},
      {"lanelet2", "foo:1", {"lanelet:foo:1"}},
      {"lanelet2", "-3", {"lanelet:-3"}},
      {"lanelet2", "999", {}},
      {"sumo", "north.fwd_0", {"lane:north.fwd_0"}},
      {"mine", "1000123", {"1000123"}},
      {"osm", "1", {"no `osm` trace is loaded"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refs(trace.to_ir(c.format, c.element)), c.refs) << c.format << " " << c.element;
  }
  EXPECT_EQ(refs(trace.from_ir("lane/a/0", "lanelet2")),
            (Strings{"lanelet:1000123", "linestring:1000124"}));
  // Ids are compared with their case. An unknown id gives an empty list, whereas a format that is
  // not loaded is an error.
  EXPECT_EQ(refs(trace.from_ir("LANE/a/0", "lanelet2")), Strings{});
  EXPECT_EQ(refs(trace.from_ir("lane/a/0", "osm")), Strings{"no `osm` trace is loaded"});
}

TEST(TraceQueries, Translate) {
  Trace trace(false);
  // lanelet:1 comes from two elements and lanelet:2 from two lanes of one road, which sets up the
  // direct and the indirect answers below.
  ASSERT_TRUE(trace.add_trace_file("l", trace_file("lanelet2", kMap,
                                                   {{"lane/a/0", "lanelet:1"},
                                                    {"road/a", "lanelet:1"},
                                                    {"lane/b/0", "lanelet:2"},
                                                    {"lane/b/1", "lanelet:2"},
                                                    {"lane/c/0", "lanelet:3"}})).ok());
  // road/b is linked to edge:b twice on purpose, to show that repeated answers are removed.
  ASSERT_TRUE(trace.add_trace_file("s", trace_file("sumo", kMap,
                                                   {{"lane/a/0", "lane:a_0"},
                                                    {"road/b", "edge:b"},
                                                    {"road/b", "edge:b"},
                                                    {"road/c", "edge:c"},
                                                    {"junction/j", "junction:j"}})).ok());
  IrDocument document = dump(kMap);
  LaneEntry lane;
  // The dump supplies what the traces lack: both lanes belong to road/b, and that road has a
  // reference in the sumo trace while the lanes have none.
  for (const char* id : {"lane/b/0", "lane/b/1"}) {
    lane.id = id;
    lane.road = "road/b";
    document.catalogue.lanes.push_back(lane);
  }
  lane.id = "lane/c/0";
  lane.road = "road/c";
  document.catalogue.lanes.push_back(lane);
  RoadEntry road;
  road.id = "road/c";
  // The junction has a sumo reference too, but it is two steps away from lane/c/0. Its absence
  // from the answer for lanelet:3 shows that the search stops after one step.
  road.junction = "junction/j";
  document.catalogue.roads.push_back(road);
  ASSERT_TRUE(trace.add_ir_dump("d", document).ok());

  // Writes an answer as the reference, the element it was found on and, for an indirect one, the
  // element it was reached through. A failure becomes its message.
  const auto answers = [&trace](const char* format, const char* element, const char* to) {
    auto found = trace.translate(format, element, to);
    if (!found) return Strings{found.error().message()};
    Strings out;
    for (const Translation& t : *found) {
      out.push_back(t.ref + " " + t.ir + (t.via ? " via " + *t.via : ""));
    }
    return out;
  };
  // Written from lane/a/0 and road/a: only lane/a/0 has a direct answer, so no neighbour is
  // tried for road/a.
  EXPECT_EQ(answers("lanelet2", "1", "sumo"), Strings{"lane:a_0 lane/a/0"});
  // Through the neighbours; the same answer by the same via once, by another via again.
  EXPECT_EQ(answers("lanelet2", "2", "sumo"),
            (Strings{"edge:b road/b via lane/b/0", "edge:b road/b via lane/b/1"}));
  EXPECT_EQ(answers("lanelet2", "3", "sumo"),
            (Strings{"edge:c road/c via lane/c/0"}));
  // Translating into the same format is allowed and gives one answer for each element behind the
  // reference.
  EXPECT_EQ(answers("lanelet2", "1", "lanelet2"), (Strings{"lanelet:1 lane/a/0", "lanelet:1 road/a"}));
  EXPECT_EQ(answers("lanelet2", "9", "sumo"), Strings{});
  // Neither format is loaded here, and the target is the one named, so it is checked before the
  // source.
  EXPECT_EQ(answers("osm", "1", "gpudrive"), Strings{"no `gpudrive` trace is loaded"});
  EXPECT_EQ(answers("osm", "1", "sumo"), Strings{"no `osm` trace is loaded"});
}

TEST(TraceQueries, FormatsInByteOrder) {
  Trace trace(false);
  EXPECT_TRUE(trace.formats().empty());
  // The path is the same each time, which is no obstacle: only a repeated format is refused.
  for (const char* format : {"sumo", "opendrive", "lanelet2", "Z"}) {
    ASSERT_TRUE(trace.add_trace_file("t", trace_file(format, kMap, {})).ok());
  }
  // Capital letters sort before small ones by byte value, so Z comes first whatever order the
  // files were added in.
  EXPECT_EQ(trace.formats(), (Strings{"Z", "lanelet2", "opendrive", "sumo"}));
  // Without a map dump there are no neighbours, and asking for them gives an empty list.
  EXPECT_TRUE(trace.neighbours("road/a").empty());
}
