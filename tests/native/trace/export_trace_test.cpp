/*
 * Shows that a trace keeps its links just as they were added, and which word stands for each
 * relation.
 */
#include <gtest/gtest.h>

#include "trace/export_trace.hpp"

using namespace korvane;

TEST(ExportTrace, LinksAppendInCallOrder) {
  trace::ExportTrace t;
  t.format = "opendrive";
  t.link(core::RoadId("road/a"), "1", trace::LinkRel::Exact);
  t.link(core::RoadId("road/a"), "1", trace::LinkRel::Part, "lane");
  // Both links join road/a to 1, so a count of two proves that a repeated pair is neither merged
  // nor replaced.
  ASSERT_EQ(t.links.size(), 2u);
  EXPECT_EQ(t.links[0].rel, trace::LinkRel::Exact);
  EXPECT_FALSE(t.links[0].role);
  EXPECT_EQ(t.links[1].role, "lane");
  EXPECT_EQ(t.links[1].ir.text(), "road/a");
  EXPECT_EQ(t.format, "opendrive");
  EXPECT_TRUE(t.files.empty());
}

TEST(ExportTrace, RelationWords) {
  EXPECT_EQ(trace::link_rel_word(trace::LinkRel::Exact), "exact");
  EXPECT_EQ(trace::link_rel_word(trace::LinkRel::Part), "part");
  EXPECT_EQ(trace::link_rel_word(trace::LinkRel::Merged), "merged");
  EXPECT_EQ(trace::link_rel_word(trace::LinkRel::Collapsed), "collapsed");
}
