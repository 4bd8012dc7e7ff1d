// Reading an OpenDRIVE document into a map:
//
//   auto read = read_opendrive_document(text, ReadOptions{2.0, std::nullopt});
//   read->network    the built map
//   read->warnings   what the file says that the map cannot keep
//   read->trace      which map element each road, lane, junction ... of the file became
//
// The text is parsed into the document model (a fault there is NotOpenDrive with the model's
// account of it), the georeference decides the metadata, and the network reader does the
// rest. A read never half-succeeds: the first error ends it and nothing of it is kept.
#pragma once

#include <string_view>

#include "opendrive/read/read_error.hpp"
#include "opendrive/read/read_map.hpp"
#include "opendrive/read/read_options.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

support::Result<ReadMap, OpenDriveReadError> read_opendrive_document(std::string_view text,
                                                                     const ReadOptions& options);

}  // namespace korvane::opendrive
