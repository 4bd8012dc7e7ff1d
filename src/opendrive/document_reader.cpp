#include "opendrive/document_reader.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <new>
#include <utility>

#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// Line numbers of offsets into the text, by bisection over the line starts.
class Lines {
 public:
  explicit Lines(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') breaks_.push_back(i);
    }
  }
  std::size_t line_of(std::ptrdiff_t offset) const {
    const auto at = static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0));
    return static_cast<std::size_t>(std::lower_bound(breaks_.begin(), breaks_.end(), at) -
                                    breaks_.begin()) +
           1;
  }
  std::size_t column_of(std::ptrdiff_t offset) const {
    const auto at = static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0));
    const auto before = std::lower_bound(breaks_.begin(), breaks_.end(), at);
    return before == breaks_.begin() ? at + 1 : at - *(before - 1);
  }

 private:
  std::vector<std::size_t> breaks_;
};

bool is_opendrive_name(std::string_view name) {
  constexpr std::string_view kName = "opendrive";
  if (name.size() != kName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kName[i]) return false;
  }
  return true;
}

// The next node in document order after `node`, not descending into it when `skip_children`.
pugi::xml_node next_in_order(pugi::xml_node node, const pugi::xml_node& top, bool skip_children) {
  if (!skip_children && node.first_child()) return node.first_child();
  while (node && node != top) {
    if (node.next_sibling()) return node.next_sibling();
    node = node.parent();
  }
  return {};
}

pugi::xml_node find_root(const pugi::xml_document& document) {
  for (pugi::xml_node node = document.first_child(); node;
       node = next_in_order(node, document, false)) {
    if (node.type() == pugi::node_element && is_opendrive_name(node.name())) return node;
  }
  return {};
}

bool is_text(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The element's name, attributes, line and joined text; no children.
OdrElement element_of(const pugi::xml_node& node, const Lines& lines) {
  OdrElement element(node.name());
  element.line = lines.line_of(node.offset_debug());
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    element.attributes.push_back(OdrAttribute{a.name(), OdrValue(std::string(a.value()))});
  }
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (!is_text(child)) continue;
    if (!element.cdata) element.cdata.emplace();
    element.cdata->append(child.value());
  }
  return element;
}

// Elements walked between two questions to the caller's stop.
constexpr std::size_t kElementsPerAsk = 4096;

// The elements under `top`, depth first in document order without recursion: `enter(node)`
// before an element's children, `leave()` once past the last of them (for an element with
// any child node). Nesting deeper than kMaxDocumentDepth is refused, and the caller's stop
// asked every kElementsPerAsk elements.
template <class Enter, class Leave>
support::Result<void, DocumentFault> walk_elements(const pugi::xml_node& top, const Lines& lines,
                                                   const std::function<bool()>& stop,
                                                   Enter&& enter, Leave&& leave) {
  std::size_t walked = 0;
  std::size_t depth = 1;  // of the elements below `node`'s parent, counting the top as 1
  pugi::xml_node node = top.first_child();
  while (node) {
    bool descend = false;
    if (node.type() == pugi::node_element) {
      if (depth >= kMaxDocumentDepth) {
        return support::fail(DocumentFault{support::format(
            "line {}: elements are nested more than {} deep", lines.line_of(node.offset_debug()),
            kMaxDocumentDepth)});
      }
      if (stop && ++walked % kElementsPerAsk == 0 && stop()) {
        return support::fail(DocumentFault{"the read was stopped"});
      }
      enter(node);
      if (node.first_child()) {
        ++depth;
        descend = true;
      }
    }
    if (descend) {
      node = node.first_child();
      continue;
    }
    while (node != top && !node.next_sibling()) {
      node = node.parent();
      if (node != top) {
        --depth;
        leave();
      }
    }
    if (node == top) break;
    node = node.next_sibling();
  }
  return {};
}

// The subtree under `top` as OdrElements.
support::Result<OdrElement, DocumentFault> tree_of(const pugi::xml_node& top, const Lines& lines,
                                                   const std::function<bool()>& stop) {
  OdrElement root = element_of(top, lines);
  // The element being filled at each depth below the root; a parent's children do not grow
  // while one of them is being filled, so the pointers hold.
  std::vector<OdrElement*> open{&root};
  KORVANE_TRY(walk_elements(
      top, lines, stop,
      [&](const pugi::xml_node& node) {
        OdrElement& added = open.back()->add(element_of(node, lines));
        if (node.first_child()) open.push_back(&added);
      },
      [&] { open.pop_back(); }));
  return root;
}

// The text of a string the parser made: where it lies in the document's text, as it is;
// anywhere else (the parser's own memory), kept by the document.
const char* kept_text(XmlDocument& document, const char* text) {
  const char* begin = document.text.data();
  if (text >= begin && text <= begin + document.text.size()) return text;
  return document.texts.emplace_back(text).c_str();
}

