// Whole-file reading and writing on the operating system's calls, with errors as values.
//
// A path is bytes handed to the system as a NUL-terminated string, so one holding a NUL byte
// names no file. Reads and writes interrupted by a signal are repeated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_error.hpp"
#include "support/result.hpp"

namespace korvane::support {

// Which files a reader accepts.
enum class FileKinds : std::uint8_t {
  Any,          // whatever the path opens (a pipe blocks until its writer writes)
  RegularOnly,  // opened without blocking and refused unless it is a regular file
};

// A file open for reading; closed when it goes.
class ReadableFile {
 public:
  static Result<ReadableFile, FileError> open(std::string_view path, FileKinds kinds);
  ReadableFile(ReadableFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ReadableFile& operator=(ReadableFile&& other) noexcept;
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;
  ~ReadableFile();

  // Up to `buffer.size()` bytes; 0 at the end of the file.
  Result<std::size_t, FileError> read(std::span<char> buffer);
  // The size a regular file states; 0 for anything else.
  Result<std::uint64_t, FileError> size() const;

 private:
  explicit ReadableFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The most a file read whole may hold unless its reader says otherwise: 2 GiB.
inline constexpr std::uint64_t kMaxWholeFileBytes = std::uint64_t{1} << 31;

// The whole file, refused as TooLarge before it is read when its size is above `limit` bytes
// (and once more than `limit` bytes have come, should it grow meanwhile).
Result<std::string, FileError> read_whole_file(std::string_view path, FileKinds kinds,
                                               std::uint64_t limit = kMaxWholeFileBytes);

// Creates the directory and every missing parent (mode 0777 before the umask); an existing
// directory is fine. The first component that cannot be made, or that exists and is no
// directory, is the error: a symbolic link that names nothing is DanglingLink. With `made`,
// the folders it made are appended to it, outermost first.
Result<void, FileError> make_directories(std::string_view path,
                                         std::vector<std::string>* made = nullptr);

// The error of a path that is a symbolic link naming nothing that exists: DanglingLink with
// the link and what it names; none for any other path.
std::optional<FileError> dangling_link(const std::string& path);

// Replaces the file with `bytes` whole, or leaves it as it was (support/atomic_file.hpp): a new
// file is made with mode 0666 before the umask, a replaced one keeps its mode.
Result<void, FileError> write_whole_file(std::string_view path, std::string_view bytes);
// The pieces one after another, as one file.
Result<void, FileError> write_whole_file(std::string_view path,
                                         const std::vector<std::string>& pieces);

}  // namespace korvane::support
