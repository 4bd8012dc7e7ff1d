/*
 * Writes XML piece by piece into out_, keeping a stack of the open elements. A start tag stays
 * unclosed while attributes are added, and start_tag_open_ records this; the next item or text
 * closes it, or end() turns it into a self-closed one. Tags, comments, the declaration and
 * ready-made markup go through begin_item, which places line breaks and indentation, while text
 * and CDATA stay on the current line. Values pass through append_escaped, but names, comments,
 * preformatted numbers and markup are copied as given.
 */
#include "support/xml_writer.hpp"

#include <algorithm>
#include <array>

#include "support/fault.hpp"
#include "support/number.hpp"
#include "support/utf8.hpp"

namespace korvane::support {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool allowed_in_xml(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Appends `value`, writing each byte that `reference` names as its reference and every
// character XML does not allow, or byte that is not valid UTF-8, as U+FFFD.
template <class Reference>
void append_escaped(std::string& out, std::string_view value, Reference reference) {
  std::size_t run = 0;  // start of the bytes not yet appended
  std::size_t pos = 0;
  // Untouched bytes are copied in runs: for "a<b" as text, "a" is appended at pos 1, then the
  // reference, run becomes 2, and the append after the loop adds "b".
  while (pos < value.size()) {
    const auto byte = static_cast<unsigned char>(value[pos]);
    if (byte >= 0x80) {
      std::size_t next = pos;
      const char32_t c = decode_utf8(value, next);
      // A malformed sequence decodes as U+FFFD over one byte; a written U+FFFD is three.
      const bool valid = c != 0xFFFD || next - pos == 3;
      if (valid && allowed_in_xml(c)) {
        pos = next;
        continue;
      }
      // One U+FFFD replaces all the bytes decoded: U+FFFE is valid UTF-8 of three bytes and
      // becomes one replacement, while malformed bytes are replaced one at a time.
      out.append(value, run, pos - run);
      out += kReplacement;
      pos = next;
      run = pos;
      continue;
    }
    // An empty result means that the byte has no reference and is kept if XML allows it.
    const std::string_view ref = reference(static_cast<char>(byte));
    if (!ref.empty()) {
      out.append(value, run, pos - run);
      out += ref;
      run = ++pos;
      continue;
    }
    if (!allowed_in_xml(byte)) {
      out.append(value, run, pos - run);
      out += kReplacement;
      run = ++pos;
      continue;
    }
    ++pos;
  }
  out.append(value, run, value.size() - run);
}

}  // namespace

void append_xml_attribute_value(std::string& out, std::string_view value,
                                const XmlAttributeEscapes& escapes) {
  // Printable ASCII with nothing to escape, the common case, goes as it is.
  static constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x80; ++byte) plain[static_cast<std::size_t>(byte)] = true;
    // The table is fixed at compile time, so > and ' count as not plain whatever the escapes say;
    // the slower path below then decides by them.
    for (const char c : {'&', '<', '"', '>', '\''}) plain[static_cast<unsigned char>(c)] = false;
    return plain;
  }();
  const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
    return kPlain[static_cast<unsigned char>(c)];
  });
  if (plain) {
    out += value;
    return;
  }
  append_escaped(out, value, [&](char c) -> std::string_view {
    switch (c) {
      case '&': return "&amp;";
      case '<': return "&lt;";
      case '"': return "&quot;";
      case '>': return escapes.greater_than ? "&gt;" : "";
      case '\'': return escapes.apostrophe ? "&apos;" : "";
      case '\t': return escapes.whitespace ? "&#9;" : "";
      case '\n': return escapes.whitespace ? "&#10;" : "";
      case '\r': return escapes.whitespace ? "&#13;" : "";
      default: return "";
    }
  });
}

void append_xml_text(std::string& out, std::string_view value) {
  append_escaped(out, value, [](char c) -> std::string_view {
    switch (c) {
      case '&': return "&amp;";
      case '<': return "&lt;";
      case '>': return "&gt;";
      default: return "";
    }
  });
}

// style.indent is a view that begin_item reads on later calls, so its characters must outlive the
// writer.
XmlWriter::XmlWriter(XmlStyle style, std::size_t reserve) : style_(style) {
  out_.reserve(reserve);
}

// The start tag must be closed first, or the line break would land inside it. Indentation follows
// open_.size(), so start_element calls this before pushing its element and end() after popping it.
void XmlWriter::begin_item() {
  close_start_tag();
  if (style_.line_breaks && !first_item_) {
    out_ += '\n';
    for (std::size_t level = 0; level < open_.size(); ++level) out_ += style_.indent;
  }
  first_item_ = false;
}

void XmlWriter::close_start_tag() {
  if (!start_tag_open_) return;
  out_ += '>';
  start_tag_open_ = false;
}

void XmlWriter::declaration(std::string_view encoding) {
  KORVANE_ASSERT(first_item_, "the XML declaration comes first");
  begin_item();
  out_ += "<?xml version=\"1.0\"";
  if (!encoding.empty()) {
    out_ += " encoding=\"";
    out_ += encoding;
    out_ += '"';
  }
  out_ += "?>";
}

