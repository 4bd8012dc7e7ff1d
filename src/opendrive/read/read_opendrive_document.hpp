// Reading an OpenDRIVE document into a map:
//
//   auto read = read_opendrive_document(text, ReadOptions{});
//   read->network    the built map
//   read->warnings   what the file says that the map cannot keep
//   read->trace      which map element each road, lane, junction ... of the file became
//
// The steps, each in its folder, in this order: parse (the document model; a fault there is
// NotOpenDrive with its account), georeference (georeference/: the metadata and the context
// every later step reads into), numbers (numbers/: those the map does without dropped; every
// `<include>` named, context/includes.hpp), plan views (geometry/), lane sections (lanes/),
// unfit roads (warnings/unfit_roads.hpp: roads whose lanes cannot be laid as the file has
// them left out), links and junctions (links/), furniture (furniture/), structures
// (structures/), warnings (warnings/: the map checked, the warnings finished, the context
// made the read map). A road
// the map cannot hold (a plan view of no length, lanes that do not fit) is left out whole
// and said; the rest of the file is read. A read never half-succeeds: the first error ends
// it and nothing of it is kept. Between the steps,
// and as each goes through its elements, the caller's cancellation is asked (a stop ends
// the read with Stopped); running out of memory ends it with OutOfMemory naming the step.
// The document is held as records (opendrive/xml_records.hpp) from the parse on.
#pragma once

#include <string>
#include <string_view>

#include "opendrive/read/context/read_error.hpp"
#include "opendrive/read/context/read_map.hpp"
#include "opendrive/read/context/read_options.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

support::Result<ReadMap, OpenDriveReadError> read_opendrive_document(std::string_view text,
                                                                     const ReadOptions& options);
// The same, parsing in the text it is given rather than in a copy of it.
support::Result<ReadMap, OpenDriveReadError> read_opendrive_text(std::string text,
                                                                 const ReadOptions& options);

}  // namespace korvane::opendrive
