#include "export/staged_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "support/file_io.hpp"
#include "support/temporary_names.hpp"

namespace korvane::exports {

namespace {

using support::FileError;

FileError system_error(int error_number) { return {FileError::Kind::System, error_number}; }

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The folder ("" for the working one) and the name of a path.
std::pair<std::string, std::string> parent_and_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(), path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

std::string joined(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

// The names in a folder, "." and ".." left out; none when it cannot be read.
std::optional<std::vector<std::string>> entries_of(const std::string& folder) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

// An old folder taken away: the export's own entries and temporary files removed, every other
// entry carried into `into` (when given, and when it holds no entry of that name), and the
// folder removed when that leaves it empty. Best effort: what cannot be done stays.
void retire(const std::string& folder, const std::string* into, const OwnedEntry& owned) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return;
  const int fd = ::dirfd(dir.get());
  int into_fd = -1;
  if (into != nullptr) into_fd = ::open(into->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status;
    if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (support::temporary_owner(name) && S_ISDIR(status.st_mode) &&
        ::unlinkat(fd, entry->d_name, AT_REMOVEDIR) == 0) {
      continue;  // an empty temporary folder: where a staging folder made its files
    }
    if ((support::temporary_owner(name) && S_ISREG(status.st_mode)) || owned(name, status)) {
      (void)::unlinkat(fd, entry->d_name, 0);
    } else if (into_fd >= 0 &&
               ::renameat2(fd, entry->d_name, into_fd, entry->d_name, RENAME_NOREPLACE) != 0 &&
               (errno == EINVAL || errno == ENOSYS)) {
      // No RENAME_NOREPLACE here: carried over only when the name is free.
      struct stat there;
      if (::fstatat(into_fd, entry->d_name, &there, AT_SYMLINK_NOFOLLOW) != 0 &&
          errno == ENOENT) {
        (void)::renameat(fd, entry->d_name, into_fd, entry->d_name);
      }
    }
  }
  if (into_fd >= 0) ::close(into_fd);
  (void)::rmdir(folder.c_str());
}

// The staging folders of `target` that processes no longer running left in its parent, each
// retired into `target` when it exists.
void retire_stale(const std::string& target, bool target_exists, const OwnedEntry& owned) {
  const auto [parent, name] = parent_and_name(target);
  const auto names = entries_of(parent);
  if (!names) return;
  const std::string_view cut = support::temporary_target(name);
  for (const std::string& entry : *names) {
    const auto owner = support::temporary_owner(entry);
    if (!owner || owner->target != cut || !support::process_gone(owner->process)) continue;
    const std::string path = joined(parent, entry);
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
    retire(path, target_exists ? &target : nullptr, owned);
  }
}

// An open(O_TMPFILE) refused for the file system (or a kernel without it), not the folder.
bool tmpfile_unsupported(int error_number) {
  return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

bool exchange_unsupported(int error_number) {
  return error_number == EINVAL || error_number == ENOSYS || error_number == EOPNOTSUPP;
}

// A temporary folder in the staging folder for its files to be made in (unnamed, then named in
// the staging folder), which ext4 places in a block group of its own: made while the staging
// folder bears the flag of a folder whose subfolders are spread over the disk (FS_TOPDIR_FL,
// taken off right after), the group picked by the hash of its name, new each time. Files made
// beside the target would take their inodes from the target folder's group, where ext4 without
// a journal looks over every inode freed in the last minute for each file it makes, as long
// as a folder of as many files removed there just before (the previous export's cells, a
// test's files) has left them: hundreds of microseconds a file. None where the file system
// has no such flag or refuses it.
std::optional<std::string> spread_folder(const std::string& staging) {
  const int fd = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> made;
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    int spread = flags | FS_TOPDIR_FL;
    if (::ioctl(fd, FS_IOC_SETFLAGS, &spread) == 0) {
      const std::string name = support::temporary_name("files");
      if (::mkdirat(fd, name.c_str(), 0700) == 0) made = joined(staging, name);
      if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0 && made) {
        // The staging folder keeps the flag: no folder spread that way then.
        (void)::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        made.reset();
      }
    }
  }
  ::close(fd);
  return made;
}

}  // namespace

