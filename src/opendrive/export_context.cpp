#include "opendrive/export_context.hpp"

#include <iterator>
#include <utility>
#include <vector>

#include "core/map/queries.hpp"
#include "support/fault.hpp"

namespace korvane::opendrive {

namespace {

class Borrow {
 public:
  explicit Borrow(bool& flag) : flag_(flag) {
    KORVANE_ASSERT(!flag_, "the OpenDRIVE trace links are already taken");
    flag_ = true;
  }
  ~Borrow() { flag_ = false; }
  Borrow(const Borrow&) = delete;
  Borrow& operator=(const Borrow&) = delete;

 private:
  bool& flag_;
};

}  // namespace

std::span<const core::CurveSample> ProjectionSamples::of(const core::Map& map,
                                                        const core::Road& road) {
  if (road_ != road.id) {
    auto samples = core::road_samples(map, road.id);
    samples_ = samples ? std::move(samples).value() : std::vector<core::CurveSample>{};
    road_ = road.id;
  }
  return samples_;
}

const FileStations& RoadStations::of(const core::Road& road) {
  if (road_ != road.id) {
    stations_ = FileStations::of(road);
    road_ = road.id;
  }
  return stations_;
}

TraceLinks::TraceLinks(bool kept) : kept_(kept) {}

TraceLinks::Chunk& TraceLinks::chunk_with_room() {
  // The first chunk grows as links come (a run of a few roads holds a few hundred, and joins
  // the export's list); the next ones are made whole.
  if (chunks_.empty()) {
    chunks_.emplace_back();
  } else if (chunks_.back().size() == kChunkLinks) {
    chunks_.emplace_back().reserve(kChunkLinks);
  }
  return chunks_.back();
}

void TraceLinks::push(core::FeatureRef ir, std::string ref, trace::LinkRel rel,
                      std::optional<std::string> role) {
  const Borrow borrow(borrowed_);
  if (!kept_) return;
  chunk_with_room().push_back(
      trace::TraceLink{std::move(ir), std::move(ref), rel, std::move(role)});
  ++count_;
}

trace::ExportTrace TraceLinks::take() {
  const Borrow borrow(borrowed_);
  trace::ExportTrace out;
  out.format = "opendrive";
  out.links.reserve(count_);
  for (Chunk& chunk : chunks_) {
    out.links.insert(out.links.end(), std::make_move_iterator(chunk.begin()),
                     std::make_move_iterator(chunk.end()));
    Chunk().swap(chunk);
  }
  chunks_.clear();
  count_ = 0;
  return out;
}

void TraceLinks::append(TraceLinks&& more) {
  const Borrow borrow(borrowed_);
  for (Chunk& chunk : more.chunks_) {
    // A run's few links join the last chunk while they fit, so that chunks stay full.
    if (!chunks_.empty() && chunks_.back().size() + chunk.size() <= kChunkLinks) {
      chunks_.back().insert(chunks_.back().end(), std::make_move_iterator(chunk.begin()),
                            std::make_move_iterator(chunk.end()));
    } else if (!chunk.empty()) {
      chunks_.push_back(std::move(chunk));
    }
  }
  count_ += more.count_;
  more.chunks_.clear();
  more.count_ = 0;
}

ExportContext ExportContext::on_another_thread() const {
  return ExportContext{map,         options,         ids,
                       controllers, buildings_by_road, connections,
                       objects_by_road, TraceLinks(trace.kept())};
}

void push_object_link(ExportContext& context, const core::ObjectId& object, std::string ref) {
  context.trace.push(object, std::move(ref), trace::LinkRel::Exact);
}

void push_link_with_role(ExportContext& context, core::FeatureRef ir, std::string ref,
                         trace::LinkRel rel, std::string_view role) {
  context.trace.push(std::move(ir), std::move(ref), rel, std::string(role));
}

void push_controller_link(ExportContext& context, const core::ObjectId& light, std::string ref) {
  context.trace.push(light, std::move(ref), trace::LinkRel::Merged, std::string("controller"));
}

void push_collapsed_connection_link(ExportContext& context, const core::ConnectionId& connection,
                                    std::string ref, std::string_view role) {
  context.trace.push(connection, std::move(ref), trace::LinkRel::Collapsed, std::string(role));
}

}  // namespace korvane::opendrive