// The records of the subtree under `top`, breadth first. A first pass in document order
// counts them, refusing nesting deeper than kMaxDocumentDepth and asking the caller's stop, as
// tree_of does; the second makes them, so they never move once made.
support::Result<void, DocumentFault> records_of(const pugi::xml_node& top, const Lines& lines,
                                                const std::function<bool()>& stop,
                                                XmlDocument& document) {
  std::size_t elements = 1;
  std::size_t attributes = 0;
  for (pugi::xml_attribute a = top.first_attribute(); a; a = a.next_attribute()) ++attributes;
  KORVANE_TRY(walk_elements(
      top, lines, stop,
      [&](const pugi::xml_node& node) {
        ++elements;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
          ++attributes;
        }
      },
      [] {}));

  document.elements.reserve(elements);
  document.attributes.reserve(attributes);
  std::vector<pugi::xml_node> sources;  // beside each record, the node it is made from
  sources.reserve(elements);
  sources.push_back(top);
  document.elements.emplace_back();
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const pugi::xml_node source = sources[i];
    XmlElement& element = document.elements[i];
    element.name = kept_text(document, source.name());
    element.line = lines.line_of(source.offset_debug());
    const std::size_t first = document.attributes.size();
    for (pugi::xml_attribute a = source.first_attribute(); a; a = a.next_attribute()) {
      document.attributes.push_back(
          XmlAttribute{kept_text(document, a.name()), kept_text(document, a.value())});
    }
    element.attributes = std::span<const XmlAttribute>(document.attributes.data() + first,
                                                       document.attributes.size() - first);
    std::string* text = nullptr;
    const std::size_t children = document.elements.size();
    for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling()) {
      if (is_text(child)) {
        if (text == nullptr) text = &document.texts.emplace_back();
        text->append(child.value());
      } else if (child.type() == pugi::node_element) {
        document.elements.emplace_back();
        sources.push_back(child);
      }
    }
    element.cdata = text;
    element.children = std::span<const XmlElement>(document.elements.data() + children,
                                                   document.elements.size() - children);
  }
  return {};
}

// The <OpenDRIVE> element of a parse, or what is wrong with the text.
support::Result<pugi::xml_node, DocumentFault> top_of(const pugi::xml_document& document,
                                                      const pugi::xml_parse_result& parsed,
                                                      const Lines& lines) {
  // Memory that runs out is no fault of the document: it ends the read as it would anywhere.
  if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
  if (!parsed) {
    return support::fail(DocumentFault{
        support::format("{} at line {} column {}", parsed.description(),
                        lines.line_of(parsed.offset), lines.column_of(parsed.offset))});
  }
  const pugi::xml_node top = find_root(document);
  if (!top) return support::fail(DocumentFault{"no element is named OpenDRIVE"});
  return top;
}

// The read's last check: the root holds a <header>.
template <class Element>
support::Result<void, DocumentFault> check_header(const Element& root) {
  if (!root.child("header")) {
    return support::fail(DocumentFault{
        support::format("line {}: <{}> has no <header>", root.line, root.name)});
  }
  return {};
}

}  // namespace

support::Result<std::unique_ptr<XmlDocument>, DocumentFault> read_opendrive_records(
    std::string text, const std::function<bool()>& stop) {
  auto document = std::make_unique<XmlDocument>();
  document->text = std::move(text);
  std::string& buffer = document->text;
  const Lines lines(buffer);
  {
    pugi::xml_document parsed_tree;
    // With the text's terminating NUL, as the parser has the copy it makes of a text it
    // may not change: its accounts of a fault at the end count that NUL. It writes only a
    // NUL there.
    const pugi::xml_parse_result parsed = parsed_tree.load_buffer_inplace(
        buffer.data(), buffer.size() + 1, pugi::parse_default, pugi::encoding_utf8);
    KORVANE_TRY_ASSIGN(const pugi::xml_node top, top_of(parsed_tree, parsed, lines));
    KORVANE_TRY(records_of(top, lines, stop, *document));
  }
  KORVANE_TRY(check_header(document->root()));
  return document;
}

support::Result<OdrElement, DocumentFault> read_opendrive_xml(std::string_view text,
                                                              const std::function<bool()>& stop) {
  const Lines lines(text);
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  KORVANE_TRY_ASSIGN(const pugi::xml_node top, top_of(document, parsed, lines));
  KORVANE_TRY_ASSIGN(OdrElement root, tree_of(top, lines, stop));
  KORVANE_TRY(check_header(root));
  return root;
}

std::vector<const OdrElement*> children_named(const OdrElement& element, std::string_view name) {
  std::vector<const OdrElement*> out;
  for (const OdrElement& child : element.children) {
    if (child.name == name) out.push_back(&child);
  }
  return out;
}

}  // namespace korvane::opendrive
