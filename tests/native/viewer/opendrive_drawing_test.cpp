/*
 * Builds small OpenDRIVE documents as strings, runs them through opendrive_drawing and compares
 * the shapes, notes and error messages with expected text. The builders nest from the inside out:
 * mark goes into lane, lanes into section, sections into road, and draw wraps the result with
 * document. On the way back text_of turns a shape into one line of class and coordinates, which
 * texts_of and with_prefix collect in drawing order. Tests that expect an error call
 * opendrive_drawing directly, because draw reports any error as a test failure.
 */
#include "viewer/opendrive_drawing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/number.hpp"
#include "viewer/opendrive_records.hpp"

namespace korvane::viewer {
namespace {

using Texts = std::vector<std::string>;

// Expected as the last note of a drawing, even for a document without roads.
constexpr std::string_view kClosing =
    "the shapes are evaluated, not read: OpenDRIVE holds a reference line and width "
    "polynomials, and this walks them";

std::string document(const std::string& body) {
  return R"(<?xml version="1.0"?><OpenDRIVE><header revMajor="1" revMinor="7"/>)" + body +
         "</OpenDRIVE>";
}

// A road along +x from the origin.
std::string road(const std::string& id, const std::string& length, const std::string& lanes,
                 const std::string& objects = "", const std::string& geometry = "") {
  // A given geometry replaces the default line completely, while the road's own length attribute
  // still comes from length. The two can therefore disagree, which WorkIsBounded uses for its NaN
  // and negative geometry lengths.
  const std::string plan =
      geometry.empty() ? R"(<geometry s="0" x="0" y="0" hdg="0" length=")" + length +
                             R"("><line/></geometry>)"
                       : geometry;
  // The length is pasted in as text, so a test can pass "ten", "inf" or "1e15". The caller
  // supplies the objects element itself, not just its children.
  return R"(<road id=")" + id + R"(" length=")" + length + R"(" junction="-1"><planView>)" +
         plan + "</planView><lanes>" + lanes + "</lanes>" + objects + "</road>";
}

// Only the constant term of the width polynomial is set, so the lane is equally wide along its
// whole section. An empty mark writes no roadMark element, which is a different input from a mark
// of type none.
std::string lane(int id, const std::string& type, double width, const std::string& mark = "") {
  return R"(<lane id=")" + std::to_string(id) + R"(" type=")" + type +
         R"("><width sOffset="0" a=")" + support::shortest(width) +
         R"(" b="0" c="0" d="0"/>)" + mark + "</lane>";
}

// The default colour "standard" is expected to be drawn with the class kv-mark-white.
std::string mark(const std::string& type, const std::string& colour = "standard") {
  return R"(<roadMark sOffset="0" type=")" + type + R"(" color=")" + colour + R"("/>)";
}

// A side without lanes is left out entirely rather than written as an empty element. The centre
// lane 0 is written even without a mark; the lane counts in the notes do not include it.
std::string section(double s, const std::string& left, const std::string& centre_mark,
                    const std::string& right) {
  std::string out = R"(<laneSection s=")" + support::shortest(s) + R"(">)";
  if (!left.empty()) out += "<left>" + left + "</left>";
  out += R"(<center><lane id="0" type="none">)" + centre_mark + "</lane></center>";
  if (!right.empty()) out += "<right>" + right + "</right>";
  return out + "</laneSection>";
}

// A coordinate rounded to micrometres, without a negative zero.
std::string coordinate(double v) {
  const double rounded = std::round(v * 1e6) / 1e6;
  // A value such as -1e-9 rounds to -0.0, which compares equal to 0, so this picks the positive
  // zero and the expected texts need only one spelling.
  return support::shortest(rounded == 0 ? 0.0 : rounded);
}

// Gives the style class followed by the points, for example "kv-center 0,1.5 1,1.5". Only
// polylines and polygons contribute points; another kind of shape yields its class alone.
std::string text_of(const Shape& shape) {
  // A level wrapper puts its number in front and recurses into the shape it holds. Raised and
  // sunken shapes therefore start with "level", and a prefix such as "polygon kv-surface" matches
  // ground shapes only.
  if (const auto* level = std::get_if<LevelShape>(&shape.detail)) {
    return "level " + std::to_string(level->level) + " " + text_of(*level->inner);
  }
  std::string out = style_class(shape.style());
  const std::vector<Point>* points = nullptr;
  if (const auto* line = std::get_if<PolylineShape>(&shape.detail)) points = &line->points;
  if (const auto* ring = std::get_if<PolygonShape>(&shape.detail)) {
    // The word goes before the class so that a ring and a line of the same class have different
    // texts.
    out = "polygon " + out;
    points = &ring->points;
  }
  if (points != nullptr) {
    for (const Point& p : *points) out += " " + coordinate(p.x) + "," + coordinate(p.y);
  }
  return out;
}

