#include "export/export_error.hpp"

#include <utility>

#include "support/path_text.hpp"

namespace korvane::exports {

ExportError ExportError::file(std::string_view path, const support::FileError& error) {
  ExportError out;
  out.kind = Kind::File;
  out.path = support::path_text(path);
  out.detail = error.reason();
  out.sentence = error.message(path);
  return out;
}

ExportError ExportError::georeference(std::string reason, std::string sentence) {
  ExportError out;
  out.kind = Kind::Georeference;
  out.detail = std::move(reason);
  out.sentence = std::move(sentence);
  return out;
}

ExportError ExportError::unrepresentable(std::string element, std::string attribute,
                                         std::string value, std::string sentence) {
  ExportError out;
  out.kind = Kind::Unrepresentable;
  out.element = std::move(element);
  out.attribute = std::move(attribute);
  out.detail = std::move(value);
  out.sentence = std::move(sentence);
  return out;
}

ExportError ExportError::format(std::string sentence) {
  ExportError out;
  out.sentence = std::move(sentence);
  return out;
}

}  // namespace korvane::exports
