#include "lanelet2_export/lanelet2_file.hpp"

#include "lanelet2_export/lanelet2_export.hpp"
#include "support/file_io.hpp"
#include "support/try.hpp"

namespace korvane::lanelet2_export {

support::Result<trace::ExportTrace, Lanelet2Error> write_lanelet2_file(const core::Map& map,
                                                                       const std::string& path) {
  KORVANE_TRY_ASSIGN(Lanelet2Text text, lanelet2_osm(map));
  if (auto written = support::write_whole_file(path, text.xml); !written) {
    return support::fail(Lanelet2Error::io(written.error().message(path)));
  }
  text.trace.files.push_back(path);
  return std::move(text.trace);
}

}  // namespace korvane::lanelet2_export