Texts texts_of(const Drawing& drawing) {
  Texts out;
  for (const Shape& shape : drawing.shapes) out.push_back(text_of(shape));
  return out;
}

// For documents that must be readable. An error is recorded as a non-fatal failure and an empty
// drawing is returned, since the fatal ASSERT macros cannot be used in a function that returns a
// value.
Drawing draw(const std::string& body) {
  auto drawing = opendrive_drawing(document(body));
  if (!drawing.ok()) {
    ADD_FAILURE() << drawing.error().message();
    return Drawing();
  }
  return std::move(drawing).value();
}

// The shape texts starting with `prefix`.
Texts with_prefix(const Drawing& drawing, const std::string& prefix) {
  // Matches from the first character, so shapes on a bridge or in a tunnel are found only when the
  // prefix includes their level.
  Texts out;
  for (const std::string& text : texts_of(drawing)) {
    if (text.starts_with(prefix)) out.push_back(text);
  }
  return out;
}

// Pins the full drawing order: the centre mark, then the left lane, then the right one, each as
// surface, centre line and outer edge.
TEST(OpenDriveViewer, ALaneSectionDrawn) {
  // Two metres of road: a solid centre mark, a driving lane of 3 m on each side, the left
  // one's edge a broken white mark, the right one's a plain boundary.
  const Drawing drawing = draw(road(
      "1", "2",
      section(0, lane(1, "driving", 3, mark("broken")), mark("solid", "yellow"),
              lane(-1, "driving", 3, mark("curb")))));
  EXPECT_EQ(drawing.title, "OpenDRIVE");
  // The singular "1 road" beside the plural "2 lanes" checks the wording as well as the counts.
  EXPECT_EQ(drawing.notes, (Texts{"1 road, 2 lanes, 0 junctions", std::string(kClosing)}));
  // A surface runs forward along the lane's inner edge and back along its outer one: 0,0 to 2,0,
  // then 2,3 to 0,3. The centre line lies halfway, at 1.5. The curb gives a kv-boundary without
  // any colour class, while the broken mark keeps its colour and adds kv-broken.
  EXPECT_EQ(texts_of(drawing),
            (Texts{"kv-mark kv-mark-yellow 0,0 1,0 2,0",
                   "polygon kv-surface 0,0 1,0 2,0 2,3 1,3 0,3",
                   "kv-center 0,1.5 1,1.5 2,1.5",
                   "kv-mark kv-mark-white kv-broken 0,3 1,3 2,3",
                   "polygon kv-surface 0,0 1,0 2,0 2,-3 1,-3 0,-3",
                   "kv-center 0,-1.5 1,-1.5 2,-1.5",
                   "kv-boundary 0,-3 1,-3 2,-3"}));
}

TEST(OpenDriveViewer, CountsAndNotes) {
  const struct {
    const char* what;
    std::string body;
    Texts notes;
    // Counts top-level shapes, so a level wrapper is one shape. In the last case the spans 1 to 2
    // and 6 to 8 cut the 10 m road into five pieces of three shapes each, and the bridge adds a
    // deck: 5 * 3 + 1 = 16. The zero-length tunnel neither cuts nor appears in the note.
    std::size_t shapes;
  } cases[] = {
      {"empty document", "", {"0 roads, 0 lanes, 0 junctions", std::string(kClosing)}, 0},
      {"junctions counted", R"(<junction id="1"/><junction id="2"/>)",
       {"0 roads, 0 lanes, 2 junctions", std::string(kClosing)}, 0},
      {"empty planView: counted, lanes not",
       R"(<road id="1" length="10"><planView/><lanes>)" +
           section(0, lane(1, "driving", 3), "", lane(-1, "driving", 3)) + "</lanes></road>",
       {"1 road, 0 lanes, 0 junctions", std::string(kClosing)}, 0},
      {"lanes 1, -1, -2 count 3",
       road("1", "10", section(0, lane(1, "driving", 3), "",
                               lane(-1, "driving", 3) + lane(-2, "driving", 3))),
       {"1 road, 3 lanes, 0 junctions", std::string(kClosing)}, 9},
      {"a zero-length tunnel is no span",
       road("1", "10", section(0, "", "", lane(-1, "driving", 3)),
            R"(<objects><tunnel s="2" length="0"/></objects>)"),
       {"1 road, 1 lane, 0 junctions", std::string(kClosing)}, 3},
      {"spans counted",
       road("1", "10", section(0, "", "", lane(-1, "driving", 3)),
            R"(<objects><tunnel s="2" length="0"/><tunnel s="6" length="2"/>)"
            R"(<bridge s="1" length="1"/></objects>)"),
       {"1 road, 1 lane, 0 junctions",
        "1 bridge and 1 tunnel spans: a bridge is drawn on its deck above the ground, a tunnel "
        "faded below it",
        std::string(kClosing)},
       16},
  };
  for (const auto& c : cases) {
    const Drawing drawing = draw(c.body);
    EXPECT_EQ(drawing.notes, c.notes) << c.what;
    EXPECT_EQ(drawing.shapes.size(), c.shapes) << c.what;
  }
}

