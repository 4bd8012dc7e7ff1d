// The reading driver: the read warnings, the read error's displays, and what the document
// model accepts as an OpenDRIVE document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opendrive/document_reader.hpp"
#include "opendrive/read/read_fixtures.hpp"
#include "opendrive/read/context/read_warnings.hpp"

namespace korvane::opendrive {
namespace {

using testing::document;
using testing::read_failure;
using testing::read_text;
using testing::starts_with;

// finish() puts the count in place of {n}. The wording is not adapted to it, so a single lane link
// below reads "1 lane links".
constexpr const char* kConnections =
    "{n} junction connections name no incoming or connecting road and are dropped";
constexpr const char* kLaneLinks =
    "{n} lane links join two lanes that both leave, or both enter, at the ends they meet, and "
    "are dropped: a movement runs one way";

TEST(ReadWarnings, PlainSentencesComeFirstThenCountedTextsWithTheirCounts) {
  ReadWarnings warnings;
  warnings.push_plain("plain");
  warnings.note(kConnections);
  // Entered through the other call, yet it is counted and listed like the texts given to note().
  warnings.note_str(kLaneLinks);
  warnings.note(kConnections);
  warnings.note(kConnections);
  // Counted texts stand in the order they were first noted, so the connections come first although
  // their last two notes follow the lane link.
  EXPECT_EQ(warnings.finish(),
            (std::vector<std::string>{
                "plain",
                "3 junction connections name no incoming or connecting road and are dropped",
                "1 lane links join two lanes that both leave, or both enter, at the ends they "
                "meet, and are dropped: a movement runs one way"}));
}

TEST(ReadWarnings, MarkersCountsAndRepeatedPlainTexts) {
  ReadWarnings warnings;
  // Each marker in a text is replaced, and twelve shows that a count may have more than one digit.
  for (int i = 0; i < 12; ++i) warnings.note("{n} of {n}");
  // Without a marker the count is not shown, but the repeats still merge into one line. Plain
  // texts are kept as often as they are pushed.
  warnings.note("no marker");
  warnings.note("no marker");
  warnings.push_plain("twice");
  warnings.push_plain("twice");
  EXPECT_EQ(warnings.finish(),
            (std::vector<std::string>{"twice", "twice", "12 of 12", "no marker"}));
}

TEST(ReadWarnings, EachLineEndsWithItsFirstPlaces) {
  ReadWarnings warnings("town.xodr");
  warnings.push_plain("about the file");
  {
    // Texts raised while this object lives take its place. The inner block ends it, so later notes
    // need a place of their own.
    const ReadWarnings::Scope at(warnings, FilePlace{12, "road 5"});
    warnings.push_plain("road 5: said once");
    warnings.note("{n} kept");
    warnings.note("{n} kept");  // the same place again counts, but is named once
    // A place given with the note takes precedence over the one set by the scope.
    warnings.note("{n} kept", FilePlace{40, "road 7, lane -1"});
  }
  warnings.note("{n} kept", FilePlace{77, "road 9"});
  warnings.note("{n} kept", FilePlace{90, "road 11"});
  warnings.note("{n} kept", FilePlace{91, "road 12"});
  warnings.note("{n} nowhere");
  EXPECT_EQ(warnings.finish(),
            (std::vector<std::string>{
                "about the file (town.xodr)", "road 5: said once (town.xodr: line 12, road 5)",
                "6 kept (town.xodr: line 12, road 5; line 40, road 7, lane -1; line 77, road 9; "
                "2 more places)",
                "1 nowhere (town.xodr)"}));
  // Without the file's name the suffix holds only the places.
  ReadWarnings unnamed;
  // A place without a description gives just its line. With neither file name nor place there are
  // no brackets at all.
  unnamed.note("{n} kept", FilePlace{3, {}});
  unnamed.note("{n} nowhere");
  EXPECT_EQ(unnamed.finish(), (std::vector<std::string>{"1 kept (line 3)", "1 nowhere"}));
}

TEST(ReadWarnings, ManyDistinctTextsKeepTheirOrder) {
  ReadWarnings warnings;
  constexpr int kTexts = 100000;
  // The doubled braces leave a literal {n} in each text for finish() to fill, so 100000 different
  // texts are noted.
  for (int i = 0; i < kTexts; ++i) warnings.note(support::format("road {}: {{n}}", i));
  // Noted again after all the others, this raises the count to 2 but adds no line and keeps its
  // place at index 7.
  warnings.note("road 7: {n}");
  const auto finished = warnings.finish();
  ASSERT_EQ(finished.size(), static_cast<std::size_t>(kTexts));
  EXPECT_EQ(finished[7], "road 7: 2");
  EXPECT_EQ(finished[kTexts - 1], "road 99999: 1");
}

TEST(OpenDriveReadError, FiveDisplays) {
  // Two kinds put a fixed opening before their text. The geometry, value range and plain message
  // kinds show the inner text unchanged.
  EXPECT_EQ(OpenDriveReadError::not_open_drive("line 1: x").message(),
            "the document is not OpenDRIVE: line 1: x");
  EXPECT_EQ(OpenDriveReadError(core::GeometryError::no_horizontal_extent()).message(),
            "the curve has no extent in the horizontal plane");
  EXPECT_EQ(OpenDriveReadError(core::ValueRangeError::non_positive_speed(0)).message(),
            core::ValueRangeError::non_positive_speed(0).message());
  EXPECT_EQ(OpenDriveReadError::contradiction("two junctions are numbered junction/4").message(),
            "the document contradicts itself: two junctions are numbered junction/4");
  EXPECT_EQ(OpenDriveReadError::message("town.xodr: No such file").message(),
            "town.xodr: No such file");
}

TEST(ReadDriver, AHeaderOnlyDocumentReadsToAnEmptyMap) {
  // The root is recognised whatever the case of its letters.
  for (const char* root : {"OpenDRIVE", "opendrive", "OpenDrive"}) {
    const auto read = read_text(support::format(
        "<{}><header name=\"x\"><geoReference><![CDATA[+proj=tmerc +lat_0=1 +lon_0=2 +k=1 "
        "+x_0=0 +y_0=0]]></geoReference></header></{}>",
        root, root));
    // A fatal check, since the lines below look into the result.
    ASSERT_TRUE(read.ok()) << root << ": " << read.error().message();
    EXPECT_TRUE(read->network.roads.empty());
    EXPECT_EQ(read->network.metadata.name, "x");
    EXPECT_EQ(read->trace.format, "opendrive");
    EXPECT_TRUE(read->trace.imported);
    EXPECT_TRUE(read->trace.files.empty());
    // A read that succeeds may still warn; a test that wants none has to filter this one out.
    EXPECT_EQ(read->warnings.size(), 1u);
  }
}

TEST(ReadDriver, TheRootIsTheFirstElementOfThatNameAtAnyDepth) {
  const auto read = read_text(
      "<wrapper><other/><OpenDRIVE><header name=\"inner\"/></OpenDRIVE>"
      "<OpenDRIVE><header name=\"second\"/></OpenDRIVE></wrapper>");
  ASSERT_TRUE(read.ok()) << read.error().message();
  // The root may lie inside another element, and the second OpenDRIVE element is ignored rather
  // than merged or refused.
  EXPECT_EQ(read->network.metadata.name, "inner");
}

TEST(ReadDriver, WhatIsNotAnOpenDriveDocument) {
  const struct {
    const char* text;
    // Positions count from 1. The text that is not XML has 15 characters, so column 16 is just
    // past its end. In the mismatch, column 3 is where the name begins after the two characters
    // that open the closing tag.
    const char* account;
  } cases[] = {
      {"<OpenDRIVE>\n  <road id=\"1\"/>\n</OpenDRIVE>", "line 1: <OpenDRIVE> has no <header>"},
      {"this is not XML", "No document element found at line 1 column 16"},
      {"", "No document element found at line 1 column 1"},
      {"<map><header/></map>", "no element is named OpenDRIVE"},
      {"<OpenDRIVE>\n<header>\n</OpenDRIVE>",
       "Start-end tags mismatch at line 3 column 3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_failure(c.text), std::string("the document is not OpenDRIVE: ") + c.account)
        << c.text;
  }
}

TEST(DocumentModel, ElementsKeepTheirLinesAttributesAndJoinedText) {
  const auto root = read_opendrive_xml(
      "<OpenDRIVE>\n<header a=\"1\" b=\"x &amp; y\">\n<geoReference>one <![CDATA[two]]> "
      "three</geoReference></header>\n<road/>\n</OpenDRIVE>");
  ASSERT_TRUE(root.ok()) << root.error().text;
  const OdrElement& header = root->children[0];
  // An element keeps the line on which it starts, so geoReference, opening on the next line, has
  // 3.
  EXPECT_EQ(header.line, 2u);
  ASSERT_EQ(header.attributes.size(), 2u);
  // Entities are already decoded in the stored value.
  EXPECT_EQ(std::get<std::string>(header.attributes[1].value), "x & y");
  // The text before, inside and after the CDATA section is joined into one string, with the blanks
  // between the pieces kept.
  EXPECT_EQ(header.children[0].cdata, "one two three");
  EXPECT_EQ(header.children[0].line, 3u);
  EXPECT_EQ(children_named(*root, "road").size(), 1u);
  EXPECT_EQ(children_named(*root, "road")[0]->line, 4u);
  // An element without text holds no value at all, which differs from holding an empty text.
  EXPECT_FALSE(children_named(*root, "road")[0]->cdata.has_value());
}

}  // namespace
}  // namespace korvane::opendrive
