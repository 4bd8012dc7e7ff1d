#include "export/staged_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "support/file_io.hpp"
#include "support/stop_relay.hpp"
#include "support/temporary_names.hpp"
#include "support/threads.hpp"

namespace korvane::exports {

// The temporary folders of this process a staged folder holds: a later export of the same
// folder in this process leaves them alone until they are let go. Kept for the process's life
// (never destroyed, so no thread meets it gone).
class FolderInUse {
 public:
  explicit FolderInUse(std::string path) : path_(std::move(path)) {
    const std::lock_guard lock(mutex());
    held().insert(path_);
  }
  FolderInUse(const FolderInUse&) = delete;
  FolderInUse& operator=(const FolderInUse&) = delete;
  ~FolderInUse() {
    const std::lock_guard lock(mutex());
    held().erase(path_);
  }

  static bool held_now(const std::string& path) {
    const std::lock_guard lock(mutex());
    return held().contains(path);
  }

 private:
  static std::mutex& mutex() {
    static auto* const m = new std::mutex;
    return *m;
  }
  static std::set<std::string>& held() {
    static auto* const s = new std::set<std::string>;
    return *s;
  }

  std::string path_;
};

namespace {

using support::FileError;

FileError system_error(int error_number) { return {FileError::Kind::System, error_number}; }

// Entries removed between two askings of the caller's stop.
constexpr unsigned kEntriesPerAsking = 64;
// How long a staging folder dropped after a stop is removed for before the rest is left.
constexpr auto kHurriedRemoval = std::chrono::milliseconds(300);
// How often the caller's stop is asked while the disk catches up.
constexpr auto kSyncAsking = std::chrono::milliseconds(10);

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

// When to give up removing: a stop asked (every so many entries), or a moment passed.
class Enough {
 public:
  Enough(support::Cancellation* cancellation, bool hurried)
      : cancellation_(cancellation),
        deadline_(hurried ? std::optional(std::chrono::steady_clock::now() + kHurriedRemoval)
                          : std::nullopt) {}

  bool now() {
    if (++count_ % kEntriesPerAsking != 0) return false;
    if (deadline_ && std::chrono::steady_clock::now() > *deadline_) return true;
    return cancellation_ != nullptr && cancellation_->stop_requested_now();
  }

