#include "trace/geometry_digest.hpp"

#include <cstddef>
#include <mutex>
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

// Elements a run formats at a time. Two runs per thread are in hand at once, beside the export
// that asked: the text of an element with lines runs to kilobytes (every point of them), so
// those go a few at a time; the others' texts are a few hundred bytes, and in runs as short
// they would cost more in handing over than in formatting.
constexpr std::size_t kRunWithLines = 8;
constexpr std::size_t kRunElements = 64;

// Strings whose storage serves the next runs: a run's text is dropped once hashed, and its
// room saves the next run growing a string of its own.
class SpareTexts {
 public:
  std::string get() {
    const std::lock_guard lock(mutex_);
    if (spare_.empty()) return {};
    std::string text = std::move(spare_.back());
    spare_.pop_back();
    return text;
  }
  void put(std::string text) {
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(text));
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> spare_;
};

// Each element's canonical text and a line feed, in list order: formatted on several threads
// a run at a time and hashed in order.
template <class List>
void feed_all(Sha256Sink& sink, SpareTexts& spare, const List& elements,
              std::size_t run_elements = kRunElements) {
  support::runs_in_order<std::string>(
      elements.size(), run_elements,
      [&](std::size_t begin, std::size_t end) {
        support::StringSink run(spare.get());
        for (std::size_t k = begin; k < end; ++k) {
          append_canonical(run, elements[k]);
          run.append('\n');
        }
        return run.take();
      },
      [&](std::string& text) {
        sink.append(text);
        spare.put(std::move(text));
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
  SpareTexts spare;
  append_canonical(sink, metadata);
  sink.append('\n');
  feed_all(sink, spare, roads, kRunWithLines);
  feed_all(sink, spare, lanes, kRunWithLines);
  feed_all(sink, spare, junctions);
  feed_all(sink, spare, connections);
  feed_all(sink, spare, objects);
  feed_all(sink, spare, rules);
  feed_all(sink, spare, buildings, kRunWithLines);
  feed_all(sink, spare, building_parts, kRunWithLines);
  feed_all(sink, spare, sites);
  feed_all(sink, spare, tin_surfaces, kRunWithLines);
  feed_all(sink, spare, tin_breaklines, kRunWithLines);
  feed_all(sink, spare, land_covers, kRunWithLines);
  feed_all(sink, spare, structures, kRunWithLines);
  feed_all(sink, spare, grade_separations);
  feed_all(sink, spare, interchanges);
  return support::sha256_text(sink.finish());
}

}  // namespace korvane::trace
