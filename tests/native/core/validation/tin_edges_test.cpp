/*
 * Builds TinEdges from random triangles and compares it with a simple model kept in ordered sets.
 * The model walks the triangles in order and their sides in turn, and yields the distinct edges in
 * the order first met, the number of folds and whether two nodes are joined.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "core/validation/tin_edges.hpp"

using namespace korvane::core;

TEST(TinEdges, AgreesWithPlainSetsOfEdges) {
  // Random triangles over few nodes, so edges repeat both ways and some triangles name a
  // node twice; compared with ordered sets walked the same way.
  std::mt19937_64 rng(3);
  // With 3 nodes only 9 directed edges exist, so 40 triangles with 120 sides give at least 111
  // folds. A count of 0 covers the empty surface.
  for (const std::uint32_t nodes : {3u, 6u, 12u}) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{40}}) {
      Tin tin;
      tin.nodes.resize(nodes);
      for (std::size_t t = 0; t < count; ++t) {
        tin.triangles.push_back({static_cast<std::uint32_t>(rng() % nodes),
                                 static_cast<std::uint32_t>(rng() % nodes),
                                 static_cast<std::uint32_t>(rng() % nodes)});
      }
      std::set<std::pair<std::uint32_t, std::uint32_t>> directed;
      std::set<TinEdge> undirected;
      std::vector<TinEdge> list;
      std::size_t folds = 0;
      for (const TinTriangle& t : tin.triangles) {
        for (std::size_t k = 0; k < 3; ++k) {
          const std::uint32_t a = t[k];
          const std::uint32_t b = t[(k + 1) % 3];
          // A side met again in the same direction is a fold. Triangles 0 1 2 and 1 0 3 share an
          // edge in opposite directions and add none.
          if (!directed.insert({a, b}).second) ++folds;
          const TinEdge edge{std::min(a, b), std::max(a, b)};
          if (undirected.insert(edge).second) list.push_back(edge);
        }
      }
      const TinEdges edges(tin);
      EXPECT_EQ(edges.list(), list) << nodes << " " << count;
      EXPECT_EQ(edges.folds(), folds) << nodes << " " << count;
      // Asks for each pair in both orders, and for a node with itself, which is joined only if
      // some triangle names it twice.
      for (std::uint32_t a = 0; a < nodes; ++a) {
        for (std::uint32_t b = 0; b < nodes; ++b) {
          EXPECT_EQ(edges.joins(a, b), undirected.contains({std::min(a, b), std::max(a, b)}))
              << a << " " << b;
        }
      }
    }
  }
}
