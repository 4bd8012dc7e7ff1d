/*
 * Reads files and lists directories through the POSIX calls, turning each reported failure into a
 * ViewerError that names the path. The listing sorts bare names and joins them with the directory
 * afterwards, so the directory's spelling has no part in the order.
 */
#include "viewer/viewer_files.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "support/file_io.hpp"
#include "support/format.hpp"
#include "support/path_text.hpp"
#include "support/utf8.hpp"

namespace korvane::viewer {

namespace {

ViewerError system_error(std::string_view path, int error_number) {
  return ViewerError::file(path,
                           support::FileError{support::FileError::Kind::System, error_number});
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Adds a slash only where needed: "out" and "out/" both give "out/a.xml".
std::string joined(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace

support::Result<std::string, ViewerError> read_text_file(std::string_view path) {
  auto content = support::read_whole_file(path, support::FileKinds::RegularOnly);
  if (!content) return support::fail(ViewerError::file(path, content.error()));
  if (!support::is_utf8(*content)) {
    return support::fail(ViewerError::plain(
        support::format("{}: the file is not UTF-8 text", support::path_text(path))));
  }
  return std::move(content).value();
}

support::Result<std::vector<std::string>, ViewerError> list_directory_files(
    std::string_view directory) {
  // A NUL byte would end the C string early, and opendir would open a different, shorter path.
  if (directory.find('\0') != std::string_view::npos) {
    return support::fail(ViewerError::file(
        directory, support::FileError{support::FileError::Kind::NulInPath, 0}));
  }
  const std::string terminated(directory);
  std::unique_ptr<DIR, DirCloser> dir(::opendir(terminated.c_str()));
  if (!dir) return support::fail(system_error(directory, errno));

  std::vector<std::string> names;
  while (true) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared before each call because the stat below may have set it.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return support::fail(system_error(directory, errno));
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status;
    // stat follows symbolic links, so a link counts as its target; a dangling one fails here and
    // is skipped.
    if (::stat(joined(directory, name).c_str(), &status) != 0) continue;
    if (S_ISREG(status.st_mode)) names.emplace_back(name);
  }
  // Byte order: std::string compares its characters as unsigned bytes.
  std::stable_sort(names.begin(), names.end());

  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back(joined(directory, name));
  return paths;
}

}  // namespace korvane::viewer
