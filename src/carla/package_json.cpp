/*
 * Fixes the package's JSON layout and ends each finished text with a line feed.
 */
#include "carla/package_json.hpp"

namespace korvane::carla {

support::JsonWriter package_json_writer() {
  return support::JsonWriter(support::JsonLayout::Readable);
}

std::string package_json_text(support::JsonWriter& writer) {
  std::string text = writer.take();
  text += '\n';
  return text;
}

}  // namespace korvane::carla
