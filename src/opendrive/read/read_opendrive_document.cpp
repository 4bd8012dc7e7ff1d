#include "opendrive/read/read_opendrive_document.hpp"

#include "opendrive/document_reader.hpp"
#include "opendrive/read/georeference.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

support::Result<ReadMap, OpenDriveReadError> read_opendrive_document(std::string_view text,
                                                                     const ReadOptions& options) {
  KORVANE_TRY_ASSIGN(const OdrElement document, read_opendrive_xml(text));
  return read_georeference(document, options);
}

}  // namespace korvane::opendrive
