/*
 * Runs a whole read from text to map: it parses the document, then passes one ReadContext through
 * the stages in a fixed order, each building on what earlier ones left there. The first failing
 * stage ends the read with its error. Before each stage after parsing, Step records the stage's
 * name and checks for cancellation, so a stop takes effect between stages as well as during the
 * parse. Running out of memory becomes an error naming the step.
 */
#include "opendrive/read/read_opendrive_document.hpp"

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "opendrive/document_reader.hpp"
#include "opendrive/read/context/includes.hpp"
#include "opendrive/read/warnings/finish_read.hpp"
#include "opendrive/read/warnings/unfit_roads.hpp"
#include "opendrive/read/furniture/read_furniture.hpp"
#include "opendrive/read/georeference/georeference.hpp"
#include "opendrive/read/georeference/local_frame.hpp"
#include "opendrive/read/geometry/read_plan_views.hpp"
#include "opendrive/read/lanes/read_lane_sections.hpp"
#include "opendrive/read/links/read_links.hpp"
#include "opendrive/read/numbers/unkept_numbers.hpp"
#include "opendrive/read/structures/structures.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// The step running, which a read that runs out of memory names; between two steps the
// caller is asked whether to stop.
class Step {
 public:
  explicit Step(const ReadOptions& options) : options_(options) {}

  support::Result<void, OpenDriveReadError> next(std::string_view name) {
    // Set before the check and kept as a view, so the names passed in must outlive the Step; the
    // string literals used here do.
    name_ = name;
    if (options_.cancellation && options_.cancellation->stop_requested_now()) {
      return support::fail(OpenDriveReadError::stopped());
    }
    return {};
  }
  std::string_view name() const { return name_; }

 private:
  const ReadOptions& options_;
  // Parsing runs before the first call of next(), so its name is the initial one.
  std::string_view name_ = "parse";
};

// The document's records, the caller asked as they are made.
support::Result<std::unique_ptr<XmlDocument>, OpenDriveReadError> parse(
    std::string text, const ReadOptions& options) {
  const std::function<bool()> stop = [&] {
    return options.cancellation != nullptr && options.cancellation->stop_requested_now();
  };
  auto parsed = read_opendrive_records(std::move(text),
                                       options.cancellation ? stop : std::function<bool()>{});
  if (!parsed) {
    // A failed parse may be a stop or a faulty document, so the caller is asked again; if a stop
    // is requested by now, it is reported in place of the fault.
    if (stop()) return support::fail(OpenDriveReadError::stopped());
    return support::fail(OpenDriveReadError(std::move(parsed).error()));
  }
  return std::move(parsed).value();
}

}  // namespace

support::Result<ReadMap, OpenDriveReadError> read_opendrive_document(std::string_view text,
                                                                     const ReadOptions& options) {
  try {
    // The copy of the text is made before read_opendrive_text enters its own try block, so running
    // out of memory there is caught here.
    return read_opendrive_text(std::string(text), options);
  } catch (const std::bad_alloc&) {
    return support::fail(OpenDriveReadError::out_of_memory("parse"));
  }
}

support::Result<ReadMap, OpenDriveReadError> read_opendrive_text(std::string text,
                                                                 const ReadOptions& options) {
  // Declared outside the try block so that the handler can still read the name of the step that
  // failed.
  Step step(options);
  try {
    // Declared before the context, so the document is destroyed after it.
    KORVANE_TRY_ASSIGN(const std::unique_ptr<XmlDocument> document,
                       parse(std::move(text), options));
    KORVANE_TRY(step.next("georeference"));
    KORVANE_TRY_ASSIGN(ReadContext context, read_georeference(document->root(), options));
    KORVANE_TRY(step.next("numbers"));
    note_unread_includes(document->root(), context.warnings);
    // Needs the warnings of the context that the georeference step makes, and has to come before
    // the stages that read the numbers it hides.
    drop_unkept_numbers(*document, context.warnings);
    KORVANE_TRY(step.next("plan views"));
    KORVANE_TRY_ASSIGN(std::vector<RoadRead> roads, read_plan_views(context));
    KORVANE_TRY(step.next("lane sections"));
    KORVANE_TRY(read_lane_sections(context, std::move(roads)));
    KORVANE_TRY(step.next("unfit roads"));
    // Must come before read_links, which clears links to left-out roads and fails when no road
    // remains because of them.
    leave_out_unfit_roads(context);
    KORVANE_TRY(step.next("links and junctions"));
    KORVANE_TRY(read_links(context));
    KORVANE_TRY(step.next("furniture"));
    KORVANE_TRY(read_furniture(context));
    KORVANE_TRY(step.next("structures"));
    KORVANE_TRY(read_structures(context));
    KORVANE_TRY(step.next("local frame"));
    settle_local_frame(context);
    KORVANE_TRY(step.next("warnings"));
    KORVANE_TRY_ASSIGN(ReadMap read, finish_read(context));
    return read;
  } catch (const std::bad_alloc&) {
    return support::fail(OpenDriveReadError::out_of_memory(std::string(step.name())));
  }
}

}  // namespace korvane::opendrive
