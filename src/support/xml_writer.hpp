// A small streaming XML emitter into one growing buffer. The formats fix the layout byte
// for byte, so the style says how lines break and indent, how an element with nothing inside
// closes, and which characters an attribute value escapes:
//
//   XmlWriter xml(XmlStyle{.indent = "  ", .line_breaks = true});
//   xml.declaration();                      // <?xml version="1.0"?>
//   xml.start_element("osm");
//   xml.attribute("version", "0.6");
//   xml.start_element("node");
//   xml.attribute_int("id", 5);
//   xml.end_element();                      //   <node id="5" />
//   xml.end_element();                      // </osm>
//   std::string text = std::move(xml).finish();
//
// Every character XML 1.0 does not allow (C0 controls other than tab, line feed and carriage
// return, U+FFFE, U+FFFF) and every byte that is not part of valid UTF-8 is written as U+FFFD,
// so the output is always well-formed and writing cannot fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/text_sink.hpp"

namespace korvane::support {

// Which characters an attribute value writes as references, besides & < and the double
// quote, which it always escapes.
struct XmlAttributeEscapes {
  bool greater_than = false;  // > as &gt;
  bool apostrophe = false;    // ' as &apos;
  bool whitespace = false;    // tab, line feed, carriage return as &#9; &#10; &#13;
};

struct XmlStyle {
  // One level of indentation, written before each item on a new line.
  std::string_view indent = {};
  // Each item (declaration, comment, tag) on a line of its own; the text ends with a line feed.
  bool line_breaks = false;
  // An element closed with nothing inside: "<a />" or "<a/>" when set, else "<a></a>" (the
  // end tag on a line of its own when lines break).
  bool self_close_empty = true;
  bool space_before_self_close = true;
  XmlAttributeEscapes escapes;
};

class XmlWriter {
 public:
  explicit XmlWriter(XmlStyle style, std::size_t reserve = 0);

  // <?xml version="1.0"?>, with encoding="..." when one is given.
  void declaration(std::string_view encoding = {});
  // <!--text-->; the text must not hold "--" nor end with "-".
  void comment(std::string_view text);

  // Opens "<name"; attributes follow until the first child, text or end_element.
  void start_element(std::string_view name);
  void attribute(std::string_view name, std::string_view value);
  void attribute_int(std::string_view name, std::int64_t value);
  // A number already formatted (digits, sign, point, exponent letter): nothing in it needs
  // escaping, so it is copied as it is.
  void attribute_number(std::string_view name, std::string_view formatted);
  // Escaped character data (& < > as references) inside the open element, on its line.
  void text(std::string_view value);
  // A CDATA section; "]]>" inside the text is split across two sections.
  void cdata(std::string_view value);
  // Closes the innermost open element; one with nothing inside closes as the style says.
  void end_element();
  // Closes the innermost open element with an end tag even when nothing is inside, on a line
  // of its own when lines break (a root that must show both tags).
  void end_element_with_end_tag();

  // An element with these attributes, in order, and nothing inside: always self-closed.
  using NameValue = std::pair<std::string_view, std::string_view>;
  void empty_element(std::string_view name, std::initializer_list<NameValue> attributes);
  // A whole element its caller made (well-formed, its attribute values escaped as the style
  // says, its inner lines broken and indented as the style would), written as the next item
  // at the current depth: for elements of a fixed layout written by the million.
  void markup(std::string_view element);

  // The text written so far, handed over; the writer goes on into a fresh buffer, so a long
  // document can be kept in pieces. finish() then returns only what follows.
  std::string take_written();
  // The text written so far, appended to `out`; the writer goes on in the same buffer.
  void drain_to(TextSink& out);
  std::size_t written_bytes() const { return out_.size(); }
  // The whole text; every element must be closed.
  std::string finish() &&;

 private:
  struct Open {
    std::string name;
    bool has_content = false;
    bool has_text = false;
  };

  void begin_item();
  void close_start_tag();
  // Writes ` name="` into the open start tag; the value and its closing quote follow.
  void open_attribute(std::string_view name);
  void end(bool may_self_close);

  XmlStyle style_;
  std::string out_;
  std::vector<Open> open_;
  bool start_tag_open_ = false;
  bool first_item_ = true;
};

// Appends the value escaped as an attribute value (without the quotes).
void append_xml_attribute_value(std::string& out, std::string_view value,
                                const XmlAttributeEscapes& escapes);
// Appends the value escaped as character data.
void append_xml_text(std::string& out, std::string_view value);

}  // namespace korvane::support
