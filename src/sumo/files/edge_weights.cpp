#include "sumo/files/edge_weights.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

#include "sumo/network_queries.hpp"

namespace korvane::sumo {

namespace {

bool passenger_open(const SumoEdge& edge) {
  return std::any_of(edge.lanes.begin(), edge.lanes.end(), [](const SumoLane& lane) {
    return permits_class(lane.permission, "passenger");
  });
}

// The written pieces in network order and the passenger movements between them: from each
// piece of a passenger-open edge to the next (netconvert joins them at the nodes the cuts
// make), and for every connection whose two lanes admit "passenger", from the last piece of
// its from edge to the first piece of its to edge.
struct PieceGraph {
  std::vector<std::uint64_t> edge_of;  // piece -> edge
  std::vector<double> length;          // piece -> its length, as written
  std::vector<std::vector<std::uint64_t>> next, back;
};

PieceGraph piece_graph(const SumoNetwork& network) {
  const std::size_t n = network.edges.size();
  PieceGraph graph;
  std::vector<std::uint64_t> first(n), last(n);
  std::vector<bool> has_pieces(n, false);
  for (std::uint64_t e = 0; e < n; ++e) {
    first[e] = graph.edge_of.size();
    for (const EdgePiece& piece : network.edges[e].pieces) {
      graph.edge_of.push_back(e);
      graph.length.push_back(std::isnan(piece.length) ? 0.0 : piece.length);
    }
    has_pieces[e] = graph.edge_of.size() > first[e];
    last[e] = graph.edge_of.size() - (has_pieces[e] ? 1 : 0);
  }
  const std::size_t count = graph.edge_of.size();
  std::set<std::pair<std::uint64_t, std::uint64_t>> arcs;
  for (std::uint64_t e = 0; e < n; ++e) {
    if (!has_pieces[e] || !passenger_open(network.edges[e])) continue;
    for (std::uint64_t p = first[e]; p < last[e]; ++p) arcs.emplace(p, p + 1);
  }
  // Only the connections: consecutive parts of one road the network does not connect have no
  // SUMO connection either (the connection file deletes netconvert's guesses there).
  for (const auto& [a, b] : passenger_edge_pairs(network)) {
    if (a == b || !has_pieces[a] || !has_pieces[b]) continue;
    arcs.emplace(last[a], first[b]);
  }
  graph.next.resize(count);
  graph.back.resize(count);
  for (const auto& [a, b] : arcs) {
    graph.next[a].push_back(b);
    graph.back[b].push_back(a);
  }
  return graph;
}

// The strongly connected group of every piece, numbered as Tarjan's search closes them (from
// the lowest piece up, movements in ascending order), so the same network gives the same
// numbers.
std::vector<std::uint64_t> strong_components(const std::vector<std::vector<std::uint64_t>>& next) {
  const std::size_t n = next.size();
  constexpr std::uint64_t kUnseen = std::numeric_limits<std::uint64_t>::max();
  std::vector<std::uint64_t> of(n, kUnseen);
  std::uint64_t count = 0;
  std::vector<std::uint64_t> order(n, kUnseen), low(n, 0);
  std::vector<bool> on_stack(n, false);
  std::vector<std::uint64_t> stack;
  std::vector<std::pair<std::uint64_t, std::size_t>> walk;  // (piece, next movement to try)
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
        of[w] = count;
      } while (w != done);
      ++count;
    }
  }
  return of;
}