// The bridge from 20 to 50 splits the road into 0 to 20, 20 to 50 and 50 to 100. The three unequal
// lane widths make it visible which edges the deck is measured from.
TEST(OpenDriveViewer, ABridgeCutsItsSection) {
  const Drawing drawing = draw(road("b", "100",
                                    section(0, lane(1, "driving", 3), "",
                                            lane(-1, "driving", 3.5) + lane(-2, "sidewalk", 2)),
                                    R"(<objects><bridge s="20" length="30"/></objects>)"));
  // Three pieces, each a surface per lane; the middle one's shapes at level +1.
  const Texts surfaces = with_prefix(drawing, "polygon kv-surface");
  // Two ground pieces times three lanes; the bridge's own surfaces start with "level 1" and are
  // not matched. The assertion is fatal because surfaces[0] is read next.
  ASSERT_EQ(surfaces.size(), 6U);
  EXPECT_TRUE(surfaces[0].starts_with("polygon kv-surface 0,0 1,0 ")) << surfaces[0];
  EXPECT_EQ(with_prefix(drawing, "level 1 polygon kv-surface").size(), 3U);
  // Only lanes 1 and -1 touch the reference line at y = 0. The surface of lane -2 starts at y =
  // -3.5, the outer edge of lane -1.
  EXPECT_EQ(with_prefix(drawing, "level 1 polygon kv-surface 20,0 21,0 ").size(), 2U);
  EXPECT_EQ(with_prefix(drawing, "level 1 kv-center").size(), 2U);  // not the sidewalk
  // Every lane here lacks a mark and so gets a plain edge, the sidewalk included.
  EXPECT_EQ(with_prefix(drawing, "level 1 kv-boundary").size(), 3U);
  const Texts decks = with_prefix(drawing, "level 1 polygon kv-casing");
  ASSERT_EQ(decks.size(), 1U);
  // 0.8 m beyond the outermost lanes: 3 m on the left, 5.5 m on the right.
  EXPECT_TRUE(decks[0].starts_with("level 1 polygon kv-casing 20,3.8 21,3.8 ")) << decks[0];
  // The deck ring follows the left edge forward and turns at the end of the span to come back
  // along the right edge, where 3.5 + 2 + 0.8 = 6.3.
  EXPECT_NE(decks[0].find(" 49,3.8 50,3.8 50,-6.3 49,-6.3 "), std::string::npos) << decks[0];
  EXPECT_TRUE(decks[0].ends_with(" 21,-6.3 20,-6.3")) << decks[0];
  // The pieces on the ground get no deck.
  EXPECT_EQ(with_prefix(drawing, "polygon kv-casing").size(), 0U);

  // A side without lanes keeps its deck edge 0.8 m beyond the lane reference line.
  const Drawing one_sided = draw(road("c", "10", section(0, "", "", lane(-1, "driving", 3)),
                                      R"(<objects><bridge s="0" length="10"/></objects>)"));
  const Texts deck = with_prefix(one_sided, "level 1 polygon kv-casing");
  ASSERT_EQ(deck.size(), 1U);
  EXPECT_TRUE(deck[0].starts_with("level 1 polygon kv-casing 0,0.8 1,0.8")) << deck[0];

  // A tunnel's pieces are below the ground, without a deck.
  const Drawing tunnel = draw(road("t", "10", section(0, "", "", lane(-1, "driving", 3)),
                                   R"(<objects><tunnel s="0" length="10"/></objects>)"));
  // The span ends coincide with the section's ends, so there is a single piece. Comparing the
  // whole list, not a prefix, is what shows that no kv-casing shape is drawn.
  EXPECT_EQ(texts_of(tunnel),
            (Texts{"level -1 polygon kv-surface 0,0 1,0 2,0 3,0 4,0 5,0 6,0 7,0 8,0 9,0 10,0 "
                   "10,-3 9,-3 8,-3 7,-3 6,-3 5,-3 4,-3 3,-3 2,-3 1,-3 0,-3",
                   "level -1 kv-center 0,-1.5 1,-1.5 2,-1.5 3,-1.5 4,-1.5 5,-1.5 6,-1.5 7,-1.5 "
                   "8,-1.5 9,-1.5 10,-1.5",
                   "level -1 kv-boundary 0,-3 1,-3 2,-3 3,-3 4,-3 5,-3 6,-3 7,-3 8,-3 9,-3 "
                   "10,-3"}));
}

