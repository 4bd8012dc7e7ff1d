/*
 * Turns failures into TraceError values and those values into display text. The factory functions
 * render what they are given at once, so an error holds its own strings and does not depend on the
 * path or error object it came from; message() later picks the sentence by the variant held. An Io
 * text already contains its path and is returned as it is, while Json keeps the path in a field
 * that message() puts in front.
 */
#include "trace/trace_error.hpp"

#include "core/geometry/overload.hpp"
#include "support/format.hpp"
#include "support/path_text.hpp"

namespace korvane::trace {

using support::format;

// The support:: qualifier is needed: without it the name would mean this function, which would
// call itself without end.
std::string os_error_text(int error_number) { return support::os_error_text(error_number); }

TraceError TraceError::io(std::string_view path, int error_number) {
  return {Io{format("{}: {}", support::path_text(path), os_error_text(error_number))}};
}

TraceError TraceError::nul_in_path(std::string_view path) {
  return {Io{format("{}: file name contained an unexpected NUL byte", support::path_text(path))}};
}

TraceError TraceError::file(std::string_view path, const support::FileError& error) {
  return {Io{error.message(path)}};
}

TraceError TraceError::json(std::string_view path, const support::JsonError& error) {
  return {Json{support::path_text(path), error.text()}};
}

TraceError TraceError::json(std::string_view path, std::string message) {
  return {Json{support::path_text(path), std::move(message)}};
}

std::string TraceError::message() const {
  // std::visit needs a result for each alternative, so a variant added to `detail` without a
  // lambda here does not compile.
  return std::visit(
      core::Overload{
          [](const Io& e) { return e.message; },
          [](const Json& e) { return format("{}: {}", e.path, e.message); },
          [](const Schema& e) {
            return format("{}: schema `{}`, expected `{}`", e.path, e.found, e.expected);
          },
          [](const FileChanged& e) {
            return format(
                "{} has changed since {} was written; export it again to get a trace that "
                "matches",
                e.file, e.trace);
          },
          [](const DigestMismatch& e) {
            return format(
                "{} states {} but its contents hash to {}; it has been changed since it was "
                "written",
                e.path, e.stated, e.computed);
          },
          [](const DifferentMap& e) {
            return format("{} was written from a different map ({}, expected {})", e.path,
                          e.found, e.expected);
          },
          [](const AlreadyLoaded& e) { return format("a `{}` trace is already loaded", e.format); },
          [](const NotFromExport& e) {
            return format("{} was not built from the export the loaded SUMO trace describes: {}",
                          e.path, e.detail);
          },
          [](const NotLoaded& e) { return format("no `{}` trace is loaded", e.format); },
      },
      detail);
}

}  // namespace korvane::trace
