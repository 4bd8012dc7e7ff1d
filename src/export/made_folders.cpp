/*
 * Holds the folders made for an export and deletes them again unless they were kept.
 */
#include "export/made_folders.hpp"

#include <unistd.h>

#include <utility>

#include "support/file_io.hpp"

namespace korvane::exports {

support::Result<MadeFolders, ExportError> MadeFolders::make(std::string_view path) {
  MadeFolders folders;
  if (auto made = support::make_directories(path, &folders.made_); !made) {
    return support::fail(ExportError::file(path, made.error()));
  }
  return folders;
}

MadeFolders& MadeFolders::operator=(MadeFolders&& other) noexcept {
  if (this != &other) {
    // The folders held so far must go first: once made_ is overwritten, nothing would remember to
    // remove them.
    remove();
    made_ = std::move(other.made_);
    other.made_.clear();
  }
  return *this;
}

void MadeFolders::remove() {
  // A parent can be removed only after the folder inside it.
  for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
    if (::rmdir(folder->c_str()) != 0) break;  // not empty: it and its parents stay
  }
  made_.clear();
}

}  // namespace korvane::exports
