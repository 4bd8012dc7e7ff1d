#include "opendrive/read/links/read_links.hpp"

#include <utility>

namespace korvane::opendrive {

support::Result<ReadMap, OpenDriveReadError> read_links(ReadContext& context) {
  ReadMap read;
  read.warnings = context.warnings.finish();
  read.network = std::move(context.map);
  read.trace = std::move(context.trace);
  return read;
}

}  // namespace korvane::opendrive
