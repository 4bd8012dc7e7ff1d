// The attributes of a Lanelet2 primitive: text keys to text values, in byte order of keys.
#pragma once

#include <map>
#include <string>

namespace korvane::lanelet2 {

// std::string compares as unsigned bytes, so iteration is in byte order of the keys.
using AttributeMap = std::map<std::string, std::string, std::less<>>;

}  // namespace korvane::lanelet2
