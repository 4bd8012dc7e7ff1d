// A structure's sizes: a tunnel's clear height and lining, a bridge's deck depth and pier
// spacing are each a positive number of metres. The build holds every structure to it, and
// add_tunnel holds a caller's tunnel to it as the numbers are given:
//
//   structure_size_refusal("lining", 0.6)  -> none
//   structure_size_refusal("lining", -1)   -> "a structure's lining must be a positive number, not -1"
//   structure_size_refusal("clear height", -0.0)
//       -> "a structure's clear height must be a positive number, not -0"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane::core {

// The sentence refusing `value` as the size `what`, or none when it is a positive finite number.
std::optional<std::string> structure_size_refusal(std::string_view what, double value);

}  // namespace korvane::core
