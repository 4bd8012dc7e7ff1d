// What a YAML scalar is read as. Only a plain (unquoted) scalar can be anything but text:
//
//   null      "", "~", "null", "Null", "NULL"
//   boolean   "true", "True", "TRUE", "false", "False", "FALSE"
//   integer   optionally signed decimal digits: 42, -7, +3 (beyond 64 bits: a float)
//   float     decimals with an optional exponent: 1.5, .5, 1., -2e-3; ".inf", "-.inf",
//             "+.inf" and ".nan" with ".Inf", ".INF", ".NaN", ".NAN"
//
// No hexadecimal, octal or underscores. A decimal beyond the range of a double is infinite;
// one too small for it is zero.
#pragma once

#include <optional>
#include <string>

#include "support/json_reader.hpp"
#include "support/yaml/yaml_document.hpp"

namespace korvane::support {

bool yaml_is_null(const YamlNode& node);
std::optional<bool> yaml_boolean(const YamlNode& node);
std::optional<JsonNumber> yaml_number(const YamlNode& node);

// What stands at the node, in the words of the record readers' messages: "unit value",
// "boolean `true`", "integer `5`", "floating point `2.0`", "string \"x\"", "sequence", "map".
std::string describe_yaml_node(const YamlNode& node);

}  // namespace korvane::support
