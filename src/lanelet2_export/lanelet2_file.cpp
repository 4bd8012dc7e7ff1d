#include "lanelet2_export/lanelet2_file.hpp"

#include <utility>

#include "lanelet2_export/lanelet2_export.hpp"

namespace korvane::lanelet2_export {

support::Result<exports::ExportOutput, exports::ExportError> write_lanelet2(const core::Map& map,
                                                                            std::string path) {
  return exports::one_file_made_when_written("lanelet2", std::move(path),
                                             [&map] { return lanelet2_osm(map); });
}

}  // namespace korvane::lanelet2_export
