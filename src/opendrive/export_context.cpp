/*
 * Collects the trace links of an export and keeps the samples of the road last asked for. Pushing,
 * taking and appending links each hold a Borrow on the list's flag while they work, so a nested
 * call on the same list asserts. The push functions at the end fix the relation or role they
 * record. A context for another thread shares the lookup tables but has its own links, which
 * append() can join to another list.
 */
#include "opendrive/export_context.hpp"

#include <utility>
#include <vector>

#include "core/map/queries.hpp"
#include "support/fault.hpp"

namespace korvane::opendrive {

namespace {

// The flag is a plain bool, so this catches re-entry on one list but is no lock: threads must not
// share a TraceLinks.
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
  // Only the id is compared, so one instance must serve a single, unchanging map. The id is stored
  // after a failure too, so the same road is not sampled again. The span returned holds until
  // another road is asked for.
  if (road_ != road.id) {
    auto samples = core::road_samples(map, road.id);
    samples_ = samples ? std::move(samples).value() : std::vector<core::CurveSample>{};
    road_ = road.id;
  }
  return samples_;
}

TraceLinks::TraceLinks(bool kept) : kept_(kept) {}

void TraceLinks::push(core::FeatureRef ir, std::string_view ref, trace::LinkRel rel,
                      std::optional<std::string_view> role) {
  const Borrow borrow(borrowed_);
  if (kept_) links_.add(std::move(ir), ref, rel, role);
}

trace::ExportTrace TraceLinks::take() {
  const Borrow borrow(borrowed_);
  trace::ExportTrace out;
  out.format = "opendrive";
  out.links = std::exchange(links_, trace::LinkList());
  return out;
}

void TraceLinks::append(TraceLinks&& more) {
  const Borrow borrow(borrowed_);
  links_.append(std::move(more.links_));
}

ExportContext ExportContext::on_another_thread() const {
  // The references bind to the same tables, which must outlive both contexts.
  return ExportContext{map,         options,         ids,
                       controllers, buildings_by_road, connections,
                       links,       objects_by_road, unwritten_junctions,
                       TraceLinks(trace.kept())};
}

void push_object_link(ExportContext& context, const core::ObjectId& object,
                      std::string_view ref) {
  context.trace.push(object, ref, trace::LinkRel::Exact);
}

void push_link_with_role(ExportContext& context, core::FeatureRef ir, std::string_view ref,
                         trace::LinkRel rel, std::string_view role) {
  context.trace.push(std::move(ir), ref, rel, role);
}

void push_controller_link(ExportContext& context, const core::ObjectId& light,
                          std::string_view ref) {
  context.trace.push(light, ref, trace::LinkRel::Merged, "controller");
}

void push_collapsed_connection_link(ExportContext& context, const core::ConnectionId& connection,
                                    std::string_view ref, std::string_view role) {
  context.trace.push(connection, ref, trace::LinkRel::Collapsed, role);
}

}  // namespace korvane::opendrive
