/*
 * Works on '/' characters alone, without asking the file system whether a path exists.
 */
#include "trace/trace_paths.hpp"

namespace korvane::trace {

std::string trace_folder(std::string_view trace_path) {
  const std::size_t slash = trace_path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  std::string_view parent = trace_path.substr(0, slash);
  while (!parent.empty() && parent.back() == '/') parent.remove_suffix(1);
  // Only slashes stood before the name: "//a.json" gives "/", while "maps//a.json" has already
  // become "maps".
  if (parent.empty()) return "/";
  return std::string(parent);
}

std::string join_to_folder(std::string_view folder, std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  std::string joined(folder);
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += path;
  return joined;
}

}  // namespace korvane::trace