// The second case ends its bridge at 49.9999999995, which is 5e-10 short of the section boundary
// and merges with it. The third ends at 49.99999999, 1e-8 short, so a sliver remains between the
// two cuts and makes a fourth piece.
TEST(OpenDriveViewer, Cuts) {
  // One lane without a mark gives exactly one kv-boundary per piece, which lets the loop below
  // count pieces by their edges.
  const std::string right = lane(-1, "driving", 3);
  const struct {
    const char* what;
    std::string objects;
    std::size_t pieces;
  } cases[] = {
      // Sections [0, 50] and [50, 100]: a bridge ending at the boundary adds no cut there.
      {"bridge to the section boundary", R"(<bridge s="20" length="30"/>)", 3},
      {"a cut within 1e-9 of another", R"(<bridge s="20" length="29.9999999995"/>)", 3},
      {"a cut beyond 1e-9", R"(<bridge s="20" length="29.99999999"/>)", 4},
      {"no spans", "", 2},
  };
  for (const auto& c : cases) {
    const Drawing drawing =
        draw(road("1", "100", section(0, "", "", right) + section(50, "", "", right),
                  "<objects>" + c.objects + "</objects>"));
    // One edge per piece (a surface 1e-8 long would be dropped as degenerate).
    std::size_t edges = 0;
    for (const std::string& text : texts_of(drawing)) {
      // Searches the whole text because the edge on a bridge piece has "level 1" before its class.
      // The bool adds 0 or 1.
      edges += text.find("kv-boundary") != std::string::npos;
    }
    EXPECT_EQ(edges, c.pieces) << c.what;
  }
}

// Driving and bus lanes get a centre line; sidewalk, shoulder and an unknown type do not. On the
// centre lane, grass, none and a missing mark draw nothing, whereas a lane's outer edge falls back
// to kv-boundary. Unknown mark types and colours still draw, as kv-mark-other. A lane without a
// width loses its surface but keeps its centre line and edge.
TEST(OpenDriveViewer, MarksAndLaneTypes) {
  const struct {
    const char* what;
    std::string centre_mark;
    std::string right;
    Texts styles;  // the classes of the shapes drawn, in order
  } cases[] = {
      {"botts dots, curb", mark("botts dots"),
       lane(-1, "driving", 3, mark("curb")),
       {"kv-mark kv-mark-white kv-broken", "polygon kv-surface", "kv-center", "kv-boundary"}},
      {"the centre's first mark only",
       mark("solid") + R"(<roadMark sOffset="1" type="broken" color="standard"/>)",
       lane(-1, "bus", 3, mark("solid solid", "yellow")),
       {"kv-mark kv-mark-white", "polygon kv-surface", "kv-center", "kv-mark kv-mark-yellow"}},
      {"sidewalk, grass centre", mark("grass"), lane(-1, "sidewalk", 3, mark("edge", "blue")),
       {"polygon kv-surface", "kv-mark kv-mark-other"}},
      {"shoulder without a mark", "", lane(-1, "shoulder", 3),
       {"polygon kv-surface", "kv-boundary"}},
      {"words outside the tables", mark("zigzag", "pink"), lane(-1, "tram-ish", 3, mark("none")),
       {"kv-mark kv-mark-other", "polygon kv-surface", "kv-boundary"}},
      {"a lane without a width", mark("none"), R"(<lane id="-1" type="driving"/>)",
       {"kv-center", "kv-boundary"}},
  };
  for (const auto& c : cases) {
    const Drawing drawing = draw(road("1", "4", section(0, "", c.centre_mark, c.right)));
    Texts styles;
    for (const std::string& text : texts_of(drawing)) {
      // The words before the first point.
      const std::size_t comma = text.find(',');
      // Takes everything before the last space ahead of the first comma: "kv-mark kv-mark-white
      // 0,0 1,0" becomes "kv-mark kv-mark-white". This relies on class names having no comma.
      styles.push_back(text.substr(0, text.rfind(' ', comma)));
    }
    EXPECT_EQ(styles, c.styles) << c.what;
  }
}

