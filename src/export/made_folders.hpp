// The folders an export makes for its files, taken away again when it fails, so that an export
// that never put a file in place leaves no empty folder behind:
//
//   KORVANE_TRY_ASSIGN(MadeFolders folders, MadeFolders::make("out/Town/Textures"));
//   ... write the export ...
//   folders.keep();      // written: the folders stay
//
// Dropped without keep(), the folders it made (not those that were there) are removed, the
// innermost first, each only while it is empty: a file another writer put there meanwhile
// keeps its folder and the folders around it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/export_error.hpp"
#include "support/result.hpp"

namespace korvane::exports {

class MadeFolders {
 public:
  MadeFolders() = default;
  // The folder and its missing parents made; a failure names `path` (and removes what it
  // made).
  static support::Result<MadeFolders, ExportError> make(std::string_view path);

  MadeFolders(MadeFolders&& other) noexcept : made_(std::move(other.made_)) { other.made_.clear(); }
  MadeFolders& operator=(MadeFolders&& other) noexcept;
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;
  ~MadeFolders() { remove(); }

  // The folders stay.
  void keep() { made_.clear(); }

 private:
  void remove();

  std::vector<std::string> made_;  // outermost first
};

}  // namespace korvane::exports
