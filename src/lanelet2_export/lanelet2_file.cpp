#include "lanelet2_export/lanelet2_file.hpp"

#include <utility>

#include "lanelet2_export/lanelet2_export.hpp"

namespace korvane::lanelet2_export {

support::Result<exports::ExportOutput, exports::ExportError> write_lanelet2(
    const core::Map& map, std::string path, support::Cancellation* cancellation) {
  exports::ExportOutput output =
      exports::one_file_made_when_written("lanelet2", std::move(path), [&map, cancellation] {
        return lanelet2_osm(map, cancellation);
      });
  output.cancellation = cancellation;
  return output;
}

}  // namespace korvane::lanelet2_export
