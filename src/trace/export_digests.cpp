#include "trace/export_digests.hpp"

#include <cstdlib>
#include <memory>

#include "support/path_text.hpp"
#include "trace/file_reading.hpp"
#include "trace/trace_paths.hpp"

namespace korvane::trace {

namespace {

// The canonical path, or the path as given when there is none.
std::string canonical_or_given(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return std::string(path);
  const std::string terminated(path);
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(terminated.c_str(), nullptr),
                                                             &std::free);
  return resolved ? std::string(resolved.get()) : terminated;
}

struct PathParts {
  bool rooted = false;
  std::vector<std::string_view> parts;  // no empty ones
};

PathParts split_path(std::string_view path) {
  PathParts out;
  out.rooted = !path.empty() && path.front() == '/';
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find('/', begin);
    if (end == std::string_view::npos) end = path.size();
    if (end > begin) out.parts.push_back(path.substr(begin, end - begin));
    begin = end + 1;
  }
  return out;
}

}  // namespace

std::string relative_file_text(std::string_view folder, std::string_view file) {
  const PathParts base = split_path(folder);
  PathParts rest = split_path(file);
  bool inside = base.rooted == rest.rooted && base.parts.size() <= rest.parts.size();
  for (std::size_t i = 0; inside && i < base.parts.size(); ++i) {
    inside = base.parts[i] == rest.parts[i];
  }
  if (inside) {
    rest.rooted = false;
    rest.parts.erase(rest.parts.begin(), rest.parts.begin() + static_cast<long>(base.parts.size()));
  }
  std::string text;
  bool first = !rest.rooted;
  for (const std::string_view part : rest.parts) {
    if (part == ".") continue;
    if (!first) text += '/';
    first = false;
    text += support::path_text(part);
  }
  return text;
}

std::string listed_file_path(std::string_view trace_path, std::string_view file) {
  return relative_file_text(canonical_or_given(trace_folder(trace_path)), canonical_or_given(file));
}

support::Result<std::vector<FileDigest>, TraceError> digest_export_files(
    std::string_view trace_path, const std::vector<std::string>& files) {
  std::vector<FileDigest> digests;
  digests.reserve(files.size());
  for (const std::string& file : files) {
    auto digest = hash_file(file);
    if (!digest) return support::fail(std::move(digest).error());
    digests.push_back({listed_file_path(trace_path, file), std::move(digest).value()});
  }
  return digests;
}

}  // namespace korvane::trace
