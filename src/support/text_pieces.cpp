/*
 * Joins the pieces in order, adding up their sizes first so that the text is reserved in one step.
 */
#include "support/text_pieces.hpp"

namespace korvane::support {

std::string join_pieces(const std::vector<std::string>& pieces) {
  std::size_t size = 0;
  for (const std::string& piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (const std::string& piece : pieces) text += piece;
  return text;
}

}  // namespace korvane::support
