#include "trace/geometry_digest.hpp"

#include <cstddef>
#include <string>
#include <utility>


#include "support/sha256.hpp"
#include "support/threads.hpp"
#include "support/text_sink.hpp"
#include "trace/canonical_text.hpp"

namespace korvane::trace {

using support::Sha256Sink;

namespace {

// Elements a run formats at a time: a road's text runs to kilobytes, and a few runs per thread
// are in hand at once.
constexpr std::size_t kRunElements = 32;

// Each element's canonical text and a line feed, in list order: formatted on several threads
// a run at a time and hashed in order.
template <class List>
void feed_all(Sha256Sink& sink, const List& elements) {
  support::runs_in_order<std::string>(
      elements.size(), kRunElements,
      [&](std::size_t begin, std::size_t end) {
        support::StringSink run;
        for (std::size_t k = begin; k < end; ++k) {
          append_canonical(run, elements[k]);
          run.append('\n');
        }
        return run.take();
      },
      [&](const std::string& text) {
        sink.append(text);
        return true;
      });
}

}  // namespace

std::string geometry_digest(const core::Map& map) {
  // Bound by name so that a list added to the map stops the build until it is fed here.
  const auto& [roads, lanes, junctions, connections, objects, rules, buildings, building_parts,
               sites, tin_surfaces, tin_breaklines, land_covers, structures, grade_separations,
               interchanges, metadata] = map;
  Sha256Sink sink;
  append_canonical(sink, metadata);
  sink.append('\n');
  feed_all(sink, roads);
  feed_all(sink, lanes);
  feed_all(sink, junctions);
  feed_all(sink, connections);
  feed_all(sink, objects);
  feed_all(sink, rules);
  feed_all(sink, buildings);
  feed_all(sink, building_parts);
  feed_all(sink, sites);
  feed_all(sink, tin_surfaces);
  feed_all(sink, tin_breaklines);
  feed_all(sink, land_covers);
  feed_all(sink, structures);
  feed_all(sink, grade_separations);
  feed_all(sink, interchanges);
  return support::sha256_text(sink.finish());
}

}  // namespace korvane::trace
