#include "opendrive/read/warnings/finish_read.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/validation/number_checks.hpp"
#include "core/validation/validate_map.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

namespace {

using I = core::ValidationIssue;

// The warning each kind of fit the file is held to adds, once per place.
std::string_view held_text(const I& issue) {
  if (issue.is<I::EndpointGap>()) {
    return "{n} {road link does|road links do} not meet, or {is|are} not linked back, in the file, "
           "and {is|are} read as {it stands|they stand}";
  }
  if (issue.is<I::ConnectionGap>()) {
    return "{n} {movement joins|movements join} lanes that lie apart in the file, and {is|are} "
           "read as {it stands|they stand}";
  }
  if (issue.is<I::Discontinuity>()) {
    return "{n} {line breaks|lines break} off in the file, and {is|are} read as {it stands|they "
           "stand}";
  }
  if (issue.is<I::ExcessiveBanking>()) {
    return "{n} {road is|roads are} banked beyond 45 degrees in the file, and {is|are} read as "
           "{it stands|they stand}";
  }
  return "{n} {bridge or tunnel does not fit its road|bridges or tunnels do not fit their roads} "
         "in the file, and {is|are} read as {it stands|they stand}";
}

}  // namespace

support::Result<ReadMap, OpenDriveReadError> finish_read(ReadContext& context) {
  // Numbers the file's own are read to, but which its geometry makes too large (a steep cubic
  // over a long road), refuse the read as a number of the file would.
  std::vector<I> unheld;
  core::check_map_numbers(context.map, unheld);
  if (!unheld.empty()) return support::fail(OpenDriveReadError::message(unheld.front().message()));
  // The map is validated as every map is: what a read map is held to the file's fit in
  // becomes warnings; anything else refuses the read, which never returns a map that cannot
  // be used.
  const std::vector<I> issues =
      core::validate_map(context.map, core::ValidationOptions{}, context.options.cancellation);
  if (context.options.cancellation && context.options.cancellation->stop_requested_now()) {
    return support::fail(OpenDriveReadError::stopped());
  }
  for (const I& issue : issues) {
    if (core::held_to_file(issue)) continue;
    return support::fail(OpenDriveReadError::message(support::format(
        "the file reads into a map that fails validation: {}", issue.message())));
  }
  for (const I& issue : issues) {
    context.warnings.note_str(held_text(issue), FilePlace{0, issue.message()});
  }
  ReadMap read;
  read.warnings = context.warnings.finish();
  read.network = std::move(context.map);
  read.trace = std::move(context.trace);
  return read;
}

}  // namespace korvane::opendrive
