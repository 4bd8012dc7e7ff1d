/*
 * Checks the tables that pair the words of callers and file formats with enumeration values. The
 * parse functions read callers' words without regard to case, and some also trim white space; an
 * unknown word gives nullopt. Each table can also be asked in the spelling of one format, which
 * has its own words and may lack the callers' aliases. One test sends the words of every table
 * listed in it out and back, and the others pin single words, aliases and refusals.
 */
#include <gtest/gtest.h>

#include "core/keywords/keywords.hpp"

using namespace korvane::core;

TEST(Keywords, FoldedReadersLowerCaseButDoNotTrim) {
  EXPECT_EQ(parse_lane_type("Walking"), LaneType::Sidewalk);
  EXPECT_EQ(parse_lane_type("bicycle"), LaneType::Biking);
  EXPECT_EQ(parse_lane_type("NONE"), LaneType::None);
  // A single trailing space is enough for a refusal, as these readers change case and nothing
  // else.
  EXPECT_EQ(parse_lane_type("Driving "), std::nullopt);
  EXPECT_EQ(parse_lane_type(""), std::nullopt);

  EXPECT_EQ(parse_boundary_marking("Solid_Solid"), LineStyle::SolidSolid);
  // Separators are settled word by word, not by a common rule: a space is accepted here but a
  // hyphen is not, while handedness below takes a hyphen or an underscore but no space.
  EXPECT_EQ(parse_boundary_marking("solid broken"), LineStyle::SolidBroken);
  EXPECT_EQ(parse_boundary_marking("dashed"), LineStyle::Broken);
  EXPECT_EQ(parse_boundary_marking("Kerb"), LineStyle::Curbstone);
  EXPECT_EQ(parse_boundary_marking("solid-solid"), std::nullopt);

  EXPECT_EQ(parse_handedness("RHT"), Handedness::RightHand);
  EXPECT_EQ(parse_handedness("Right-Hand"), Handedness::RightHand);
  EXPECT_EQ(parse_handedness("left_hand"), Handedness::LeftHand);
  EXPECT_EQ(parse_handedness("right hand"), std::nullopt);

  EXPECT_EQ(parse_projection("Local_Cartesian"), Projection::LocalCartesian);
  EXPECT_EQ(parse_projection("localcartesian"), Projection::LocalCartesian);
  EXPECT_EQ(parse_projection("UTM"), Projection::Utm);
  EXPECT_EQ(parse_projection("local-cartesian"), std::nullopt);
  EXPECT_EQ(parse_projection(""), std::nullopt);

  EXPECT_EQ(parse_road_type("Urban"), RoadType::Town);
  EXPECT_EQ(parse_road_type("highway"), RoadType::Motorway);
  EXPECT_EQ(parse_road_type("low_speed"), RoadType::LowSpeed);
  EXPECT_EQ(parse_road_type("low-speed"), std::nullopt);

  // The empty text is a word of its own here and means Unspecified, unlike for the other readers;
  // a lone space is still refused.
  EXPECT_EQ(parse_road_form(""), RoadForm::Unspecified);
  EXPECT_EQ(parse_road_form("Slip_Road"), RoadForm::SlipRoad);
  EXPECT_EQ(parse_road_form("dual_carriageway"), RoadForm::MultipleCarriageway);
  EXPECT_EQ(parse_road_form("slip-road"), std::nullopt);
  EXPECT_EQ(parse_road_form(" "), std::nullopt);
}

TEST(Keywords, TrimmedReadersDropWhiteSpaceAndIgnoreCase) {
  EXPECT_EQ(parse_bulb_color("  Amber\t"), LampColor::Yellow);
  // Trimming covers Unicode white space, here a no-break space and an ideographic space, which a
  // test of single ASCII bytes would leave in place.
  EXPECT_EQ(parse_bulb_color("\u00a0RED\u3000"), LampColor::Red);
  EXPECT_EQ(parse_bulb_color("orange"), std::nullopt);
  EXPECT_EQ(parse_bulb_color("   "), std::nullopt);
  EXPECT_EQ(parse_bulb_arrow("UP_LEFT"), Arrow::UpLeft);
  EXPECT_EQ(parse_bulb_arrow(" down_right "), Arrow::DownRight);
  EXPECT_EQ(parse_bulb_arrow("up-left"), std::nullopt);
}

TEST(Keywords, MetadataWords) {
  EXPECT_EQ(projection_word(Projection::LocalCartesian), "local_cartesian");
  EXPECT_EQ(projection_word(Projection::Mgrs), "mgrs");
  EXPECT_EQ(handedness_word(Handedness::RightHand), "rht");
  EXPECT_EQ(handedness_word(Handedness::LeftHand), "lht");
}

