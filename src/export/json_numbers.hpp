// A JSON file's last check before it is committed: the first number its writer was given that
// JSON holds no number for (support::JsonWriter::unwritten) refuses the file, naming the
// element and the key, as the "value the format cannot hold" every export shares:
//
//   KORVANE_TRY(json_numbers_written("the IR dump", writer));
//       // "the IR dump cannot be written: the station of road/3 is NaN, which JSON holds no
//       //  number for"
#pragma once

#include <string_view>

#include "export/export_error.hpp"
#include "support/json_writer.hpp"
#include "support/result.hpp"

namespace korvane::exports {

ExportError unwritten_json_number(std::string_view document,
                                  const support::JsonUnwritten& number);

// Nothing while every number the writer was given was finite.
support::Result<void, ExportError> json_numbers_written(std::string_view document,
                                                        const support::JsonWriter& writer);

}  // namespace korvane::exports
