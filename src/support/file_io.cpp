/*
 * Reads and writes whole files and makes folders through POSIX calls, returning failures as
 * FileError values. read_whole_file opens a ReadableFile, compares its stated size with the limit
 * and then reads blocks until an empty one marks the end. Both write_whole_file overloads go
 * through write_pieces, which fills an AtomicFile and commits it only once finish has succeeded.
 * system_error reads errno, so it has to run before another call can change it.
 */
#include "support/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "support/atomic_file.hpp"

namespace korvane::support {

namespace {

Err<FileError> system_error() { return fail(FileError{FileError::Kind::System, errno}); }

bool holds_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

}  // namespace

Result<ReadableFile, FileError> ReadableFile::open(std::string_view path, FileKinds kinds) {
  // c_str() would end at the NUL and open a shorter path than the one given.
  if (holds_nul(path)) return fail(FileError{FileError::Kind::NulInPath, 0});
  const std::string terminated(path);
  int flags = O_RDONLY | O_CLOEXEC;
  // Opening a pipe for reading would otherwise wait for a writer before fstat could refuse it.
  if (kinds == FileKinds::RegularOnly) flags |= O_NONBLOCK;
  int fd;
  do {
    fd = ::open(terminated.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return system_error();
  // Owns the descriptor from here on, so the refusals below close it; errno is read before that
  // happens.
  ReadableFile file(fd);
  if (kinds == FileKinds::RegularOnly) {
    struct stat status;
    if (::fstat(fd, &status) != 0) return system_error();
    if (!S_ISREG(status.st_mode)) return fail(FileError{FileError::Kind::NotRegular, 0});
  }
  return file;
}

Result<std::uint64_t, FileError> ReadableFile::size() const {
  struct stat status;
  if (::fstat(fd_, &status) != 0) return system_error();
  if (!S_ISREG(status.st_mode) || status.st_size < 0) return std::uint64_t{0};
  return static_cast<std::uint64_t>(status.st_size);
}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

ReadableFile::~ReadableFile() {
  if (fd_ >= 0) ::close(fd_);
}

Result<std::size_t, FileError> ReadableFile::read(std::span<char> buffer) {
  while (true) {
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return system_error();
  }
}

Result<std::string, FileError> read_whole_file(std::string_view path, FileKinds kinds,
                                               std::uint64_t limit) {
  const auto too_large = [limit](std::uint64_t size) {
    FileError error{FileError::Kind::TooLarge, 0};
    error.size = size;
    error.limit = limit;
    return fail(error);
  };
  auto file = ReadableFile::open(path, kinds);
  if (!file) return fail(file.error());
  auto size = file->size();
  if (!size) return fail(size.error());
  // Anything but a regular file states 0 and passes here; the check in the loop bounds it.
  if (*size > limit) return too_large(*size);
  std::string content;
  content.reserve(static_cast<std::size_t>(*size));
  char buffer[65536];
  while (true) {
    auto n = file->read(buffer);
    if (!n) return fail(n.error());
    if (*n == 0) return content;
    // `content` never exceeds `limit`, so the subtraction cannot wrap. With a limit of 10 and 8
    // bytes held, a block of 3 is over the 2 left and is reported as 11.
    if (*n > limit - content.size()) return too_large(content.size() + *n);
    content.append(buffer, *n);
  }
}

namespace {

template <class Pieces>
Result<void, FileError> write_pieces(std::string_view path, const Pieces& pieces) {
  auto file = AtomicFile::create(path);
  if (!file) return fail(file.error());
  for (const std::string_view bytes : pieces) file->append(bytes);
  if (auto finished = file->finish(); !finished) return finished;
  return file->commit();
}

}  // namespace

std::optional<FileError> dangling_link(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return std::nullopt;
  // lstat looked at the link itself, stat follows it. Only ENOENT counts as dangling, so a loop of
  // links or a denied folder gives none.
  if (::stat(path.c_str(), &status) == 0 || errno != ENOENT) return std::nullopt;
  std::string target(4096, '\0');
  const ssize_t size = ::readlink(path.c_str(), target.data(), target.size());
  if (size < 0) return std::nullopt;
  // readlink adds no terminator; its result is the length of the text.
  target.resize(static_cast<std::size_t>(size));
  FileError error{FileError::Kind::DanglingLink, 0};
  error.link = path;
  error.target = std::move(target);
  return error;
}

Result<void, FileError> make_directories(std::string_view path, std::vector<std::string>* made) {
  if (holds_nul(path)) return fail(FileError{FileError::Kind::NulInPath, 0});
  if (path.empty()) return fail(FileError{FileError::Kind::System, ENOENT});
  const std::string whole(path);
  // Each prefix ending before a separator, then the whole path.
  for (std::size_t end = 1; end <= whole.size(); ++end) {
    if (end < whole.size() && whole[end] != '/') continue;
    // "a//b/" tries "a" and "a//b": an end just after a separator adds no component, and "/" alone
    // makes nothing.
    if (whole[end - 1] == '/') continue;
    std::string part = whole.substr(0, end);
    if (::mkdir(part.c_str(), 0777) == 0) {
      if (made != nullptr) made->push_back(std::move(part));
      continue;
    }
    // Kept because the stat below may overwrite errno.
    const int error = errno;
    struct stat status {};
    // An existing folder or a link to one is accepted, also when another process made it a moment
    // ago.
    if (error == EEXIST && ::stat(part.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
    if (error == EEXIST) {
      if (auto dangling = dangling_link(part)) return fail(std::move(*dangling));
    }
    return fail(FileError{FileError::Kind::System, error == EEXIST ? ENOTDIR : error});
  }
  return {};
}

Result<void, FileError> write_whole_file(std::string_view path, std::string_view bytes) {
  return write_pieces(path, std::span<const std::string_view>(&bytes, 1));
}

Result<void, FileError> write_whole_file(std::string_view path,
                                         const std::vector<std::string>& pieces) {
  return write_pieces(path, pieces);
}

}  // namespace korvane::support
