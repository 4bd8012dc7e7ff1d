/*
 * Turns the kind of a failed file operation, with the values stored beside it, into a readable
 * sentence.
 */
#include "support/file_error.hpp"

#include <system_error>

#include "support/format.hpp"
#include "support/path_text.hpp"

namespace korvane::support {

std::string os_error_text(int error_number) {
  // The generic category describes POSIX errno values, which is what `error_number` holds.
  return format("{} (os error {})", std::generic_category().message(error_number), error_number);
}

std::string FileError::reason() const {
  switch (kind) {
    case Kind::System:
      break;
    case Kind::NulInPath:
      return "file name contained an unexpected NUL byte";
    case Kind::NotRegular:
      return "not a regular file";
    case Kind::TooLarge:
      return format("the file holds {} bytes, more than the {} a file read whole may hold", size,
                    limit);
    case Kind::DanglingLink:
      return format("the symbolic link {} names {}, which does not exist", link, target);
  }
  // Only System gets here: the other kinds have returned their own text, and their `error_number`
  // is not read.
  return os_error_text(error_number);
}

std::string FileError::message(std::string_view path) const {
  return format("{}: {}", path_text(path), reason());
}

}  // namespace korvane::support
