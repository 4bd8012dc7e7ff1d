#include "module/export_frame.hpp"

#include <utility>

#include "module/trace_export.hpp"
#include "support/file_io.hpp"

namespace korvane::module {

std::string trace_path_beside(std::string_view path) {
  std::string out(path);
  out += ".trace.json";
  return out;
}

std::string path_in(std::string_view directory, std::string_view name) {
  std::string out(directory);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string trace_path_in(std::string_view directory, std::string_view name,
                          std::string_view kind) {
  std::string file(name);
  file += '.';
  file += kind;
  file += ".trace.json";
  return path_in(directory, file);
}

support::Result<void, bind::PyError> write_export_file(std::string_view path,
                                                       std::string_view bytes) {
  if (auto written = support::write_whole_file(path, bytes); !written) {
    return support::fail(bind::PyError::runtime_error(written.error().message(path)));
  }
  return {};
}

support::Result<void, bind::PyError> write_export_file(std::string_view path,
                                                       const std::vector<std::string>& pieces) {
  if (auto written = support::write_whole_file(path, pieces); !written) {
    return support::fail(bind::PyError::runtime_error(written.error().message(path)));
  }
  return {};
}

support::Result<void, bind::PyError> finish_export(MapState& map,
                                                   const trace::ExportTrace& exported,
                                                   bool trace, std::string_view trace_path,
                                                   FingerprintAhead ahead) {
  if (!trace) return {};
  return write_export_trace(map, exported, trace_path, std::move(ahead));
}

}  // namespace korvane::module
