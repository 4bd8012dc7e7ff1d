#include "support/atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "support/fault.hpp"
#include "support/temporary_names.hpp"

namespace korvane::support {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 18;
// Written bytes are handed to the disk in steps of this many while the file is still being
// written, so that the sync at the end waits for the last steps only, not for the whole file.
// Once four steps are on their way, the oldest is waited for as the next is handed over, so a
// file dropped part way (a stop) is removed without waiting for more than those.
constexpr std::uint64_t kWritebackBytes = std::uint64_t{1} << 23;
constexpr std::uint64_t kWritebackAhead = 4 * kWritebackBytes;

Err<FileError> system_error(int error_number) {
  return fail(FileError{FileError::Kind::System, error_number});
}

// What the rename replaces and the permission bits the new file takes over, if any.
struct Target {
  std::string path;
  std::optional<mode_t> mode;
};

Result<Target, FileError> target_of(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return Target{path, std::nullopt};
    return system_error(errno);
  }
  Target target{path, std::nullopt};
  if (S_ISLNK(status.st_mode)) {
    // The file the link names is replaced, as writing through the link would; a link that
    // names nothing is replaced itself.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved || ::stat(resolved.get(), &status) != 0) return target;
    target.path = resolved.get();
  }
  if (S_ISDIR(status.st_mode)) return system_error(EISDIR);
  if (!S_ISREG(status.st_mode)) return fail(FileError{FileError::Kind::NotRegular, 0});
  target.mode = status.st_mode & 07777;
  return target;
}

// The folder ("" for the working one, else ending in "/") and the name of a path.
std::pair<std::string_view, std::string_view> folder_and_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {std::string_view(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

void remove_stale_temporaries(std::span<const std::string> targets) {
  // The targets' names (as temporary_name cuts them) by folder.
  std::map<std::string, std::set<std::string, std::less<>>> names;
  for (const std::string& given : targets) {
    if (given.find('\0') != std::string::npos) continue;
    auto target = target_of(given);
    const std::string path = target ? target->path : given;
    const auto [folder, name] = folder_and_name(path);
    if (!name.empty()) names[std::string(folder)].emplace(temporary_target(name));
  }
  for (const auto& [folder, targets_here] : names) {
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) continue;
    const int fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
      const auto owner = temporary_owner(entry->d_name);
      if (!owner || !targets_here.contains(owner->target) || !process_gone(owner->process)) {
        continue;
      }
      struct stat status;
      if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(status.st_mode)) {
        (void)::unlinkat(fd, entry->d_name, 0);
      }
    }
  }
}

Result<AtomicFile, FileError> AtomicFile::create(std::string_view path, bool digest) {
  if (path.find('\0') != std::string_view::npos) {
    return fail(FileError{FileError::Kind::NulInPath, 0});
  }
  std::string given(path);
  auto target = target_of(given);
  if (!target) return fail(target.error());
  const std::size_t slash = target->path.rfind('/');
  const std::string_view whole(target->path);
  const std::string_view folder =
      slash == std::string::npos ? std::string_view() : whole.substr(0, slash + 1);
  const std::string_view name = whole.substr(folder.size());
  if (name.empty()) return system_error(EISDIR);
  const mode_t mode = target->mode.value_or(0666);
  while (true) {
    std::string temporary(folder);
    temporary += temporary_name(name);
    int fd;
    do {
      fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // a file of another process or an earlier run
      return system_error(errno);
    }
    // The umask applied at creation; a file replaced keeps its own bits.
    if (target->mode) (void)::fchmod(fd, mode);
    return AtomicFile(std::move(given), std::move(target->path), std::move(temporary), fd, digest);
  }
}

AtomicFile::AtomicFile(std::string path, std::string target, std::string temporary, int fd,
                       bool digest)
    : path_(std::move(path)),
      target_(std::move(target)),
      temporary_(std::move(temporary)),
      fd_(fd),
      buffer_(new char[kBufferBytes]),
      hash_(digest ? std::make_unique<Sha256>() : nullptr) {
  set_buffer(buffer_.get(), buffer_.get() + kBufferBytes);
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : TextSink(other),
      path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})),
      fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      written_(other.written_),
      started_(other.started_),
      settled_(other.settled_),
      buffer_(std::move(other.buffer_)),
      hash_(std::move(other.hash_)),
      digest_(std::move(other.digest_)) {
  other.set_buffer(nullptr, nullptr);
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  remove_temporary();
}

void AtomicFile::write_out(std::string_view bytes) {
  if (error_ != 0 || fd_ < 0) return;
  if (hash_) hash_->update(bytes);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    written_ += static_cast<std::uint64_t>(n);
  }
#ifdef __linux__
  // finish() still syncs the whole file, so a refusal here changes nothing.
  if (written_ - started_ >= kWritebackBytes) {
    (void)::sync_file_range(fd_, static_cast<off_t>(started_),
                            static_cast<off_t>(written_ - started_), SYNC_FILE_RANGE_WRITE);
    if (started_ >= settled_ + kWritebackAhead) {
      const std::uint64_t settle = started_ - kWritebackAhead + kWritebackBytes;
      (void)::sync_file_range(
          fd_, static_cast<off_t>(settled_), static_cast<off_t>(settle - settled_),
          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
      settled_ = settle;
    }
    started_ = written_;
  }
#endif
}

void AtomicFile::flush() {
  if (!buffer_) return;
  write_out(std::string_view(buffer_.get(), static_cast<std::size_t>(next() - buffer_.get())));
  set_buffer(buffer_.get(), buffer_.get() + kBufferBytes);
}

void AtomicFile::overflow(std::string_view run) {
  flush();
  if (run.size() >= kBufferBytes) {
    write_out(run);
    return;
  }
  append(run);
}

Result<void, FileError> AtomicFile::add_execute_bits() {
  KORVANE_ASSERT(fd_ >= 0, "execute bits are added before the file is finished");
  struct stat status {};
  if (::fstat(fd_, &status) != 0 || ::fchmod(fd_, (status.st_mode & 07777) | 0111) != 0) {
    return system_error(errno);
  }
  return {};
}

Result<void, FileError> AtomicFile::finish() {
  KORVANE_ASSERT(fd_ >= 0, "an atomic file finished twice");
  flush();
  if (error_ == 0) {
    int synced;
    do {
      synced = ::fdatasync(fd_);
    } while (synced != 0 && errno == EINTR);
    if (synced != 0) error_ = errno;
  }
  if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR && error_ == 0) error_ = errno;
  set_buffer(nullptr, nullptr);
  buffer_.reset();
  if (error_ != 0) {
    remove_temporary();
    return system_error(error_);
  }
  if (hash_) digest_ = hash_->finish();
  return {};
}

Result<void, FileError> AtomicFile::commit() {
  KORVANE_ASSERT(fd_ < 0 && !temporary_.empty() && error_ == 0,
                 "an atomic file committed before it was finished");
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    remove_temporary();
    return system_error(error);
  }
  temporary_.clear();
  return {};
}

void AtomicFile::remove_temporary() {
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace korvane::support
