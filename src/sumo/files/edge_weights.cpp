#include "sumo/files/edge_weights.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

#include "sumo/network_queries.hpp"
#include "sumo/polyline_measures.hpp"

namespace korvane::sumo {

namespace {

bool passenger_open(const SumoEdge& edge) {
  return std::any_of(edge.lanes.begin(), edge.lanes.end(), [](const SumoLane& lane) {
    return permits_class(lane.permission, "passenger");
  });
}

// The longest lane shape, 3-D; 0 without lanes, NaN lengths passed over.
double edge_length(const SumoEdge& edge) {
  double longest = 0;
  for (const SumoLane& lane : edge.lanes) {
    const double length = length_3d(lane.shape);
    if (length > longest) longest = length;
  }
  return longest;
}

// The strongly connected groups of the movement graph, numbered in the order Tarjan's search
// closes them (each edge visited once, from the lowest index up, its movements in ascending
// order), so the same network always gives the same numbers.
struct Components {
  std::vector<std::uint64_t> of;  // edge -> component
  std::uint64_t count = 0;
};

Components strong_components(const std::vector<std::vector<std::uint64_t>>& next) {
  const std::size_t n = next.size();
  constexpr std::uint64_t kUnseen = std::numeric_limits<std::uint64_t>::max();
  Components out{std::vector<std::uint64_t>(n, kUnseen), 0};
  std::vector<std::uint64_t> order(n, kUnseen), low(n, 0);
  std::vector<bool> on_stack(n, false);
  std::vector<std::uint64_t> stack;
  std::vector<std::pair<std::uint64_t, std::size_t>> walk;  // (edge, next movement to try)
  std::uint64_t counter = 0;
  for (std::uint64_t root = 0; root < n; ++root) {
    if (order[root] != kUnseen) continue;
    walk.emplace_back(root, 0);
    order[root] = low[root] = counter++;
    stack.push_back(root);
    on_stack[root] = true;
    while (!walk.empty()) {
      auto& [v, i] = walk.back();
      if (i < next[v].size()) {
        const std::uint64_t w = next[v][i++];
        if (order[w] == kUnseen) {
          order[w] = low[w] = counter++;
          stack.push_back(w);
          on_stack[w] = true;
          walk.emplace_back(w, 0);
        } else if (on_stack[w]) {
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      const std::uint64_t done = v;
      walk.pop_back();
      if (!walk.empty()) low[walk.back().first] = std::min(low[walk.back().first], low[done]);
      if (low[done] != order[done]) continue;
      std::uint64_t w = 0;
      do {
        w = stack.back();
        stack.pop_back();
        on_stack[w] = false;
        out.of[w] = out.count;
      } while (w != done);
      ++out.count;
    }
  }
  return out;
}

// The components reached from `start` along `links` (start included).
std::vector<bool> reach(const std::vector<std::vector<std::uint64_t>>& links, std::uint64_t start) {
  std::vector<bool> seen(links.size(), false);
  std::vector<std::uint64_t> todo{start};
  seen[start] = true;
  while (!todo.empty()) {
    const std::uint64_t c = todo.back();
    todo.pop_back();
    for (const std::uint64_t d : links[c]) {
      if (!seen[d]) {
        seen[d] = true;
        todo.push_back(d);
      }
    }
  }
  return seen;
}


}  // namespace

std::vector<WeightFlags> weight_flags(const SumoNetwork& network) {
  const std::size_t n = network.edges.size();
  std::vector<WeightFlags> flags(n);
  std::vector<bool> open(n);
  for (std::uint64_t e = 0; e < n; ++e) open[e] = passenger_open(network.edges[e]);
  std::vector<std::vector<std::uint64_t>> next(n);
  std::vector<bool> entered(n, false), left(n, false);
  // Only the connections: consecutive parts of one road the network does not connect have no
  // SUMO connection either (the connection file deletes netconvert's guesses there).
  std::set<std::pair<std::uint64_t, std::uint64_t>> pairs;
  for (const auto& pair : passenger_edge_pairs(network)) pairs.insert(pair);
  for (const auto& [a, b] : pairs) {
    if (a == b) continue;
    next[a].push_back(b);
    left[a] = true;
    entered[b] = true;
  }
  // Edges that take part in a movement; on a map of separate roads, every open edge.
  const bool any_movement = std::any_of(left.begin(), left.end(), [](bool x) { return x; });
  const auto counts = [&](std::uint64_t e) { return open[e] && (!any_movement || left[e] || entered[e]); };

  const Components components = strong_components(next);
  const std::uint64_t count = components.count;
  std::vector<std::set<std::uint64_t>> forward_set(count), backward_set(count);
  std::vector<std::uint64_t> first_edge(count, n);
  std::vector<bool> candidate(count, false);
  for (std::uint64_t e = 0; e < n; ++e) {
    const std::uint64_t c = components.of[e];
    candidate[c] = candidate[c] || counts(e);
    first_edge[c] = std::min(first_edge[c], e);
    for (const std::uint64_t f : next[e]) {
      const std::uint64_t d = components.of[f];
      if (d == c) continue;
      forward_set[c].insert(d);
      backward_set[d].insert(c);
    }
  }
  std::vector<std::vector<std::uint64_t>> forward(count), backward(count);
  for (std::uint64_t c = 0; c < count; ++c) {
    forward[c].assign(forward_set[c].begin(), forward_set[c].end());
    backward[c].assign(backward_set[c].begin(), backward_set[c].end());
  }
  std::vector<double> lengths(n, 0);
  for (std::uint64_t e = 0; e < n; ++e) {
    if (counts(e)) lengths[e] = edge_length(network.edges[e]);
  }

  // Where the trips through a hub start and end: every edge from which it can be reached, and
  // every edge it reaches. An edge that runs only into a dead end reaches no hub and starts
  // none; an edge that only comes out of one is reached by none and ends none.
  struct Trips {
    std::vector<bool> sources, sinks;
    double mass = 0;
  };
  const auto trips_through = [&](std::uint64_t hub) {
    const std::vector<bool> up = reach(backward, hub);
    const std::vector<bool> down = reach(forward, hub);
    Trips out{std::vector<bool>(n, false), std::vector<bool>(n, false), 0};
    const auto pick = [&](const std::vector<bool>& reached, std::vector<bool>& chosen) {
      double all = 0;
      for (std::uint64_t e = 0; e < n; ++e) {
        chosen[e] = counts(e) && reached[components.of[e]];
        if (chosen[e]) all += lengths[e];
      }
      return all;
    };
    const double from = pick(up, out.sources);
    const double to = pick(down, out.sinks);
    out.mass = from * to;
    return out;
  };

  // The hub: the strongly connected group through which the greatest mass of trips runs (the
  // length they can start on times the length they can end on); on a tie the longer group
  // (the most room for intermediate points), then the one holding the lowest edge. Every trip
  // from its sources to its sinks, through any of its own edges as an intermediate point, can
  // be driven.
  std::vector<std::uint64_t> candidates;
  for (std::uint64_t c = 0; c < count; ++c) {
    if (candidate[c]) candidates.push_back(c);
  }
  std::sort(candidates.begin(), candidates.end(),
            [&](std::uint64_t a, std::uint64_t b) { return first_edge[a] < first_edge[b]; });
  std::vector<double> own(count, 0);
  for (std::uint64_t e = 0; e < n; ++e) own[components.of[e]] += lengths[e];
  std::optional<std::uint64_t> hub;
  Trips best;
  for (const std::uint64_t c : candidates) {
    Trips trips = trips_through(c);
    const bool better = !hub || trips.mass > best.mass ||
                        (trips.mass == best.mass && own[c] > own[*hub]);
    if (!better) continue;
    hub = c;
    best = std::move(trips);
  }
  if (!hub) return flags;
  for (std::uint64_t e = 0; e < n; ++e) {
    flags[e] = WeightFlags{best.sources[e], best.sinks[e], counts(e) && components.of[e] == *hub};
  }
  return flags;
}

FileText write_edge_weights(const std::vector<SumoEdge>& edges,
                            const std::vector<WeightFlags>& flags, std::string_view interval_id,
                            const std::function<bool(const WeightFlags&)>& weighted) {
  SumoXmlWriter xml = sumo_xml_head("edgedata", "");
  xml.start("interval");
  xml.attribute("id", interval_id);
  xml.attribute("begin", "0");
  xml.attribute("end", "1");
  const std::size_t count = std::min(edges.size(), flags.size());
  for (std::size_t e = 0; e < count; ++e) {
    const bool on = weighted(flags[e]);
    for (const EdgePiece& piece : edges[e].pieces) {
      const double value = !on ? 0.0 : std::isnan(piece.length) || piece.length < 0.001
                                           ? 0.001
                                           : piece.length;
      xml.start("edge");
      xml.attribute("id", piece.id);
      xml.real("value", value);
      xml.end();
    }
  }
  xml.end_container();
  return xml_into_buffer(std::move(xml));
}

}  // namespace korvane::sumo
