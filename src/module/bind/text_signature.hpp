// Text signatures: the first line of a docstring, "name($self, a, b=1)\n--\n\n", from
// which the interpreter's signature introspection reads parameters and defaults.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::module::bind {

// The parameter names of `doc`'s text signature for `name`, without $self, $module and
// $type and the markers / and *, and with the stars of *args and **kwargs dropped; nothing
// when `doc` has no text signature for `name`.
std::optional<std::vector<std::string>> text_signature_names(std::string_view name,
                                                             std::string_view doc);

// A member's docstring must carry a text signature naming exactly `params`, in order;
// anything else is an internal fault, raised while its class or module is made.
void check_text_signature(std::string_view name, const char* doc,
                          std::span<const char* const> params);

// The docstring a member is published with: `doc` as it is when it writes its own text
// signature (checked as above), else the signature `signature` makes, "--" and a blank
// line, then `doc`. The text is kept for the life of the process.
const char* signed_doc(std::string_view name, const char* doc,
                       std::span<const char* const> params, std::string (*signature)());

}  // namespace korvane::module::bind