// The pieces reached from `starts` along `links` (the starts included).
std::vector<bool> reach(const std::vector<std::vector<std::uint64_t>>& links,
                        const std::vector<std::uint64_t>& starts) {
  std::vector<bool> seen(links.size(), false);
  std::vector<std::uint64_t> todo;
  for (const std::uint64_t s : starts) {
    if (!seen[s]) todo.push_back(s);
    seen[s] = true;
  }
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

std::uint64_t find_root(std::vector<std::uint64_t>& parent, std::uint64_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

// The largest connected group of pieces that take part in a movement (movements taken both
// ways), by the length of those pieces; on a tie the group holding the lowest piece. Empty
// where no piece takes part in one.
std::vector<bool> main_group(const PieceGraph& graph) {
  const std::size_t n = graph.next.size();
  std::vector<std::uint64_t> parent(n);
  for (std::uint64_t p = 0; p < n; ++p) parent[p] = p;
  for (std::uint64_t a = 0; a < n; ++a) {
    for (const std::uint64_t b : graph.next[a]) {
      const std::uint64_t ra = find_root(parent, a), rb = find_root(parent, b);
      parent[std::max(ra, rb)] = std::min(ra, rb);
    }
  }
  const auto moves = [&](std::uint64_t p) { return !graph.next[p].empty() || !graph.back[p].empty(); };
  std::vector<double> total(n, 0);
  for (std::uint64_t p = 0; p < n; ++p) {
    if (moves(p)) total[find_root(parent, p)] += graph.length[p];
  }
  std::optional<std::uint64_t> best;
  for (std::uint64_t p = 0; p < n; ++p) {
    if (!moves(p)) continue;
    const std::uint64_t root = find_root(parent, p);
    if (!best || total[root] > total[*best]) best = root;
  }
  std::vector<bool> in(n, false);
  for (std::uint64_t p = 0; best && p < n; ++p) in[p] = moves(p) && find_root(parent, p) == *best;
  return in;
}

// The intermediate points: a strongly connected group that every start reaches and that
// reaches every end. Any piece with a movement in and out (a middle) lies in it, since it
// starts a trip (so reaches the group) and ends one (so is reached by it): the group, if
// there is one, is the group of the middles. Without middles there is none (trips run from
// where they start straight to where they end).
std::vector<bool> via_group(const PieceGraph& graph, const std::vector<bool>& src,
                            const std::vector<bool>& dst) {
  const std::size_t n = graph.next.size();
  std::vector<bool> via(n, false);
  std::vector<std::uint64_t> middles;
  for (std::uint64_t p = 0; p < n; ++p) {
    if (src[p] && dst[p]) middles.push_back(p);
  }
  if (middles.empty()) return via;
  const std::vector<std::uint64_t> component = strong_components(graph.next);
  const std::uint64_t hub = component[middles.front()];
  if (std::any_of(middles.begin(), middles.end(),
                  [&](std::uint64_t p) { return component[p] != hub; })) {
    return via;
  }
  std::vector<std::uint64_t> own;
  for (std::uint64_t p = 0; p < n; ++p) {
    if (component[p] == hub) own.push_back(p);
  }
  const std::vector<bool> reaching = reach(graph.back, own);
  const std::vector<bool> reached = reach(graph.next, own);
  for (std::uint64_t p = 0; p < n; ++p) {
    if ((src[p] && !reaching[p]) || (dst[p] && !reached[p])) return via;
  }
  for (const std::uint64_t p : own) via[p] = true;
  return via;
}

}  // namespace

std::vector<WeightFlags> weight_flags(const SumoNetwork& network) {
  const PieceGraph graph = piece_graph(network);
  const std::size_t n = graph.edge_of.size();
  std::vector<WeightFlags> flags(n);
  const std::vector<bool> in = main_group(graph);
  if (std::none_of(in.begin(), in.end(), [](bool x) { return x; })) {
    // A map of separate roads, none cut into pieces: the longest passenger-open one carries
    // trips of its own (on a tie the first).
    std::optional<std::uint64_t> longest;
    for (std::uint64_t p = 0; p < n; ++p) {
      if (!passenger_open(network.edges[graph.edge_of[p]])) continue;
      if (!longest || graph.length[p] > graph.length[*longest]) longest = p;
    }
    if (longest) flags[*longest] = WeightFlags{true, true, true};
    return flags;
  }
  std::vector<bool> src(n, false), dst(n, false);
  for (std::uint64_t p = 0; p < n; ++p) {
    src[p] = in[p] && !graph.next[p].empty();
    dst[p] = in[p] && !graph.back[p].empty();
  }
  const std::vector<bool> via = via_group(graph, src, dst);
  for (std::uint64_t p = 0; p < n; ++p) flags[p] = WeightFlags{src[p], dst[p], via[p]};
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
  std::size_t at = 0;
  for (const SumoEdge& edge : edges) {
    for (const EdgePiece& piece : edge.pieces) {
      const bool on = at < flags.size() && weighted(flags[at]);
      ++at;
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
