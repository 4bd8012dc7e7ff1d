/*
 * Turns a ViewerError into its display text: three kinds put the text into a sentence, while
 * Message leaves the switch and returns it bare.
 */
#include "viewer/viewer_error.hpp"

#include "support/format.hpp"

namespace korvane::viewer {

std::string ViewerError::message() const {
  switch (kind) {
    case Kind::Read:
      return support::format("the file could not be read: {}", text);
    case Kind::Shape:
      return support::format("the file is not shaped as expected: {}", text);
    case Kind::Missing:
      return support::format("{} is not there", text);
    case Kind::Message:
      break;
  }
  return text;
}

}  // namespace korvane::viewer
