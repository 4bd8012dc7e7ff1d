/*
 * Words the note for a build failure, whether it stands alone or is the cause inside a generate
 * failure.
 */
#include "module/errors.hpp"

#include "support/format.hpp"

namespace korvane::module::bind {

std::string ExceptionOf<core::BuildError>::note(const core::BuildError& error) {
  if (error.element.empty()) return {};
  return support::format("while building {}", error.element);
}

std::string ExceptionOf<core::GenerateError>::note(const core::GenerateError& error) {
  // get_if gives null for any other cause, which then has an empty note.
  if (const auto* build = std::get_if<core::BuildError>(&error.cause)) {
    return ExceptionOf<core::BuildError>::note(*build);
  }
  return {};
}

}  // namespace korvane::module::bind
