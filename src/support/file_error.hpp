// What a file operation on the operating system's calls fails with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::support {

struct FileError {
  enum class Kind : std::uint8_t {
    System,      // the system's error number says what
    NulInPath,   // the path holds a NUL byte
    NotRegular,  // refused: not a regular file
    TooLarge,    // refused: larger than the reader holds
    DanglingLink,  // a symbolic link where a folder is wanted names nothing that exists
  };
  Kind kind = Kind::System;
  int error_number = 0;
  std::uint64_t size = 0;   // TooLarge: the file's size (at least the bytes met)
  std::uint64_t limit = 0;  // TooLarge: the most the reader holds
  std::string link = {};    // DanglingLink: the link, as the path to it was given
  std::string target = {};  // DanglingLink: what it names

  // "{path}: {reason}", the path as text (support/path_text.hpp).
  std::string message(std::string_view path) const;
  // What went wrong: "No such file or directory (os error 2)", "file name contained an
  // unexpected NUL byte", "not a regular file", "the file holds {size} bytes, more than the
  // {limit} a file read whole may hold", "the symbolic link {link} names {target}, which does
  // not exist".
  std::string reason() const;
};

// "{the system's description} (os error {n})".
std::string os_error_text(int error_number);

}  // namespace korvane::support
