// The one error of the trace layer. Each variant holds texts only (paths in their display
// form, see support/path_text.hpp) and shows by a fixed sentence; an underlying failure (of
// the system, the JSON reader) is rendered into text when the error is made.
//
// Python sees it as ValueError from the Trace methods that read files (load, add,
// add_sumo_net) and as RuntimeError from those that write or look up; the class follows the
// method, never the variant.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "support/file_error.hpp"
#include "support/json_error.hpp"

namespace korvane::trace {

struct TraceError {
  // "{message}": the path, ": " and what the system said.
  struct Io {
    std::string message;
  };
  // "{path}: {message}": the file's contents are not readable.
  struct Json {
    std::string path;
    std::string message;
  };
  // "{path}: schema `{found}`, expected `{expected}`"
  struct Schema {
    std::string expected;
    std::string path;
    std::string found;
  };
  // "{file} has changed since {trace} was written; export it again to get a trace that
  // matches"
  struct FileChanged {
    std::string trace;
    std::string file;
  };
  // "{path} states {stated} but its contents hash to {computed}; it has been changed since it
  // was written"
  struct DigestMismatch {
    std::string path;
    std::string stated;
    std::string computed;
  };
  // "{path} was written from a different map ({found}, expected {expected})"
  struct DifferentMap {
    std::string path;
    std::string found;
    std::string expected;
  };
  // "a `{format}` trace is already loaded"
  struct AlreadyLoaded {
    std::string format;
  };
  // "{path} was not built from the export the loaded SUMO trace describes: {detail}"
  struct NotFromExport {
    std::string path;
    std::string detail;
  };
  // "no `{format}` trace is loaded"
  struct NotLoaded {
    std::string format;
  };

  std::variant<Io, Json, Schema, FileChanged, DigestMismatch, DifferentMap, AlreadyLoaded,
               NotFromExport, NotLoaded>
      detail;

  // Io: "{path}: {the system's description} (os error {error_number})".
  static TraceError io(std::string_view path, int error_number);
  // Io: "{path}: file name contained an unexpected NUL byte".
  static TraceError nul_in_path(std::string_view path);
  // Io with the file error's message.
  static TraceError file(std::string_view path, const support::FileError& error);
  // Json with the reader's message and its position.
  static TraceError json(std::string_view path, const support::JsonError& error);
  // Json with a message that has no position ("unknown direction `up`").
  static TraceError json(std::string_view path, std::string message);

  // The display text.
  std::string message() const;
};

// The ": " and system description of an Io message: "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

}  // namespace korvane::trace