void XmlWriter::comment(std::string_view text) {
  KORVANE_ASSERT(text.find("--") == std::string_view::npos && (text.empty() || text.back() != '-'),
                 "an XML comment holding \"--\" or ending in \"-\"");
  if (!open_.empty()) open_.back().has_content = true;
  begin_item();
  out_ += "<!--";
  out_ += text;
  out_ += "-->";
}

void XmlWriter::start_element(std::string_view name) {
  if (!open_.empty()) open_.back().has_content = true;
  begin_item();
  out_ += '<';
  out_ += name;
  open_.push_back(Open{std::string(name), false, false});
  start_tag_open_ = true;
}

void XmlWriter::open_attribute(std::string_view name) {
  KORVANE_ASSERT(start_tag_open_, "an XML attribute outside a start tag");
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
}

void XmlWriter::attribute(std::string_view name, std::string_view value) {
  open_attribute(name);
  append_xml_attribute_value(out_, value, style_.escapes);
  out_ += '"';
}

void XmlWriter::attribute_number(std::string_view name, std::string_view formatted) {
  open_attribute(name);
  out_ += formatted;
  out_ += '"';
}

void XmlWriter::attribute_int(std::string_view name, std::int64_t value) {
  open_attribute(name);
  append_int(out_, value);
  out_ += '"';
}

void XmlWriter::text(std::string_view value) {
  KORVANE_ASSERT(!open_.empty(), "XML text outside an element");
  // Even an empty value closes the start tag, so the element can no longer self-close and gets its
  // end tag on the same line.
  close_start_tag();
  open_.back().has_content = true;
  open_.back().has_text = true;
  append_xml_text(out_, value);
}

void XmlWriter::cdata(std::string_view value) {
  KORVANE_ASSERT(!open_.empty(), "a CDATA section outside an element");
  close_start_tag();
  open_.back().has_content = true;
  open_.back().has_text = true;
  out_ += "<![CDATA[";
  // References are not recognised inside CDATA, so only the replacement by U+FFFD applies here.
  const auto verbatim = [](char) { return std::string_view(); };
  std::size_t from = 0;
  // For "a]]>b" the match is at 1: the first section receives "a]]", from becomes 3, and the
  // second section receives ">b".
  for (std::size_t at = value.find("]]>"); at != std::string_view::npos;
       at = value.find("]]>", from)) {
    // "]]" ends one section and ">" starts the next.
    append_escaped(out_, value.substr(from, at + 2 - from), verbatim);
    out_ += "]]><![CDATA[";
    from = at + 2;
  }
  append_escaped(out_, value.substr(from), verbatim);
  out_ += "]]>";
}

void XmlWriter::end_element() { end(style_.self_close_empty); }

void XmlWriter::end_element_with_end_tag() { end(false); }

void XmlWriter::end(bool may_self_close) {
  KORVANE_ASSERT(!open_.empty(), "an XML end tag without an open element");
  const Open element = std::move(open_.back());
  // The flag is still set only if nothing followed the attributes, since children, comments, text
  // and markup all close the start tag.
  if (start_tag_open_ && may_self_close) {
    out_ += style_.space_before_self_close ? " />" : "/>";
    start_tag_open_ = false;
    open_.pop_back();
    return;
  }
  // After text the end tag follows directly, as a line break before it would become part of the
  // element's text.
  if (element.has_text) {
    close_start_tag();
  } else {
    open_.pop_back();
    begin_item();  // the end tag on a line of its own
    // Put back so that both branches leave the element on the stack for the one pop at the end.
    open_.push_back(element);
  }
  out_ += "</";
  out_ += element.name;
  out_ += '>';
  open_.pop_back();
}

void XmlWriter::markup(std::string_view element) {
  if (!open_.empty()) open_.back().has_content = true;
  begin_item();
  out_ += element;
}

void XmlWriter::empty_element(std::string_view name, std::initializer_list<NameValue> attributes) {
  start_element(name);
  for (const auto& [key, value] : attributes) attribute(key, value);
  end(true);
}

std::string XmlWriter::take_written() {
  // The cut falls wherever the writer stands: right after start_element the piece ends inside the
  // tag, and its ">" opens the next piece. The stack and first_item_ are kept, so indentation goes
  // on as before, and the pieces must be joined in order.
  std::string written = std::move(out_);
  // A moved-from string has an unspecified value, so it is replaced before the writer goes on.
  out_ = std::string();
  out_.reserve(written.capacity());
  return written;
}

void XmlWriter::drain_to(TextSink& out) {
  out.append(out_);
  out_.clear();
}

std::string XmlWriter::finish() && {
  KORVANE_ASSERT(open_.empty() && !start_tag_open_, "an XML element left open");
  // A writer that has written no item yields no line feed either.
  if (style_.line_breaks && !first_item_) out_ += '\n';
  return std::move(out_);
}

}  // namespace korvane::support
