// A folder of an export's files replaced all at once, for an export of too many files to
// rename one by one (the point-cloud map's cells). The new files go into a staging folder
// beside it, ".{name}.{process}-{n}.tmp" (support/temporary_names.hpp); once every one is
// complete and on the disk, one rename swaps the staging folder with the folder. Until then
// the folder holds what it held, afterwards the new files, never a mix:
//
//   KORVANE_TRY_ASSIGN(StagedFolder cells, StagedFolder::create("out/pointcloud_map", is_cell));
//   KORVANE_TRY(cells.write("0_0.pcd", bytes));      // errors name "out/pointcloud_map/0_0.pcd"
//   KORVANE_TRY(cells.sync(&stop));                  // on the disk; a stop changes nothing
//   KORVANE_TRY(cells.swap());                       // the new files are the folder's
//   cells.retire_old(&stop);                         // the old ones taken away
//
// (commit() does the three.) The folder's entries the export owns (`owned`: the cells of an
// earlier export) go with the old folder; every other entry (a file the user keeps there) is
// carried into the new folder after the swap, and the old folder is removed then. A file of
// the export whose name a kept entry holds is refused as writing over that entry would be.
// Dropped before the swap, the staging folder is removed. The swap is one rename where the file
// system can exchange two names (renameat2's RENAME_EXCHANGE: ext4, xfs, btrfs, tmpfs);
// elsewhere the old folder is renamed away first, so that a kill between the two renames
// leaves no folder at the path, the old one and the new one beside it under temporary names.
//
// A folder that is a mount point cannot be renamed: its files are staged in a hidden folder
// inside it instead, and the swap renames each new file over its name there, after which the
// old files that no new one replaced are removed. Such a folder holds a mix of old and new
// files while the swap runs, and after a kill in it.
//
// The files are made unnamed in an empty temporary folder inside the staging folder, which
// ext4 places away from the folder's own block group, and named in the staging folder; the
// temporary folder goes before the swap.
//
// Stops: sync() asks the caller's stop while the disk catches up (a stop leaves the folder as
// it was); retire_old() asks it as it removes the old files, and a stop leaves the rest of
// them, under the old folder's temporary name, for a later export of the folder to take away;
// a staging folder dropped after hurry() is removed for at most a moment, the rest likewise
// left. Creating a staged folder for a path takes away what earlier exports left for it:
// staging folders of processes that no longer run, and those of this process that no staged
// folder uses any more; their owned entries, temporary files and empty temporary folders are
// removed, any other entry is carried into the folder.
// Symbolic links: a path that is a link to a folder stages beside the folder it names.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_error.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

namespace korvane::exports {

// Whether an entry of the folder (its name and lstat) is the export's own.
using OwnedEntry = std::function<bool(std::string_view name, const struct stat& status)>;

// A temporary folder of this process, marked in use while a staged folder holds it (a later
// export in this process leaves it alone until then).
class FolderInUse;

class StagedFolder {
 public:
  // The staging folder made beside `path` (the folder itself may not exist yet; its parent is
  // made with its parents when missing), or inside it when it is a mount point or `in_place`
  // asks so. Failures name `path`.
  static support::Result<StagedFolder, ExportError> create(std::string path, OwnedEntry owned,
                                                           bool in_place = false);

  StagedFolder(StagedFolder&& other) noexcept;
  StagedFolder& operator=(StagedFolder&&) = delete;
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;
  ~StagedFolder();

  // The folder as the caller named it.
  const std::string& path() const { return path_; }
  // Whether the new files replace the old ones in the folder itself (a mount point).
  bool in_place() const { return in_place_; }

  // `bytes` as the file `name` of the new folder; its errors name the file in `path`. The
  // files are synced to the disk together, by sync(), before the swap. Files of different
  // names may be written on several threads at once.
  support::Result<void, ExportError> write(std::string_view name, std::string_view bytes);

  // Every new file on the disk: the file system they are on synced at once, `cancellation`
  // asked meanwhile (on a thread of its own the sync then goes on to its end, and a stop
  // is ExportError::stopped() with the folder as it was). Errors name `path`.
  support::Result<void, ExportError> sync(support::Cancellation* cancellation = nullptr);
  // After sync(): the new files become the folder's. Errors name `path`; another export
  // that made the folder meanwhile is said as such.
  support::Result<void, ExportError> swap();
  // After swap(): the old folder's entries not owned carried over, then the owned ones removed
  // and the old folder with them, `cancellation` asked as they go; a stop leaves the rest to a
  // later export of the folder. Never fails: what cannot be done is left the same way.
  void retire_old(support::Cancellation* cancellation = nullptr);
  // The three in turn.
  support::Result<void, ExportError> commit(support::Cancellation* cancellation = nullptr);

  // The export stopped: when dropped, the staging folder is removed for a moment only.
  void hurry() { hurried_ = true; }

 private:
  StagedFolder(std::string path, std::string target, std::string staging, std::string files_in,
               OwnedEntry owned, std::set<std::string, std::less<>> kept,
               std::optional<mode_t> old_mode, bool in_place);

  std::string path_;     // as given, for messages
  std::string target_;   // what the swap replaces: the path, or the folder its link names
  std::string staging_;  // empty once swapped or removed
  std::string files_in_;  // where unnamed files are made: a folder in staging_, or staging_
  OwnedEntry owned_;
  std::set<std::string, std::less<>> kept_;  // the old folder's entries not owned
  std::optional<mode_t> old_mode_;           // the old folder's, when there is one
  bool in_place_ = false;
  bool hurried_ = false;
  std::atomic<bool> unnamed_files_{true};    // files made unnamed, then named (write())
  std::string old_folder_;                   // after a swap: the old folder, to retire
  std::vector<std::string> replaced_;        // after an in-place swap: old entries to remove
  std::unique_ptr<FolderInUse> staging_use_;  // staging_ or old_folder_, while held
};

}  // namespace korvane::exports
