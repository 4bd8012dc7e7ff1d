/*
 * Tests two lookups over the links of a loaded trace: the set of ids behind refs of one kind, and
 * the target links that share an IR id with given source links. Both work on small traces built in
 * memory, and the expected lists fix the order of the results as well as their contents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trace/link_reference_sets.hpp"

using namespace korvane::trace;

namespace {

LoadedTrace trace_of(const std::vector<std::pair<std::string, std::string>>& ir_and_refs) {
  LoadedTrace trace;
  for (const auto& [ir, ref] : ir_and_refs) trace.add_link({ir, ref, LinkRel::Exact, {}});
  return trace;
}

}  // namespace

TEST(RefIdsOfKind, ByteOrderedSetsOfOneKind) {
  const LoadedTrace trace = trace_of({{"a", "edge:e2"},
                                      {"a", "edge:e10"},
                                      {"a", "edge:e1"},
                                      {"a", "edge:e2"},
                                      {"a", "lane:e1_0"},
                                      {"a", "Edge:x"},
                                      {"a", "edges:y"},
                                      {"a", "edge::J0_0"},
                                      {"a", "edge:a:b"},
                                      {"a", "edge:"},
                                      {"a", "edg"}});
  // Byte order puts e10 before e2. The repeated e2 appears once, the bare prefix gives an empty
  // id, and edge::J0_0 is left out because its id begins with a colon, while a:b stays.
  const struct {
    const char* prefix;
    std::vector<std::string_view> ids;
  } cases[] = {
      {"edge:", {"", "a:b", "e1", "e10", "e2"}},
      {"lane:", {"e1_0"}},
      {"connection:", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ref_ids_of_kind(trace.links, c.prefix), c.ids) << c.prefix;
}

TEST(LinksWithSameIr, GroupsPerSourceLinkInTargetOrder) {
  const LoadedTrace target = trace_of({{"X", "r0"}, {"X", "r1"}, {"Y", "r2"}, {"A", "r3"},
                                       {"Z", "r4"}, {"a", "r5"}, {"Y", "r6"}, {"A", "r7"}});
  const LoadedTrace source = trace_of({{"A", "s0"}, {"B", "s1"}, {"A", "s2"}});
  // The pointers refer into source.links, so source must outlive them and stay unchanged.
  std::vector<const LoadedLink*> sources;
  for (const LoadedLink& link : source.links) sources.push_back(&link);

  const auto refs = [&target](std::span<const LoadedLink* const> from) {
    std::vector<std::string> out;
    SameIrLinks cursor = links_with_same_ir(from, target);
    while (const LoadedLink* link = cursor.next()) out.push_back(link->ref);
    // Asks once more after the end: an exhausted cursor keeps returning null.
    EXPECT_EQ(cursor.next(), nullptr);
    return out;
  };
  // s0 and s2 both name A, so r3 and r7 come twice; s1 names B, which the target lacks.
  EXPECT_EQ(refs(sources), (std::vector<std::string>{"r3", "r7", "r3", "r7"}));
  EXPECT_TRUE(refs({}).empty());
  EXPECT_TRUE(refs(std::span(sources).subspan(1, 1)).empty());
}