TEST(Keywords, SurfacesFoldCaseAndReadBackAsTheirFirstWord) {
  struct Case {
    const char* word;
    std::optional<Pavement> surface;
    // The word written for the value, which differs from the one read when that was an alias:
    // "SeTT" reads as Cobblestone and comes back as "cobblestone". It is null where nothing is
    // read, and is then not looked at.
    const char* back;
  };
  const Case cases[] = {
      {"asphalt", PavedSurface::Asphalt, "asphalt"},
      {"Concrete", PavedSurface::Concrete, "concrete"},
      {"SeTT", PavedSurface::Cobblestone, "cobblestone"},
      {"cobblestone", PavedSurface::Cobblestone, "cobblestone"},
      {"gravel", UnpavedSurface::Gravel, "gravel"},
      {"EARTH", UnpavedSurface::Dirt, "dirt"},
      {"ground", UnpavedSurface::Dirt, "dirt"},
      {"sand", UnpavedSurface::Sand, "sand"},
      {"Rock", UnpavedSurface::Rock, "rock"},
      {"tarmac", std::nullopt, nullptr},
      {" asphalt", std::nullopt, nullptr},
      {"", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const auto surface = parse_surface(c.word);
    EXPECT_EQ(surface, c.surface);
    if (surface) {
      EXPECT_EQ(surface_word(*surface), c.back);
    }
  }
}

// Every value of every vocabulary is written, in each spelling that has a word for it, with a
// word that reads back as that value in that spelling.
TEST(Keywords, EveryWordWrittenReadsBack) {
  // A format missing from this list is not tested by the round trips, so a new spelling has to be
  // added here.
  const korvane::support::Spelling spellings[] = {korvane::support::kCallers, kOpenDrive, kIr,
                                                  kClipGt};
  // Generic because each table holds values of a different type.
  auto round_trips = [&](const auto& table) {
    for (const korvane::support::Spelling spelling : spellings) {
      for (const auto& entry : table.entries) {
        // An entry may belong to some spellings only, and asking for its word in another would
        // prove nothing.
        if (!entry.in(spelling)) continue;
        SCOPED_TRACE(testing::Message() << table.what << " " << int{spelling.bit});
        // Starts from the value, not from the entry's own word, so an alias is tested through the
        // word that is actually written for its value.
        EXPECT_EQ(table.parse(table.word(entry.value, spelling), spelling), entry.value);
      }
    }
  };
  // The tables are listed by hand, so a new vocabulary is covered only once it has a line here.
  round_trips(kLaneTypes);
  round_trips(kLineStyles);
  round_trips(kLineColors);
  round_trips(kDirections);
  round_trips(kSides);
  round_trips(kTapers);
  round_trips(kProjections);
  round_trips(kHandedness);
  round_trips(kRoadTypes);
  round_trips(kRoadForms);
  round_trips(kSurfaces);
  round_trips(kEnds);
  round_trips(kLampColors);
  round_trips(kArrows);
  round_trips(kBridgeForms);
  round_trips(kBridgeMaterials);
  round_trips(kTunnelForms);
  round_trips(kSupportKinds);
  round_trips(kRoofShapes);
}

// Where a format spells a value otherwise than callers do, and callers' aliases no file
// holds.
TEST(Keywords, FormatsKeepTheirOwnSpellings) {
  // Without a second argument the callers' spelling is used.
  EXPECT_EQ(kHandedness.word(Handedness::RightHand), "rht");
  EXPECT_EQ(kHandedness.word(Handedness::LeftHand, kOpenDrive), "LHT");
  EXPECT_EQ(kHandedness.word(Handedness::RightHand, kIr), "RHT");
  // Reading a format's spelling does not fold case, so the callers' "rht" is not taken for "RHT".
  EXPECT_EQ(kHandedness.parse("rht", kOpenDrive), std::nullopt);
  EXPECT_EQ(kBridgeMaterials.word(BridgeMaterial::Masonry), "masonry");
  EXPECT_EQ(kBridgeMaterials.word(BridgeMaterial::Timber, kOpenDrive), "wood");
  // Callers may say brick or masonry for the same material, but masonry is not a word of the
  // OpenDRIVE spelling.
  EXPECT_EQ(kBridgeMaterials.parse("brick"), BridgeMaterial::Masonry);
  EXPECT_EQ(kBridgeMaterials.parse("masonry", kOpenDrive), std::nullopt);
  EXPECT_EQ(road_type_word(RoadType::LowSpeed), "lowSpeed");
  // The written word has a capital in the middle, so callers' reading must fold both sides; the
  // format's own reading below refuses the lower-case form.
  EXPECT_EQ(parse_road_type("LOWSPEED"), RoadType::LowSpeed);
  EXPECT_EQ(kRoadTypes.parse("lowspeed", kOpenDrive), std::nullopt);
  EXPECT_EQ(kLaneTypes.parse("walking", kOpenDrive), std::nullopt);
  EXPECT_EQ(kLineStyles.word(LineStyle::SolidBroken, kClipGt), "SOLID_DASHED");
  EXPECT_EQ(kLineColors.word(LineColor::Yellow, kClipGt), "YELLOW");
  // The message lists the accepted words from the table and quotes the refused one, so a change to
  // either wording shows up here.
  EXPECT_EQ(kRoadEnds.refusal("middle"), "a road end must be 'start' or 'end', got \"middle\"");
}
