// A folder of an export's files replaced all at once, for an export of too many files to
// rename one by one (the point-cloud map's cells). The new files go into a staging folder
// beside it, ".{name}.{process}-{n}.tmp" (support/temporary_names.hpp); once every one is
// complete, one rename swaps the staging folder with the folder. Until then the folder holds
// what it held, afterwards the new files, never a mix:
//
//   KORVANE_TRY_ASSIGN(StagedFolder cells, StagedFolder::create("out/pointcloud_map", is_cell));
//   KORVANE_TRY(cells.write("0_0.pcd", bytes));      // errors name "out/pointcloud_map/0_0.pcd"
//   KORVANE_TRY(cells.commit());                     // the swap
//
// The folder's entries the export owns (`owned`: the cells of an earlier export) go with the
// old folder; every other entry (a file the user keeps there) is carried into the new folder
// after the swap, and the old folder is removed then. A file of the export whose name a kept
// entry holds is refused as writing over that entry would be. Dropped before commit(), the
// staging folder is removed. The swap is one rename where the file system can exchange two
// names (renameat2's RENAME_EXCHANGE: ext4, xfs, btrfs, tmpfs); elsewhere the old folder is
// renamed away first, so that a kill between the two renames leaves no folder at the path,
// the old one and the new one beside it under temporary names.
//
// The files are made unnamed in an empty temporary folder inside the staging folder, which
// ext4 places away from the folder's own block group, and named in the staging folder; the
// temporary folder goes before the swap.
//
// A process killed before it removes its staging folder leaves it behind; creating a staged
// folder for the same path takes away those of processes that no longer run: their owned
// entries, temporary files and empty temporary folders are removed, any other entry is carried
// into the folder.
// Symbolic links: a path that is a link to a folder stages beside the folder it names.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "export/export_error.hpp"
#include "support/result.hpp"

namespace korvane::exports {

// Whether an entry of the folder (its name and lstat) is the export's own.
using OwnedEntry = std::function<bool(std::string_view name, const struct stat& status)>;

class StagedFolder {
 public:
  // The staging folder made beside `path` (the folder itself may not exist yet; its parent is
  // made with its parents when missing). Failures name `path`.
  static support::Result<StagedFolder, ExportError> create(std::string path, OwnedEntry owned);

  StagedFolder(StagedFolder&& other) noexcept;
  StagedFolder& operator=(StagedFolder&&) = delete;
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;
  ~StagedFolder();

  // The folder as the caller named it.
  const std::string& path() const { return path_; }

  // `bytes` as the file `name` of the new folder; its errors name the file in `path`. The
  // files are synced to the disk together, by commit(), before the swap. Files of different
  // names may be written on several threads at once.
  support::Result<void, ExportError> write(std::string_view name, std::string_view bytes);

  // The new files synced (the file system they are on, at once), the swap, then the old
  // folder's entries not owned carried over and the old folder removed.
  // Its errors name `path`; one of the clean-up after the swap is dropped (the next export of
  // the folder finishes it).
  support::Result<void, ExportError> commit();

 private:
  StagedFolder(std::string path, std::string target, std::string staging, std::string files_in,
               OwnedEntry owned, std::set<std::string, std::less<>> kept,
               std::optional<mode_t> old_mode);

  std::string path_;     // as given, for messages
  std::string target_;   // what the swap replaces: the path, or the folder its link names
  std::string staging_;  // empty once swapped or removed
  std::string files_in_;  // where unnamed files are made: a folder in staging_, or staging_
  OwnedEntry owned_;
  std::set<std::string, std::less<>> kept_;  // the old folder's entries not owned
  std::optional<mode_t> old_mode_;           // the old folder's, when there is one
  std::atomic<bool> unnamed_files_{true};    // files made unnamed, then named (write())
};

}  // namespace korvane::exports
