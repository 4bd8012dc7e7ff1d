#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "trace/link_list.hpp"

using namespace korvane;
using trace::LinkList;
using trace::LinkRel;

namespace {

struct Link {
  core::FeatureRef ir;
  std::string ref;
  LinkRel rel;
  std::optional<std::string> role;
};

void expect_links(const LinkList& list, const std::vector<Link>& expected) {
  ASSERT_EQ(list.size(), expected.size());
  std::size_t i = 0;
  for (const trace::TraceLink link : list) {
    const Link& want = expected[i];
    ASSERT_EQ(link, list[i]) << i;
    ASSERT_EQ(link.ir, want.ir) << i;
    ASSERT_EQ(link.ref, want.ref) << i;
    ASSERT_EQ(link.rel, want.rel) << i;
    ASSERT_EQ(link.role, want.role) << i;
    ++i;
  }
  EXPECT_EQ(i, expected.size());
}

// The i-th link of a long list: refs of every length up to past the short-text size, roles
// absent, empty and not.
Link numbered(std::size_t i) {
  std::optional<std::string> role;
  if (i % 3 == 1) role = "";
  if (i % 3 == 2) role = "role" + std::to_string(i);
  return {core::LaneId("lane/" + std::to_string(i % 7)),
          std::string(i % 23, 'x') + ":" + std::to_string(i), static_cast<LinkRel>(i % 4), role};
}

void add(LinkList& list, const Link& link) { list.add(link.ir, link.ref, link.rel, link.role); }

TEST(LinkList, KeepsEachLinkAsAdded) {
  const std::vector<Link> cases = {
      {core::RoadId("road/a"), "edge:a", LinkRel::Exact, std::nullopt},
      {core::RoadId("road/a"), "edge:a", LinkRel::Exact, ""},
      {core::RoadId("road/a"), "", LinkRel::Part, std::nullopt},
      {core::RoadId("road/a"), "", LinkRel::Part, ""},
      {core::ConnectionId("connection/a_long_junction_name/12/-3"),
       "connection:a_long_edge_name_0_to_another_long_edge_name_1", LinkRel::Collapsed,
       "a role longer than fifteen characters"},
      {core::RuleIndex{7}, "tls:j", LinkRel::Merged, "controller"},
  };
  LinkList list;
  EXPECT_TRUE(list.empty());
  for (const Link& link : cases) add(list, link);
  expect_links(list, cases);
  EXPECT_EQ(list.front().ref, "edge:a");
  EXPECT_EQ(list.back().role, "controller");

  // An empty role is not an absent one, in the list's equality as in its links.
  LinkList absent;
  LinkList empty;
  add(absent, cases[0]);
  add(empty, cases[1]);
  EXPECT_FALSE(absent == empty);
  EXPECT_TRUE(absent == absent);

  // Moved from or cleared, a list is empty and takes links afresh.
  LinkList moved = std::move(list);
  expect_links(moved, cases);
  expect_links(list, {});
  add(list, cases[4]);
  expect_links(list, {cases[4]});
  list.clear();
  expect_links(list, {});
}

// Runs appended onto a list whose pages are all full (taken as they are) and onto one whose
// last page has room (copied link by link) come out whole, in order, the runs left empty.
TEST(LinkList, AppendedRunsKeepTheirOrderAcrossPages) {
  constexpr std::size_t kPage = LinkList::kPageLinks;
  std::vector<Link> expected;
  LinkList whole;
  LinkList list;
  auto push = [&](LinkList& to) {
    const Link link = numbered(expected.size());
    add(to, link);
    add(whole, link);
    expected.push_back(link);
  };
  for (const std::size_t run : {kPage + 2, std::size_t{3}, kPage - 8, 2 * kPage + 1,
                                std::size_t{0}, std::size_t{1}}) {
    LinkList more;
    for (std::size_t i = 0; i < run; ++i) push(more);
    list.append(std::move(more));
    EXPECT_TRUE(more.empty());
    push(list);
  }
  expect_links(list, expected);
  EXPECT_TRUE(list == whole);
}

}  // namespace
