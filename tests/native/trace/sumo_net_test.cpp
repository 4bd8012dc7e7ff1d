/*
 * Tests whether a SUMO network is accepted as built from the export that a trace describes, and
 * how its internal lanes are then traced back to the IR. A network text is read into sets of ids
 * and records, compared with the trace's links and with the node and light files the trace lists,
 * and, if it passes, adds links for lanes inside junctions. Most cases alter one literal network
 * slightly and compare the reason given. The files live in a temporary directory and are shared
 * between steps, so the order of the later steps matters.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "fixtures/temp_dir.hpp"
#include "trace/file_reading.hpp"
#include "trace/sumo_net.hpp"
#include "trace/sumo_net_check.hpp"
#include "trace/trace_loading.hpp"

using namespace korvane::trace;

namespace {

using Edits = std::vector<std::pair<std::string, std::string>>;

// Two edges a and b through the signalised junction J1, with a crossing over both; the
// internal lane :J1_0_0 carries a_0 into b_0 and continues as :J1_1_0.
const std::string kNet = R"(<?xml version="1.0" encoding="UTF-8"?>
<net version="1.20">
    <location netOffset="10.00,20.00" convBoundary="0,0,200,0"/>
    <edge id=":J1_0" function="internal">
        <lane id=":J1_0_0" index="0" length="1"/>
    </edge>
    <edge id=":J1_1" function="internal">
        <lane id=":J1_1_0" index="0" length="1"/>
    </edge>
    <edge id=":J1_c0" function="crossing" crossingEdges="b a">
        <lane id=":J1_c0_0" index="0" length="5"/>
    </edge>
    <edge id="a" from="J0" to="J1">
        <lane id="a_0" index="0" length="90"/>
    </edge>
    <edge id="b" from="J1" to="J2">
        <lane id="b_0" index="0" length="90"/>
    </edge>
    <tlLogic id="J1" type="static" programID="0" offset="0">
        <phase duration="30" state="G"/>
    </tlLogic>
    <junction id="J0" type="dead_end" x="0.00" y="0.00"/>
    <junction id="J1" type="traffic_light" x="100.00" y="0.00"/>
    <junction id="J2" type="dead_end" x="200.00" y="0.00"/>
    <junction id=":J1_0_0" type="internal" x="bad" y="0.00"/>
    <connection from="a" to="b" fromLane="0" toLane="0" via=":J1_0_0" tl="J1" linkIndex="0" dir="s"/>
    <connection from=":J1_0" to="b" fromLane="0" toLane="0" via=":J1_1_0" dir="s"/>
    <connection from=":J1_1" to="b" fromLane="0" toLane="0" dir="s"/>
</net>
)";

// The same junctions in the export's coordinates. Taking the network's offset of 10,20 from J1 at
// 100,0 gives 90,-20, the position stated here, so the two agree.
const std::string kNodes = R"(<nodes>
    <location netOffset="0.00,0.00"/>
    <node id="J0" x="-10" y="-20"/>
    <node id="J1" x="90" y="-20" type="traffic_light"/>
    <node id="J2" x="190" y="-20"/>
</nodes>
)";

// States that the connection from a_0 to b_0 is link 0 of J1, which the check compares with the tl
// and linkIndex in the network.
const std::string kControls = R"(<tlLogics>
    <tlLogic id="J1" type="static" programID="0" offset="0"/>
    <connection from="a" to="b" fromLane="0" toLane="0" tl="J1" linkIndex="0"/>
</tlLogics>
)";

std::string edited(std::string text, const Edits& edits) {
  for (const auto& [from, to] : edits) {
    // Finds the first match in the text as edited so far, so each search text has to be
    // distinctive enough to reach its element.
    const std::size_t at = text.find(from);
    KORVANE_ASSERT(at != std::string::npos, "the edit finds its text");
    text.replace(at, from.size(), to);
  }
  return text;
}

// A loaded SUMO trace of the export behind kNet, with its node and light files in `dir`.
LoadedTrace sumo_trace(const korvane::fixtures::TempDir& dir, bool with_files = true) {
  LoadedTrace trace;
  // Without the files the trace holds links alone, and the check has no positions or link indices
  // to compare.
  if (with_files) {
    // Writes both files anew on each call, and the trace keeps their paths; replacing a file later
    // therefore affects a trace built earlier.
    trace.files = {dir.write("out/net.nod.xml", kNodes), dir.write("out/net.tll.xml", kControls)};
  }
  const std::pair<const char*, const char*> links[] = {
      {"road/a", "edge:a"},        {"road/b", "edge:b"},
      {"lane/a/0", "lane:a_0"},    {"lane/b/0", "lane:b_0"},
      {"connection/x", "connection:a_0>b_0"},
      {"rule/0", "tls:J1"},        {"rule/0", "tls:J1/0"},
      {"object/walk", "crossing:J1/a+b"},
  };
  for (const auto& [ir, ref] : links) trace.add_link({ir, ref, LinkRel::Exact, {}});
  return trace;
}

// Runs reading and checking as one step. A reading failure gets the prefix "read: " so that it
// cannot be taken for a reason from the check, which gives no value when the network is accepted.
std::string check(const LoadedTrace& trace, const std::string& net_text) {
  auto net = read_sumo_net(net_text);
  if (!net) return "read: " + net.error();
  return check_sumo_net(trace, *net).value_or("ok");
}

}  // namespace

TEST(SumoNet, ReadsWhatTheCheckUses) {
  auto net = read_sumo_net(kNet);
  ASSERT_TRUE(net.ok()) << net.error();
  // The internal and crossing edges are in the network too but do not belong to this set, since
  // the export wrote only a and b.
  EXPECT_EQ(net->edges, (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(net->lanes, (std::set<std::string>{"a_0", "b_0"}));
  EXPECT_EQ(net->net_offset, NetPoint(10, 20));
  EXPECT_EQ(net->tl_logics, std::set<std::string>{"J1"});
  EXPECT_EQ(net->junctions.size(), 3u);  // the internal one with its bad x is not read
  ASSERT_EQ(net->crossings.size(), 1u);
  EXPECT_EQ(net->crossings[0], (NetCrossing{"J1", {"b", "a"}, ":J1_c0_0"}));
  // The record keeps the crossed edges in the file's order, b then a, while the ref sorts them, so
  // the match with the trace does not depend on how the network lists them.
  EXPECT_EQ(crossing_ref(net->crossings[0]), "crossing:J1/a+b");
  ASSERT_EQ(net->connections.size(), 3u);
  // The last field joins tl="J1" and linkIndex="0" into J1/0, the form used by the trace's tls
  // refs.
  EXPECT_EQ(net->connections[0], (NetConnection{"a", "b", "0", "0", ":J1_0_0", "J1/0"}));
  EXPECT_EQ(connection_ref(net->connections[0]), "connection:a_0>b_0");
  EXPECT_EQ(net->connections[2].via, std::nullopt);
}

TEST(SumoNet, UnreadableNetworks) {
  // A null message marks a network that must still be read: spaces around the offsets and a third
  // number are accepted there. Coordinates are stricter, and refuse a plus sign, a leading space,
  // inf and nan.
  const struct {
    Edits edits;
    const char* message;
  } cases[] = {
      {{{R"(id="J0" type="dead_end" x="0.00")", R"(id="J0" type="dead_end")"}},
       "a missing or unreadable x"},
      {{{R"(x="200.00" y="0.00")", R"(x="200.00" y="+0.5")"}}, "a missing or unreadable y"},
      {{{R"(x="200.00" y="0.00")", R"(x="200.00" y="inf")"}}, "a missing or unreadable y"},
      {{{R"(x="200.00" y="0.00")", R"(x="200.00" y="nan")"}}, "a missing or unreadable y"},
      {{{R"(x="200.00" y="0.00")", R"(x="200.00" y=" 0")"}}, "a missing or unreadable y"},
      {{{"10.00,20.00", "10.00;20.00"}}, "an unreadable netOffset 10.00;20.00"},
      {{{"10.00,20.00", " 10.00 , 20.00 ,5"}}, nullptr},
      {{{"<tlLogic id", "<tlLogic id id"}}, "Error parsing element attribute at line 19 column 18"},
  };
  for (const auto& c : cases) {
    auto net = read_sumo_net(edited(kNet, c.edits));
    EXPECT_EQ(net.ok() ? std::string("ok") : net.error(), c.message ? c.message : "ok");
  }
  // The last character of the value is the letter O, so a number followed by other text is refused
  // rather than cut short at 9.
  EXPECT_EQ(read_node_file(edited(kNodes, {{R"(x="90")", R"(x="9O")"}})).error(),
            "a missing or unreadable x");
}

TEST(SumoNetCheck, ReasonsInOrder) {
  korvane::fixtures::TempDir dir;
  const LoadedTrace trace = sumo_trace(dir);
  // Edges and lanes must match exactly, so an extra one fails, whereas an additional connection
  // passes. The position cases show the tolerance: a shift of 0.01 is accepted and one of 0.03 is
  // not. The refused J1 is at 100.003 - 10 = 90.003 and 0.03 - 20 = -19.97, printed with two
  // decimals.
  const struct {
    Edits edits;
    std::string reason;
  } cases[] = {
      {{}, "ok"},
      {{{"</net>", R"(<edge id="c" from="J2" to="J0"><lane id="c_0"/></edge></net>)"}},
       "its edges are not the ones the export wrote"},
      {{{R"(<lane id="b_0")", R"(<lane id="b_1"/><lane id="b_0")"}},
       "its lanes are not the ones the export wrote"},
      // A connection of netconvert's own does not fail it.
      {{{"</net>", R"(<connection from="b" to="a" fromLane="0" toLane="0" via=":J1_2_0"/></net>)"}},
       "ok"},
      {{{R"(from="a" to="b")", R"(from="a" to="c")"}},
       "it has no connection a_0>b_0, which the export wrote"},
      {{{R"(tlLogic id="J1")", R"(tlLogic id="J9")"}}, "it has no traffic light J1, which the export wrote"},
      {{{R"(linkIndex="0")", R"(linkIndex="3")"}}, "it has no traffic light J1/0, which the export wrote"},
      {{{R"(crossingEdges="b a")", R"(crossingEdges="a  b")"}}, "ok"},
      {{{R"(crossingEdges="b a")", R"(crossingEdges="a c")"}},
       "it has no crossing J1/a+b, which the export wrote"},
      {{{R"(<junction id="J2" type="dead_end" x="200.00" y="0.00"/>)", ""}},
       "it has no junction J2, which the export wrote"},
      {{{R"(x="100.00" y="0.00")", R"(x="100.01" y="0.00")"}}, "ok"},
      {{{R"(x="100.00" y="0.00")", R"(x="100.003" y="0.03")"}},
       "its junction J1 is at (90.00, -19.97), not at (90.00, -20.00) where the export put it"},
  };
  for (const auto& c : cases) EXPECT_EQ(check(trace, edited(kNet, c.edits)), c.reason);

  // Without the node and light files, positions and link indices are not looked at.
  const std::string moved = edited(kNet, {{R"(x="100.00" y="0.00")", R"(x="105" y="0.00")"}});
  EXPECT_EQ(check(sumo_trace(dir, false), moved), "ok");

  // Overwrites the file behind the existing trace. The next check gives a different answer for the
  // same trace and network, which shows that the file is read at each check.
  dir.write("out/net.tll.xml", edited(kControls, {{R"(linkIndex="0")", R"(linkIndex="1")"}}));
  EXPECT_EQ(check(trace, kNet),
            "its connection:a_0>b_0 is not controlled as link J1/1, as the export wrote it");
  // Also clears the path for the mkfifo below, which fails if something already exists there.
  std::filesystem::remove(dir / "out/net.tll.xml");
  EXPECT_EQ(check(trace, kNet),
            dir / "out/net.tll.xml" + ": No such file or directory (os error 2)");
  // A listed file that is no regular file is refused without being read.
  ASSERT_EQ(::mkfifo((dir / "out/net.tll.xml").c_str(), 0600), 0);
  EXPECT_EQ(check(trace, kNet), dir / "out/net.tll.xml" + ": not a regular file");
}

TEST(SumoNetTrace, InternalAndCrossingLanesTraceBack) {
  korvane::fixtures::TempDir dir;
  const std::string net = dir.write("out/net.net.xml", kNet);
  Trace trace(false);
  EXPECT_EQ(add_sumo_net_file(trace, net).error().message(), "no `sumo` trace is loaded");
  // No trace is loaded yet, but the message is about the XML: the network is read before the trace
  // is looked up.
  EXPECT_EQ(add_sumo_net_file(trace, dir.write("bad.net.xml", "<net>")).error().message(),
            dir / "bad.net.xml" + ": Start-end tags mismatch at line 1 column 5");

  TraceFile file;
  file.format = "sumo";
  file.ir_fingerprint = "sha256:aa";
  // Calling sumo_trace also writes the node and light files into out/, where the names listed
  // below are expected to be found beside the trace file.
  for (const LoadedLink& link : sumo_trace(dir).links) {
    file.links.push_back({link.ir, link.ref, "exact", {}});
  }
  file.files = {{"net.nod.xml", ""}, {"net.tll.xml", ""}};
  ASSERT_TRUE(trace.add_trace_file(dir / "out/net.sumo.trace.json", file).ok());
  // Taken before the refused network, to show that a refusal adds no links.
  const std::size_t before = trace.loaded("sumo")->links.size();
  EXPECT_EQ(add_sumo_net_file(trace, dir.write("x.net.xml", edited(kNet, {{R"(junction id="J2")", R"(junction id="J3")"}})))
                .error()
                .message(),
            dir / "x.net.xml" +
                " was not built from the export the loaded SUMO trace describes: it has no "
                "junction J2, which the export wrote");
  EXPECT_EQ(trace.loaded("sumo")->links.size(), before);

  // The accepted network changes the loaded trace in place; the lookups below depend on this call.
  auto counts = add_sumo_net_file(trace, net);
  ASSERT_TRUE(counts.ok()) << counts.error().message();
  EXPECT_EQ(*counts, (SumoNetCounts{2, 0}));
  // Renders each link found as IR id, relation and role, with a dash for an absent role, so that
  // the comparisons read as plain text.
  const auto answers = [&trace](const char* element) {
    std::vector<std::string> out;
    const LinkRange found = *trace.to_ir("sumo", element);
    for (const LoadedLink& link : found) {
      out.push_back(link.ir + " " + std::string(link_rel_word(link.rel)) + " " +
                    link.role.value_or("-"));
    }
    return out;
  };
  // The connection from a_0 to b_0, traced to connection/x, names this lane as its via.
  EXPECT_EQ(answers(":J1_0_0"), std::vector<std::string>{"connection/x part internal"});
  // Reached in a second step: the connection that leaves :J1_0 has :J1_1_0 as its via, so this
  // lane belongs to the same connection/x.
  EXPECT_EQ(answers(":J1_1_0"), std::vector<std::string>{"connection/x part internal"});
  EXPECT_EQ(answers(":J1_c0_0"), std::vector<std::string>{"object/walk exact crossing"});
  // The links added inside junctions do not change the check.
  EXPECT_EQ(check(*trace.loaded("sumo"), kNet), "ok");

  // Adds a connection from b to a that the trace has no link for; the check lets it pass, and it
  // shows up below as 1 in the second count.
  const std::string own = edited(
      kNet, {{"</net>", R"(<connection from="b" to="a" fromLane="0" toLane="0" via=":J1_2_0"/></net>)"}});
  EXPECT_EQ(*add_sumo_net_file(trace, dir.write("own.net.xml", own)), (SumoNetCounts{2, 1}));
}
