// A path's bytes as text for messages: UTF-8 as it is, each byte that is not part of
// well-formed UTF-8 replaced by U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace korvane::support {

std::string path_text(std::string_view bytes);

}  // namespace korvane::support
