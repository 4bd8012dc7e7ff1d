#include "opendrive/read/context/includes.hpp"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "opendrive/document_values.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

namespace {

// "the file lanes.xml"; "no file" for an `<include>` that names none.
std::string named_file(const XmlElement& include) {
  const std::optional<std::string> file = attribute_text(include, "file");
  return file ? support::format("the file {}", *file) : std::string("no file");
}

// How a child of the document's root is named in a place: "road 5", "junction 3", "header".
std::string owner_of(const XmlElement& element) {
  const std::optional<std::string> id = attribute_text(element, "id");
  if (id && (element.name == "road" || element.name == "junction" ||
             element.name == "controller")) {
    return support::format("{} {}", element.name, *id);
  }
  return std::string(element.name);
}

}  // namespace

void note_unread_includes(const XmlElement& root, ReadWarnings& warnings) {
  // Walked depth first in document order without recursion, however deep the document
  // nests; each element with the element holding it and the root's child it lies in.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Visit {
    const XmlElement* element;
    const XmlElement* parent;
    std::size_t owner;  // into `owners`
  };
  std::vector<std::string> owners;
  std::vector<Visit> stack{{&root, nullptr, kNone}};
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    const XmlElement& element = *visit.element;
    if (visit.parent != nullptr && element.name == "include") {
      const std::string holder =
          visit.parent == &root
              ? support::format("in <{}>", root.name)
              : support::format("{}, in <{}>", owners[visit.owner], visit.parent->name);
      warnings.note_str(
          "a map is read from one file, so {n} `<include>` {element|elements}, and what the {file "
          "it names holds|files they name hold}, {is|are} not read",
          FilePlace{element.line, support::format("{}, {}", holder, named_file(element))});
      continue;
    }
    // Pushed last to first, so that they are met first to last.
    for (auto child = element.children.rbegin(); child != element.children.rend(); ++child) {
      std::size_t owner = visit.owner;
      if (&element == &root) {
        owners.push_back(owner_of(*child));
        owner = owners.size() - 1;
      }
      stack.push_back({&*child, &element, owner});
    }
  }
}

const XmlElement* first_include(const XmlElement* parent) {
  if (parent == nullptr) return nullptr;
  return parent->child("include");
}

std::string include_text(const XmlElement& include) {
  const std::optional<std::string> file = attribute_text(include, "file");
  return support::format("the `<include>` of {} at line {}",
                         file ? *file : std::string("no file"), include.line);
}

}  // namespace korvane::opendrive