support::Result<StagedFolder, ExportError> StagedFolder::create(std::string path,
                                                                OwnedEntry owned) {
  const auto failed = [&](const FileError& error) {
    return support::fail(ExportError::file(path, error));
  };
  if (path.find('\0') != std::string::npos) {
    return failed(FileError{FileError::Kind::NulInPath, 0});
  }
  std::string target = path;
  std::optional<mode_t> old_mode;
  struct stat status;
  if (::lstat(path.c_str(), &status) == 0) {
    if (S_ISLNK(status.st_mode)) {
      const std::unique_ptr<char, decltype(&std::free)> resolved(
          ::realpath(path.c_str(), nullptr), &std::free);
      if (!resolved) return failed(system_error(errno));
      if (::stat(resolved.get(), &status) != 0) return failed(system_error(errno));
      target = resolved.get();
    }
    if (!S_ISDIR(status.st_mode)) return failed(system_error(ENOTDIR));
    old_mode = status.st_mode & 07777;
  } else if (errno != ENOENT) {
    return failed(system_error(errno));
  } else if (const std::string parent = parent_and_name(path).first; !parent.empty()) {
    if (auto made = support::make_directories(parent); !made) return failed(made.error());
  }

  retire_stale(target, old_mode.has_value(), owned);

  std::set<std::string, std::less<>> kept;
  if (old_mode) {
    const auto names = entries_of(target);
    if (!names) return failed(system_error(errno));
    for (const std::string& name : *names) {
      struct stat entry;
      if (::lstat(joined(target, name).c_str(), &entry) == 0 && !owned(name, entry)) {
        kept.insert(name);
      }
    }
  }

  const auto [parent, name] = parent_and_name(target);
  while (true) {
    std::string staging = joined(parent, support::temporary_name(name));
    if (::mkdir(staging.c_str(), 0777) != 0) {
      if (errno == EEXIST) continue;  // a folder of another process or an earlier run
      return failed(system_error(errno));
    }
    // The folder keeps its permission bits, as a file replaced keeps its own.
    if (old_mode) (void)::chmod(staging.c_str(), *old_mode);
    std::string files_in = spread_folder(staging).value_or(staging);
    return StagedFolder(std::move(path), std::move(target), std::move(staging),
                        std::move(files_in), std::move(owned), std::move(kept), old_mode);
  }
}

StagedFolder::StagedFolder(std::string path, std::string target, std::string staging,
                           std::string files_in, OwnedEntry owned,
                           std::set<std::string, std::less<>> kept,
                           std::optional<mode_t> old_mode)
    : path_(std::move(path)),
      target_(std::move(target)),
      staging_(std::move(staging)),
      files_in_(std::move(files_in)),
      owned_(std::move(owned)),
      kept_(std::move(kept)),
      old_mode_(old_mode) {}

StagedFolder::StagedFolder(StagedFolder&& other) noexcept
    : path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      staging_(std::exchange(other.staging_, {})),
      files_in_(std::move(other.files_in_)),
      owned_(std::move(other.owned_)),
      kept_(std::move(other.kept_)),
      old_mode_(other.old_mode_),
      unnamed_files_(other.unnamed_files_.load(std::memory_order_relaxed)) {}

StagedFolder::~StagedFolder() {
  // Everything in it is the export's own.
  if (!staging_.empty()) retire(staging_, nullptr, [](std::string_view, const struct stat&) {
    return true;
  });
}

