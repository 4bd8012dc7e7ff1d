// The document's `header`: revision, name, version, the network's bounding box, the vendor,
// and the `geoReference` as a PROJ text.
#pragma once

#include <string>

#include "core/map/map.hpp"
#include "export/export_error.hpp"
#include "opendrive/document.hpp"
#include "opendrive/export_error.hpp"
#include "opendrive/options.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

struct BoundingBox {
  double west = 0;
  double south = 0;
  double east = 0;
  double north = 0;
};

// Over every sample of every road's reference line (NaN left out); all zero without any.
support::Result<BoundingBox, OpenDriveExportError> network_bounds(const core::Map& map);

// The options' text when given; else the grid a read map keeps; else a transverse Mercator
// text that puts the map's origin at local (0, 0): the UTM zone's own for a UTM map, one
// centred on the origin otherwise. The parts of a read file's PROJ text that the map does
// not use (the metadata's `kept_proj`) go back into a computed text before its closing
// "+no_defs".
// A UTM origin outside the zones fails as the export's georeference error.
support::Result<std::string, exports::ExportError> georeference_text(
    const core::MapMetadata& metadata, const OpenDriveOptions& options);

// The header: its attributes, the `<geoReference>` and, for a read map whose grid keeps a
// header `<offset>` written with the grid's own text, that `<offset>`.
support::Result<OdrElement, exports::ExportError> header_record(const core::Map& map,
                                                                const OpenDriveOptions& options);

}  // namespace korvane::opendrive
