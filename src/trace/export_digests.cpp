/*
 * Hashes the files an export wrote and names each by its place relative to the trace file's
 * folder. digest_export_files hashes a file, then takes its listed text from listed_file_path,
 * which canonicalises both folder and file and hands them to relative_file_text. That last step
 * compares split path parts only and does not touch the file system.
 */
#include "trace/export_digests.hpp"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "support/path_text.hpp"
#include "trace/file_reading.hpp"
#include "trace/trace_paths.hpp"

namespace korvane::trace {

namespace {

// With a null buffer realpath allocates its result with malloc, so free is the deleter. A path
// that does not exist gives nothing.
std::optional<std::string> canonical(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

// The canonical path; for a file not there yet, its folder's canonical path and its name (where
// it will be once written); else the path as given.
std::string canonical_or_given(std::string_view path) {
  // A NUL would end the text early at c_str(), and realpath would then resolve a different,
  // shorter path.
  if (path.find('\0') != std::string_view::npos) return std::string(path);
  std::string given(path);
  if (auto resolved = canonical(given)) return std::move(*resolved);
  const std::size_t slash = given.rfind('/');
  const std::string_view name = slash == std::string::npos
                                    ? std::string_view(given)
                                    : std::string_view(given).substr(slash + 1);
  // Only a plain name can be put after the folder: "out/" ends in an empty one, and "." or ".." is
  // no new entry of it.
  if (name.empty() || name == "." || name == "..") return given;
  // "a.txt" is looked up in ".", "/a.txt" in "/", and "out/a.txt" in "out".
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? std::string("/")
                                                        : given.substr(0, slash);
  auto resolved = canonical(folder);
  if (!resolved) return given;
  // A canonical folder ends in '/' only when it is the root, so "/" gives "/a.txt" and not
  // "//a.txt".
  if (resolved->back() != '/') *resolved += '/';
  *resolved += name;
  return std::move(*resolved);
}

struct PathParts {
  bool rooted = false;
  // Views into the path given to split_path, whose text must outlive them.
  std::vector<std::string_view> parts;  // no empty ones
};

PathParts split_path(std::string_view path) {
  PathParts out;
  out.rooted = !path.empty() && path.front() == '/';
  std::size_t begin = 0;
  // A path ending in '/' brings begin to size() for one last empty part, which is dropped; begin
  // then passes size() and the loop ends. "/a//b" gives rooted with "a" and "b".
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
  // Whole parts are compared, so "/out/a" does not lead "/out/ab/x".
  bool inside = base.rooted == rest.rooted && base.parts.size() <= rest.parts.size();
  for (std::size_t i = 0; inside && i < base.parts.size(); ++i) {
    inside = base.parts[i] == rest.parts[i];
  }
  if (inside) {
    // What is left is relative: "/w/out" taken off "/w/out/x/a.txt" leaves "x/a.txt".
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
