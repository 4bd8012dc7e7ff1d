// The trace index: the IR dump and trace files of one map, joined. Every file added must carry
// the fingerprint of the first; a failed addition leaves the index as it was.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/result.hpp"
#include "trace/ir_document.hpp"
#include "trace/loaded_trace.hpp"
#include "trace/trace_error.hpp"
#include "trace/trace_file.hpp"

namespace korvane::trace {

// One answer of Trace::translate.
struct Translation {
  std::string ref;
  std::string ir;  // the IR element the answer went through
  LinkRel rel = LinkRel::Exact;
  std::optional<std::string> role;
  std::optional<std::string> via;  // set when `ir` is a neighbour of the asked element's

  friend bool operator==(const Translation&, const Translation&) = default;
};

// The kind a bare element of the format is taken to be ("lanelet" for "lanelet2"), if any.
std::optional<std::string_view> default_ref_kind(std::string_view format);

using NeighbourMap =
    std::unordered_map<std::string, std::vector<std::string>, TextHash, std::equal_to<>>;

// The IR elements one step from each, by the dump's catalogue; one-way as built.
NeighbourMap ir_neighbours(const IrCatalogue& catalogue);

class Trace {
 public:
  explicit Trace(bool check_files) : check_files_(check_files) {}

  // With file checks on, the listed files first (Io, FileChanged); then the fingerprint
  // (DifferentMap); then the format (AlreadyLoaded), so a second trace of a format is refused
  // only after its files and map were checked. `path` is the trace file's path as given.
  support::Result<void, TraceError> add_trace_file(std::string_view path, const TraceFile& file);

  // The fingerprint (DifferentMap), then the neighbour map of this dump in place of any other.
  // `path` is the display text.
  support::Result<void, TraceError> add_ir_dump(std::string_view path, const IrDocument& document);

  // Takes the fingerprint when the index has none; else DifferentMap unless they are equal.
  support::Result<void, TraceError> check_fingerprint(std::string_view path,
                                                      std::string_view fingerprint);

  // Queries; none changes the index. A format that is not loaded is NotLoaded with the name as
  // given.
  std::vector<std::string> formats() const;
  // The links of `format` whose ref is the element: as it stands when the text before its
  // first ':' is one of the trace's kinds, else under the format's default kind when it has
  // one. The range is valid while the trace is not changed.
  support::Result<LinkRange, TraceError> to_ir(std::string_view format,
                                               std::string_view element) const;
  support::Result<LinkRange, TraceError> from_ir(std::string_view ir,
                                                 std::string_view format) const;
  // Empty for an identifier the dump does not hold, or without a dump.
  std::vector<std::string> neighbours(std::string_view ir) const;
  // The target format is looked up first. The links of `to` written from the element's IR
  // elements; only when there is none at all, those written from their neighbours, with `via`.
  // Repeats are dropped, the first kept.
  support::Result<std::vector<Translation>, TraceError> translate(std::string_view format,
                                                                   std::string_view element,
                                                                   std::string_view to) const;

  const std::optional<std::string>& fingerprint() const { return fingerprint_; }
  bool check_files() const { return check_files_; }
  // The loaded trace of a format, for the tracing of a SUMO network.
  LoadedTrace* loaded(std::string_view format);
  const LoadedTrace* loaded(std::string_view format) const;

 private:
  // Nothing when `fingerprint` may join the index; the index is not changed.
  support::Result<void, TraceError> agrees(std::string_view path,
                                           std::string_view fingerprint) const;

  std::optional<std::string> fingerprint_;
  NeighbourMap neighbours_;
  std::map<std::string, LoadedTrace, std::less<>> traces_;  // ascending by name bytes
  bool check_files_ = true;
};

}  // namespace korvane::trace
