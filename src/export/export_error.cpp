/*
 * Builds each kind of export error with its whole sentence composed at once, so message() only
 * returns stored text. The factories start from a default ExportError and fill just the fields
 * their kind uses; the rest stay empty.
 */
#include "export/export_error.hpp"

#include <utility>

#include "support/cancellation.hpp"

namespace korvane::exports {

ExportError::ExportError(core::GeometryError error)
    : kind(Kind::Geometry), geometry(error), sentence(error.message()) {}

ExportError ExportError::file(std::string_view path, const support::FileError& error) {
  // Reduces the system's error to its reason, so both overloads give the same sentence.
  return file(path, error.reason());
}

ExportError ExportError::file(std::string_view path, std::string reason) {
  ExportError out;
  out.kind = Kind::File;
  out.path = std::string(path);
  // The sentence is composed before reason is moved into detail; the other order would read a
  // moved-from string.
  out.sentence = out.path + ": " + reason;
  out.detail = std::move(reason);
  return out;
}

ExportError ExportError::georeference(std::string_view lead, std::string reason) {
  ExportError out;
  out.kind = Kind::Georeference;
  out.sentence = std::string(lead) + ": " + reason;
  out.detail = std::move(reason);
  return out;
}

ExportError ExportError::unrepresentable(std::string element, std::string attribute,
                                         std::string value, std::string sentence) {
  ExportError out;
  out.kind = Kind::Unrepresentable;
  out.element = std::move(element);
  out.attribute = std::move(attribute);
  // The offending value goes into detail, which has a different meaning for each kind.
  out.detail = std::move(value);
  out.sentence = std::move(sentence);
  return out;
}

ExportError ExportError::out_of_memory(std::string_view step) {
  ExportError out;
  out.kind = Kind::OutOfMemory;
  out.detail = std::string(step);
  out.sentence = out.detail + ": out of memory";
  return out;
}

ExportError ExportError::stopped() {
  ExportError out;
  out.kind = Kind::Stopped;
  out.sentence = support::Stopped{}.message();
  return out;
}

ExportError ExportError::format(std::string sentence) {
  ExportError out;
  // The kind is not set because a default ExportError is already Format.
  out.sentence = std::move(sentence);
  return out;
}

}  // namespace korvane::exports