// The edges depend on the walking order because each lane starts where the previous one ended: 2,
// then 2 + 3 = 5, then 5 + 1 = 6. Document order would put the first edge at -1.
TEST(OpenDriveViewer, LaneOrderOnASide) {
  // Lanes −3, −1, −2 are walked nearest first; the −3 lane's edge is at −6.
  const Drawing drawing = draw(road(
      "1", "1",
      section(0, "", "",
              lane(-3, "driving", 1) + lane(-1, "driving", 2) + lane(-2, "driving", 3))));
  EXPECT_EQ(with_prefix(drawing, "kv-boundary"),
            (Texts{"kv-boundary 0,-2 1,-2", "kv-boundary 0,-5 1,-5", "kv-boundary 0,-6 1,-6"}));
  std::vector<ViewerLane> lanes(3);
  lanes[0].id = 2;
  lanes[1].id = -2;
  // The smallest 64-bit integer has no positive counterpart, so taking its distance by plain
  // negation would overflow. It must still sort as the farthest.
  lanes[2].id = std::numeric_limits<std::int64_t>::min();
  const std::vector<const ViewerLane*> order = side_lanes_by_distance(lanes);
  // Compares addresses, so the result has to point into lanes itself. Ids 2 and -2 are equally far
  // and stay in input order.
  EXPECT_EQ(order, (std::vector<const ViewerLane*>{&lanes[0], &lanes[1], &lanes[2]}));
}

// Local corners are offset from the object's origin at s = 5, t = 10, so u = 4, v = 3 lands on
// 9,13. Road corners are stations and offsets of the road itself and ignore that origin. Outlines
// count whether they are inside an outlines element or directly under the object, and the
// crosswalk and parking space leave no shape.
TEST(OpenDriveViewer, BuildingOutlines) {
  const std::string objects =
      R"(<objects><object id="1" type="building" s="5" t="10" hdg="0">)"
      R"(<outlines><outline id="0"><cornerLocal u="0" v="0"/><cornerLocal u="4" v="0"/>)"
      R"(<cornerLocal u="4" v="3"/></outline>)"
      R"(<outline id="1"><cornerRoad s="0" t="20" dz="0" height="3"/><cornerRoad s="2" t="20"/>)"
      R"(<cornerRoad s="2" t="22"/><cornerRoad s="0" t="22"/></outline></outlines>)"
      R"(<outline id="2"><cornerLocal u="0" v="0"/><cornerLocal u="1" v="1"/></outline>)"
      R"(</object>)"
      R"(<object id="2" type="building" s="5" t="10"><outline><cornerLocal u="0" v="0"/>)"
      R"(</outline></object>)"
      R"(<object id="3" type="crosswalk" s="1" t="0"><outline><cornerLocal u="0" v="0"/>)"
      R"(<cornerLocal u="1" v="0"/><cornerLocal u="1" v="1"/></outline></object>)"
      R"(<object id="4" type="parkingSpace" s="1" t="0"/></objects>)";
  // The road has no lane sections, so every shape in the drawing comes from its objects.
  const Drawing drawing = draw(road("1", "10", "", objects));
  // Three parts counted; the two-point one is dropped by the polygon rule; the one-point
  // outline is neither counted nor drawn.
  EXPECT_EQ(drawing.notes[1], "3 building parts, drawn from the outlines each object carries");
  EXPECT_EQ(texts_of(drawing), (Texts{"polygon kv-building 5,10 9,10 9,13",
                                      "polygon kv-building 0,20 2,20 2,22 0,22"}));
}

