/*
 * Pins down what a map's geometry digest is made of: canonical texts, each closed by a line feed,
 * hashed with SHA-256. One test compares against a known digest, one rebuilds the hashed text by
 * hand, and the others change single values to see whether the digest moves.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/builder/build_map.hpp"
#include "core/description/structure_desc.hpp"
#include "fixtures/junctions.hpp"
#include "support/sha256.hpp"
#include "trace/canonical_text.hpp"
#include "trace/geometry_digest.hpp"

using namespace korvane::core;
using korvane::trace::canonical_text;
using korvane::trace::geometry_digest;

namespace {

MapMetadata demo_metadata() {
  MapMetadata metadata;
  metadata.name = "demo";
  return metadata;
}

Map built(MapDescription description) {
  auto map = build_map(std::move(description));
  KORVANE_ASSERT(map.ok(), "the test map builds");
  return std::move(map).value();
}

Map crossroads_with_furniture() {
  MapDescription description = fixtures::four_arm_crossroads();
  fixtures::add_crossroads_furniture(description);
  return built(std::move(description));
}

Map bridged_road() {
  MapDescription description = fixtures::one_road();
  StructureSpec bridge;
  bridge.spans = {RoadSpan{RoadId("road/main"), 20, 80}};
  bridge.kind = BridgeSpec{BridgeForm::Viaduct, BridgeMaterial::Steel, 1.2, 30, 0.5};
  KORVANE_ASSERT(add_structure(description, bridge).ok(), "the bridge adds");
  return built(std::move(description));
}

}  // namespace

TEST(GeometryDigest, MetadataAloneIsItsTextAndALineFeed) {
  // The lists are empty and add nothing. The catalogue tests expect this same digest for the same
  // metadata, so a change to the metadata's text moves both constants.
  EXPECT_EQ(geometry_digest(Map(demo_metadata())),
            "sha256:ba5fd98120fe2db36dd810489abec49515f6ffda3851e7eca687d3b668350b88");
}

TEST(GeometryDigest, SignedZerosDifferNaNSignsDoNot) {
  const auto with_altitude = [](double altitude) {
    MapMetadata metadata = demo_metadata();
    metadata.origin.altitude = altitude;
    return geometry_digest(Map(metadata));
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The two zeros compare equal as numbers, so the text has to keep the sign bit to tell them
  // apart.
  EXPECT_NE(with_altitude(0.0), with_altitude(-0.0));
  EXPECT_EQ(with_altitude(nan), with_altitude(-nan));
}

// Metadata first, then every list in its fixed order, each text on its own line.
TEST(GeometryDigest, FeedsTheListsInOrder) {
  const Map map = crossroads_with_furniture();
  // Without objects and rules in the map, their place in the order would go untested.
  ASSERT_FALSE(map.objects.empty());
  ASSERT_FALSE(map.rules.empty());
  std::string text = canonical_text(map.metadata) + "\n";
  const auto add = [&text](const auto& list) {
    for (const auto& element : list) text += canonical_text(element) + "\n";
  };
  add(map.roads);
  add(map.lanes);
  add(map.junctions);
  add(map.connections);
  add(map.objects);
  add(map.rules);
  // Lists not added above, such as structures, must feed nothing for this map, or the digests
  // would differ.
  EXPECT_EQ(geometry_digest(map), korvane::support::sha256_text(korvane::support::sha256(text)));
}

TEST(GeometryDigest, SameMapSameDigestOneWidthChangedAnother) {
  // Function pointers let each map be built twice, so that equal digests come from equal content
  // and not from one shared object.
  for (Map (*make)() : {&crossroads_with_furniture, &bridged_road}) {
    Map map = make();
    const std::string digest = geometry_digest(map);
    EXPECT_EQ(geometry_digest(make()), digest);
    map.lanes[0].width.knots[0].width += 0.25;
    EXPECT_NE(geometry_digest(map), digest);
  }
  // Makes sure the second map above really holds a structure and is not just a plain road.
  EXPECT_EQ(bridged_road().structures.size(), 1u);
}