 private:
  support::Cancellation* cancellation_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  unsigned count_ = 0;
};

// Carries `name` from the folder `fd` into `into_fd` when the name is free there.
void carry(int fd, const char* name, int into_fd) {
  if (::renameat2(fd, name, into_fd, name, RENAME_NOREPLACE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) return;
  // No RENAME_NOREPLACE here: carried over only when the name is free.
  struct stat there;
  if (::fstatat(into_fd, name, &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
    (void)::renameat(fd, name, into_fd, name);
  }
}

// An old folder taken away: the export's own entries and temporary files removed, every other
// entry carried into `into` (when given, and when it holds no entry of that name), and the
// folder removed when that leaves it empty. Best effort: what cannot be done stays, and so does
// the rest once `enough` says so.
void retire(const std::string& folder, const std::string* into, const OwnedEntry& owned,
            Enough enough = {nullptr, false}) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return;
  const int fd = ::dirfd(dir.get());
  int into_fd = -1;
  if (into != nullptr) into_fd = ::open(into->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool left = false;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (enough.now()) {
      left = true;
      break;
    }
    struct stat status;
    if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (support::temporary_owner(name) && S_ISDIR(status.st_mode) &&
        ::unlinkat(fd, entry->d_name, AT_REMOVEDIR) == 0) {
      continue;  // an empty temporary folder: where a staging folder made its files
    }
    if ((support::temporary_owner(name) && S_ISREG(status.st_mode)) || owned(name, status)) {
      (void)::unlinkat(fd, entry->d_name, 0);
    } else if (into_fd >= 0) {
      carry(fd, entry->d_name, into_fd);
    }
  }
  if (into_fd >= 0) ::close(into_fd);
  if (!left) (void)::rmdir(folder.c_str());
}

// Whether a temporary folder another export left may be taken away now: its process no longer
// runs, or it is this process's and no staged folder holds it.
bool left_behind(const support::TemporaryOwner& owner, const std::string& path) {
  if (owner.process == static_cast<long>(::getpid())) return !FolderInUse::held_now(path);
  return support::process_gone(owner.process);
}

// The staging folders of `target` that earlier exports left in `folder` (its parent, or the
// target itself for one staged in place), each retired into `target` when it exists.
void retire_left_in(const std::string& folder, const std::string& target, bool target_exists,
                    const OwnedEntry& owned, support::Cancellation* cancellation) {
  const auto names = entries_of(folder);
  if (!names) return;
  const std::string name = parent_and_name(target).second;
  const std::string_view cut = support::temporary_target(name);
  for (const std::string& entry : *names) {
    const auto owner = support::temporary_owner(entry);
    if (!owner || owner->target != cut) continue;
    const std::string path = joined(folder, entry);
    if (!left_behind(*owner, path)) continue;
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
    if (cancellation != nullptr && cancellation->stop_requested_now()) return;
    retire(path, target_exists ? &target : nullptr, owned, Enough(cancellation, false));
  }
}

void retire_stale(const std::string& target, bool target_exists, const OwnedEntry& owned,
                  support::Cancellation* cancellation = nullptr) {
  retire_left_in(parent_and_name(target).first, target, target_exists, owned, cancellation);
  if (target_exists) retire_left_in(target, target, true, owned, cancellation);
}

// An open(O_TMPFILE) refused for the file system (or a kernel without it), not the folder.
bool tmpfile_unsupported(int error_number) {
  return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

bool exchange_unsupported(int error_number) {
  return error_number == EINVAL || error_number == ENOSYS || error_number == EOPNOTSUPP;
}

// Whether the folder is the root of a mounted file system (which no rename can move): said by
// the system where it can, else by a device other than its parent's.
bool mount_root(const std::string& folder) {
#ifdef STATX_ATTR_MOUNT_ROOT
  struct statx about {};
  if (::statx(AT_FDCWD, folder.c_str(), 0, STATX_BASIC_STATS, &about) == 0 &&
      (about.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
    return (about.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  }
#endif
  struct stat own {};
  struct stat parent {};
  const std::string above = joined(folder, "..");
  return ::stat(folder.c_str(), &own) == 0 && ::stat(above.c_str(), &parent) == 0 &&
         own.st_dev != parent.st_dev;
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

// The file system of the folder `fd` synced on a thread of its own, the caller's stop asked
// on this one meanwhile; false when it says stop (the sync then ends on its own, and closes
// `fd`). Without a thread to spare, synced here.
struct SyncOutcome {
  bool stopped = false;
  int error_number = 0;
};
SyncOutcome sync_file_system(int fd, support::Cancellation* cancellation) {
  if (cancellation == nullptr || support::thread_count() <= 1) {
    const int synced = ::syncfs(fd);
    const int error_number = synced != 0 ? errno : 0;
    ::close(fd);
    return {false, error_number};
  }
  struct Shared {
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
    int error_number = 0;
  };
  auto shared = std::make_shared<Shared>();
  try {
    std::thread([shared, fd] {
      const int synced = ::syncfs(fd);
      const int error_number = synced != 0 ? errno : 0;
      ::close(fd);
      const std::lock_guard lock(shared->mutex);
      shared->done = true;
      shared->error_number = error_number;
      shared->done_changed.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return sync_file_system(fd, nullptr);
  }
  std::unique_lock lock(shared->mutex);
  if (!support::wait_asking(shared->done_changed, lock, cancellation, kSyncAsking,
                            [&] { return shared->done; }) &&
      !shared->done) {
    return {true, 0};
  }
  return {false, shared->error_number};
}

}  // namespace

support::Result<StagedFolder, ExportError> StagedFolder::create(std::string path,
                                                                OwnedEntry owned,
                                                                bool in_place) {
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
      if (auto dangling = support::dangling_link(path)) return failed(*dangling);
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
  in_place = old_mode && (in_place || mount_root(target));

  retire_stale(target, old_mode.has_value(), owned);

  std::set<std::string, std::less<>> kept;
  if (old_mode) {
    const auto names = entries_of(target);
    if (!names) return failed(system_error(errno));
    for (const std::string& name : *names) {
      if (support::temporary_owner(name)) continue;  // no one's to keep: left by an export
      struct stat entry;
      if (::lstat(joined(target, name).c_str(), &entry) == 0 && !owned(name, entry)) {
        kept.insert(name);
      }
    }
  }

  const auto [parent, name] = parent_and_name(target);
  const std::string& beside = in_place ? target : parent;
  while (true) {
    std::string staging = joined(beside, support::temporary_name(name));
    if (::mkdir(staging.c_str(), 0777) != 0) {
      if (errno == EEXIST) continue;  // a folder of another process or an earlier run
      return failed(system_error(errno));
    }
    // The folder keeps its permission bits, as a file replaced keeps its own.
    if (old_mode && !in_place) (void)::chmod(staging.c_str(), *old_mode);
    std::string files_in = spread_folder(staging).value_or(staging);
    return StagedFolder(std::move(path), std::move(target), std::move(staging),
                        std::move(files_in), std::move(owned), std::move(kept), old_mode,
                        in_place);
  }
}

StagedFolder::StagedFolder(std::string path, std::string target, std::string staging,
                           std::string files_in, OwnedEntry owned,
                           std::set<std::string, std::less<>> kept,
                           std::optional<mode_t> old_mode, bool in_place)
    : path_(std::move(path)),
      target_(std::move(target)),
      staging_(std::move(staging)),
      files_in_(std::move(files_in)),
      owned_(std::move(owned)),
      kept_(std::move(kept)),
      old_mode_(old_mode),
      in_place_(in_place),
      staging_use_(std::make_unique<FolderInUse>(staging_)) {}

StagedFolder::StagedFolder(StagedFolder&& other) noexcept
    : path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      staging_(std::exchange(other.staging_, {})),
      files_in_(std::move(other.files_in_)),
      owned_(std::move(other.owned_)),
      kept_(std::move(other.kept_)),
      old_mode_(other.old_mode_),
      in_place_(other.in_place_),
      hurried_(other.hurried_),
      unnamed_files_(other.unnamed_files_.load(std::memory_order_relaxed)),
      old_folder_(std::exchange(other.old_folder_, {})),
      replaced_(std::move(other.replaced_)),
      staging_use_(std::move(other.staging_use_)) {}

StagedFolder::~StagedFolder() {
  // Everything in it is the export's own.
  if (!staging_.empty()) {
    retire(staging_, nullptr, [](std::string_view, const struct stat&) { return true; },
           Enough(nullptr, hurried_));
  }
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
  // The disk's writing is left to sync()'s one sync: started here, file by file, it gained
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

support::Result<void, ExportError> StagedFolder::sync(support::Cancellation* cancellation) {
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
  const int fd = ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  const SyncOutcome synced = sync_file_system(fd, cancellation);
  if (synced.stopped) {
    hurried_ = true;
    return support::fail(ExportError::stopped());
  }
  if (synced.error_number != 0) return failed(synced.error_number);
  return {};
}

support::Result<void, ExportError> StagedFolder::swap() {
  const auto failed = [&](int error_number) {
    return support::fail(ExportError::file(path_, system_error(error_number)));
  };
  if (in_place_) {
    // Each new file over its name in the folder; the old files no new one replaced are
    // noted for retire_old.
    const auto names = entries_of(staging_);
    if (!names) return failed(errno);
    const int from = ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (from < 0) return failed(errno);
    const int into = ::open(target_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (into < 0) {
      const int error_number = errno;
      ::close(from);
      return failed(error_number);
    }
    std::set<std::string, std::less<>> made(names->begin(), names->end());
    int error_number = 0;
    for (const std::string& name : *names) {
      if (::renameat(from, name.c_str(), into, name.c_str()) != 0) {
        error_number = errno;
        break;
      }
    }
    ::close(from);
    ::close(into);
    if (error_number != 0) return failed(error_number);
    (void)::rmdir(staging_.c_str());
    staging_.clear();
    staging_use_.reset();
    for (const std::string& name : entries_of(target_).value_or(std::vector<std::string>{})) {
      struct stat status;
      if (!made.contains(name) && !support::temporary_owner(name) &&
          ::lstat(joined(target_, name).c_str(), &status) == 0 && owned_(name, status)) {
        replaced_.push_back(name);
      }
    }
    return {};
  }
  if (!old_mode_) {
    if (::rename(staging_.c_str(), target_.c_str()) != 0) {
      const int error_number = errno;
      if (error_number == ENOTEMPTY || error_number == EEXIST) {
        // The folder was not there when this export began.
        return support::fail(ExportError::file(
            path_, "another export made this folder while this one was being written, and "
                   "this one was not put in its place; write one export at a time into a "
                   "folder"));
      }
      return failed(error_number);
    }
    staging_.clear();
    staging_use_.reset();
    return {};
  }
  if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) ==
      0) {
    old_folder_ = staging_;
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
    old_folder_ = std::move(retired);
    staging_use_ = std::make_unique<FolderInUse>(old_folder_);
  } else {
    return failed(errno);
  }
  staging_.clear();
  return {};
}

void StagedFolder::retire_old(support::Cancellation* cancellation) {
  if (in_place_) {
    Enough enough(cancellation, false);
    for (const std::string& name : std::exchange(replaced_, {})) {
      if (enough.now()) break;
      (void)::unlink(joined(target_, name).c_str());
    }
    retire_stale(target_, true, owned_, cancellation);
    return;
  }
  if (!old_folder_.empty()) {
    // The user's entries first, by name: they are few, and then none waits on the rest.
    const int fd = ::open(old_folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int into = ::open(target_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && into >= 0) {
      for (const std::string& name : kept_) carry(fd, name.c_str(), into);
    }
    if (fd >= 0) ::close(fd);
    if (into >= 0) ::close(into);
    retire(old_folder_, &target_, owned_, Enough(cancellation, false));
    old_folder_.clear();
    staging_use_.reset();  // what a stop left is a later export's to take
  }
  retire_stale(target_, true, owned_, cancellation);
}

support::Result<void, ExportError> StagedFolder::commit(support::Cancellation* cancellation) {
  if (auto synced = sync(cancellation); !synced) return synced;
  if (auto swapped = swap(); !swapped) return swapped;
  retire_old(cancellation);
  return {};
}

}  // namespace korvane::exports