// Covers malformed XML, a wrong root, a missing header, a value that is not a number and a missing
// required attribute. The expected texts are prefixes: the first three cases check just the common
// opening, the last two also the line and the element.
TEST(OpenDriveViewer, FilesThatCannotBeRead) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"<OpenDRIVE>", "the file could not be read: "},
      {"<other/>", "the file could not be read: "},
      {"<OpenDRIVE/>", "the file could not be read: "},
      {document(R"(<road id="7" length="ten"/>)"),
       "the file could not be read: line 1: the length of <road> is \"ten\", which is not a "
       "number"},
      {document(road("1", "10", R"(<laneSection s="0"><right><lane type="driving"/></right>)"
                                R"(</laneSection>)")),
       "the file could not be read: line 1: <lane> has no id"},
  };
  for (const auto& c : cases) {
    auto drawing = opendrive_drawing(c.text);
    // Fatal, because the error is read on the next lines and exists only when the result is not
    // ok.
    ASSERT_FALSE(drawing.ok()) << c.text;
    EXPECT_EQ(drawing.error().kind, ViewerError::Kind::Read);
    EXPECT_TRUE(drawing.error().message().starts_with(c.message)) << drawing.error().message();
  }
  // Other letter case for the root is still OpenDRIVE.
  EXPECT_TRUE(opendrive_drawing(R"(<opendrive><header/></opendrive>)").ok());
}

// Oversized input has to be refused with an error naming the road. The refusal must come before
// the sampling, since 1e15 stations would fit in no memory. The building case has no lanes, so its
// one far corner station alone exceeds the integration limit.
TEST(OpenDriveViewer, WorkIsBounded) {
  const std::string lanes = section(0, "", "", lane(-1, "driving", 3));
  // The limit applies to the sum over all stations. With steps of at most a quarter metre, the far
  // end alone takes about 400000, but stations a metre apart along 100000 m add up to roughly
  // 2e10, above the 1e9 allowed.
  const std::string long_spiral =
      R"(<geometry s="0" x="0" y="0" hdg="0" length="100000"><spiral curvStart="0" )"
      R"(curvEnd="0.0001"/></geometry>)";
  const struct {
    const char* what;
    std::string body;
    std::string message;
  } cases[] = {
      {"a road 1e15 long", road("long", "1e15", lanes),
       "the file is not shaped as expected: road \"long\" needs more than the 10000000 stations "
       "a file may be sampled at"},
      {"an infinite road", road("inf", "inf", lanes),
       "the file is not shaped as expected: road \"inf\" needs more than the 10000000 stations "
       "a file may be sampled at"},
      {"a long spiral", road("spiral", "100000", lanes, "", long_spiral),
       "the file is not shaped as expected: road \"spiral\" needs more than the 1000000000 "
       "spiral integration steps a file may take"},
      {"a building far along a spiral",
       road("far", "1", "",
            R"(<objects><object type="building" s="1e300" t="0"><outline>)"
            R"(<cornerLocal u="0" v="0"/><cornerLocal u="1" v="0"/></outline></object>)"
            R"(</objects>)",
            R"(<geometry s="0" x="0" y="0" hdg="0" length="inf"><spiral curvStart="0" )"
            R"(curvEnd="0"/></geometry>)"),
       "the file is not shaped as expected: road \"far\" needs more than the 1000000000 "
       "spiral integration steps a file may take"},
  };
  for (const auto& c : cases) {
    auto drawing = opendrive_drawing(document(c.body));
    ASSERT_FALSE(drawing.ok()) << c.what;
    // Compares the complete message, unlike the prefix check for read errors, so the limits it
    // quotes are pinned too.
    EXPECT_EQ(drawing.error().message(), c.message) << c.what;
  }
  // NaN and negative geometry lengths draw at their start point; a NaN section start is
  // never sampled.
  const Drawing odd = draw(
      road("n", "3", section(0, "", "", lane(-1, "driving", 3)), "",
           R"(<geometry s="0" x="5" y="6" hdg="0" length="nan"><line/></geometry>)") +
      road("m", "3", lanes, "",
           R"(<geometry s="0" x="5" y="6" hdg="0" length="-2"><arc curvature="0.1"/>)"
           R"(</geometry>)") +
      road("q", "3", section(std::nan(""), "", "", lane(-1, "driving", 3))));
  // Each 3 m road still has its four stations, all at 5,6, and the middle of the 3 m right lane
  // lies 1.5 below at 4.5. Two lines for three roads shows that road q drew none.
  EXPECT_EQ(with_prefix(odd, "kv-center"),
            (Texts{"kv-center 5,4.5 5,4.5 5,4.5 5,4.5", "kv-center 5,4.5 5,4.5 5,4.5 5,4.5"}));
}

}  // namespace
}  // namespace korvane::viewer
