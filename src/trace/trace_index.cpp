/*
 * Joins trace files and an IR dump into one index held together by a shared fingerprint. The first
 * successful addition sets the fingerprint and later ones are compared with it through agrees.
 * Links are kept per format in traces_, while a dump supplies only the neighbour map.
 */
#include "trace/trace_index.hpp"

#include "support/path_text.hpp"
#include "trace/trace_paths.hpp"

namespace korvane::trace {

support::Result<void, TraceError> Trace::agrees(std::string_view path,
                                                std::string_view fingerprint) const {
  // An index without a fingerprint accepts any. Once it holds "A", a file with "B" gets
  // DifferentMap with found "B" and expected "A".
  if (!fingerprint_ || *fingerprint_ == fingerprint) return {};
  return support::fail(TraceError{TraceError::DifferentMap{
      support::path_text(path), std::string(fingerprint), *fingerprint_}});
}

support::Result<void, TraceError> Trace::check_fingerprint(std::string_view path,
                                                           std::string_view fingerprint) {
  if (auto agreed = agrees(path, fingerprint); !agreed) return agreed;
  if (!fingerprint_) fingerprint_ = std::string(fingerprint);
  return {};
}

support::Result<void, TraceError> Trace::add_trace_file(std::string_view path,
                                                        const TraceFile& file) {
  if (check_files_) {
    if (auto checked = file.check_files(path); !checked) return checked;
  }
  // Calls agrees and not check_fingerprint, because the format check below can still fail: taking
  // the fingerprint here would leave an empty index bound to a map it holds nothing of.
  if (auto agreed = agrees(path, file.ir_fingerprint); !agreed) return agreed;
  LoadedTrace loaded;
  const std::string folder = trace_folder(path);
  loaded.files.reserve(file.files.size());
  // Stored joined to the trace's folder, the same way check_files finds them, so the paths no
  // longer depend on where the trace file lies.
  for (const FileDigest& digest : file.files) loaded.files.push_back(join_to_folder(folder, digest.path));
  loaded.links.reserve(file.links.size());
  for (const LinkRecord& link : file.links) {
    const auto rel = parse_link_rel(link.rel);
    KORVANE_ASSERT(rel.has_value(), "a trace file's relations were checked when it was read");
    loaded.add_link({link.ir, link.ref, *rel, link.role});
  }
  if (traces_.contains(file.format)) {
    return support::fail(TraceError{TraceError::AlreadyLoaded{file.format}});
  }
  traces_.emplace(file.format, std::move(loaded));
  // Set last, once nothing more can be refused.
  if (!fingerprint_) fingerprint_ = file.ir_fingerprint;
  return {};
}

support::Result<void, TraceError> Trace::add_ir_dump(std::string_view path,
                                                     const IrDocument& document) {
  if (auto checked = check_fingerprint(path, document.fingerprint); !checked) return checked;
  neighbours_ = ir_neighbours(document.catalogue);
  return {};
}

// Null when the format is not loaded. The pointer stays good while other formats are added, since
// std::map does not move its elements.
LoadedTrace* Trace::loaded(std::string_view format) {
  const auto found = traces_.find(format);
  return found == traces_.end() ? nullptr : &found->second;
}

const LoadedTrace* Trace::loaded(std::string_view format) const {
  const auto found = traces_.find(format);
  return found == traces_.end() ? nullptr : &found->second;
}

}  // namespace korvane::trace
