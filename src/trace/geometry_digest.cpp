#include "trace/geometry_digest.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>


#include "support/sha256.hpp"
#include "support/threads.hpp"
#include "support/text_sink.hpp"
#include "trace/canonical_text.hpp"

namespace korvane::trace {

using support::Sha256Sink;

namespace {

// Elements a run formats at a time, and runs per thread in hand at once: the text held stays
// a few runs per thread, however long the list.
constexpr std::size_t kRunElements = 256;
constexpr std::size_t kRunsPerThread = 4;

// Each element's canonical text and a line feed, in list order: formatted on several threads
// a run at a time and hashed in order.
template <class List>
void feed_all(Sha256Sink& sink, const List& elements) {
  const std::size_t count = elements.size();
  const std::size_t runs = (count + kRunElements - 1) / kRunElements;
  const std::size_t batch = kRunsPerThread * support::thread_count();
  std::vector<std::string> texts;
  for (std::size_t first = 0; first < runs; first += batch) {
    texts.assign(std::min(batch, runs - first), std::string());
    support::run_parallel(texts.size(), [&](std::size_t i) {
      const std::size_t begin = (first + i) * kRunElements;
      const std::size_t end = std::min(count, begin + kRunElements);
      support::StringSink run;
      for (std::size_t k = begin; k < end; ++k) {
        append_canonical(run, elements[k]);
        run.append('\n');
      }
      texts[i] = std::move(run.text);
    });
    for (const std::string& text : texts) sink.append(text);
  }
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
