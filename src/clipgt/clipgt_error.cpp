/*
 * Builds the display text of a ClipGT error and adds a place to a geometry failure. The export's
 * own kinds get their sentence here, worded around the stored text, while a shared error brings
 * its own wording, so both functions look at the kind before they touch what the error carries.
 */
#include "clipgt/clipgt_error.hpp"

#include <utility>

#include "export/geometry_place.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::clipgt {

std::string ClipGtError::message() const {
  switch (kind) {
    case Kind::ClipId:
      return support::quoted_literal(text) +
             " cannot be a clip id: a ClipGT clip names every one of its files "
             "{clip_id}.{layer}.parquet, so the id has to be a single path component with no "
             "separators and no dots";
    case Kind::ClipIdLength:
      // Doubled braces print as literal ones; the three {} take the id's size, the file-name limit
      // and the longest id, in that order.
      return support::format(
          "a clip id of {} bytes is too long: a ClipGT clip names its files "
          "{{clip_id}}.{{layer}}.parquet, and a file's name holds at most {} bytes, so the id "
          "at most {}",
          text.size(), kLongestFileName, longest_id);
    case Kind::NoEgoRoute:
      return support::format(
          "no ego route could be found: {}. ClipGT needs an egomotion track before a reader "
          "will accept the directory as a clip",
          text);
    case Kind::Scenario:
      return support::format("the scenario is unusable: {}", text);
    case Kind::Tables:
      return support::format("the ClipGT tables are malformed: {}", text);
    case Kind::Shared:
      // Leaves the switch for the return below, which a kind without a case would also reach.
      break;
  }
  return shared.message();
}

ClipGtError said_at(ClipGtError error, std::string_view place) {
  if (error.kind != ClipGtError::Kind::Shared) return error;
  return ClipGtError(exports::said_at(std::move(error.shared), place));
}

}  // namespace korvane::clipgt
