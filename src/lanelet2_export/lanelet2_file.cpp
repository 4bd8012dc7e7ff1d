/*
 * Hands the export over as a file still to be written: write_lanelet2 only fills in the output,
 * and the map is built and streamed when the stored writer is called.
 */
#include "lanelet2_export/lanelet2_file.hpp"

#include <string>
#include <utility>
#include <vector>

#include "lanelet2_export/lanelet2_export.hpp"

namespace korvane::lanelet2_export {

support::Result<exports::ExportOutput, exports::ExportError> write_lanelet2(
    const core::Map& map, std::string path, support::Cancellation* cancellation) {
  exports::ExportOutput output;
  output.trace.format = "lanelet2";
  // Holds the map by reference and the cancellation as a plain pointer, so both must live until
  // the writer has last run.
  exports::FileWriter writer = [&map, cancellation](support::TextSink& out,
                                                    trace::ExportTrace* trace,
                                                    std::vector<std::string>&)
      -> support::Result<void, exports::ExportError> {
    auto written = write_lanelet2_osm(map, out, cancellation);
    if (!written) return support::fail(exports::ExportError(std::move(written).error()));
    if (trace != nullptr) trace->links.append(std::move(written->links));
    return {};
  };
  output.files.push_back({std::move(path), std::move(writer)});
  output.cancellation = cancellation;
  return output;
}

}  // namespace korvane::lanelet2_export