support::Result<void, ExportError> StagedFolder::write(std::string_view name,
                                                       std::string_view bytes) {
  const std::string shown = joined(path_, name);
  if (kept_.contains(name)) {
    // What writing over the entry the folder keeps would meet.
    struct stat status;
    const bool folder = ::lstat(joined(target_, name).c_str(), &status) == 0 &&
                        S_ISDIR(status.st_mode);
    return support::fail(ExportError::file(
        shown, folder ? system_error(EISDIR) : FileError{FileError::Kind::NotRegular, 0}));
  }
  // A new file in a folder nobody else reads: written as it is, synced with the rest before
  // the swap. Made without a name where the file system can (O_TMPFILE, in files_in_) and
  // named once written: a file made by name takes the folder's lock while the file system
  // finds it a place, which holds up the files written beside it on other threads, an unnamed
  // one does not. One that fails is removed with the staging folder (an unnamed one with its
  // last descriptor).
  const std::string file = joined(staging_, name);
  const auto failed = [&](int error_number) {
    return support::fail(ExportError::file(shown, system_error(error_number)));
  };
  const bool unnamed = unnamed_files_.load(std::memory_order_relaxed);
  int fd;
  do {
    fd = unnamed ? ::open(files_in_.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666)
                 : ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && unnamed && tmpfile_unsupported(errno)) {
    unnamed_files_.store(false, std::memory_order_relaxed);
    return write(name, bytes);
  }
  if (fd < 0) return failed(errno);
  const auto closed_after = [&](int error_number) {
    ::close(fd);
    return failed(error_number);
  };
  for (std::string_view rest = bytes; !rest.empty();) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return closed_after(errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  // The disk's writing is left to commit()'s one sync: started here, file by file, it gained
  // little and made removing the staged files after a stop wait for it (a second and more).
  if (unnamed) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, file.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      const int error_number = errno;
      if (error_number != ENOENT && error_number != EXDEV && error_number != EPERM) {
        return closed_after(error_number);
      }
      // No /proc to name the file through: files are made by name from now on.
      ::close(fd);
      unnamed_files_.store(false, std::memory_order_relaxed);
      return write(name, bytes);
    }
  }
  if (::close(fd) != 0 && errno != EINTR) return failed(errno);
  return {};
}

support::Result<void, ExportError> StagedFolder::commit() {
  const auto failed = [&](int error_number) {
    return support::fail(ExportError::file(path_, system_error(error_number)));
  };
  // The folder the files were made in goes first: it is empty, each file named in the
  // staging folder.
  if (files_in_ != staging_) {
    if (::rmdir(files_in_.c_str()) != 0) return failed(errno);
    files_in_ = staging_;
  }
  // Every new file on the disk before the swap makes it the folder: one sync of the file
  // system they are on, rather than one per file.
  {
    const int fd = ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    const int synced = ::syncfs(fd);
    const int error_number = errno;
    ::close(fd);
    if (synced != 0) return failed(error_number);
  }
  std::optional<std::string> old_folder;
  if (!old_mode_) {
    if (::rename(staging_.c_str(), target_.c_str()) != 0) return failed(errno);
  } else if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, target_.c_str(),
                         RENAME_EXCHANGE) == 0) {
    old_folder = staging_;
  } else if (exchange_unsupported(errno)) {
    // No exchange here: the old folder goes first, then the new one takes its place.
    const auto [parent, name] = parent_and_name(target_);
    std::string retired = joined(parent, support::temporary_name(name));
    if (::rename(target_.c_str(), retired.c_str()) != 0) return failed(errno);
    if (::rename(staging_.c_str(), target_.c_str()) != 0) {
      const int error_number = errno;
      (void)::rename(retired.c_str(), target_.c_str());
      return failed(error_number);
    }
    old_folder = std::move(retired);
  } else {
    return failed(errno);
  }
  staging_.clear();
  if (old_folder) retire(*old_folder, &target_, owned_);
  retire_stale(target_, true, owned_);
  return {};
}

}  // namespace korvane::exports
