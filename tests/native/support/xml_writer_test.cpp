/*
 * Drives the XML writer through whole documents and compares the exact bytes it gives back. One
 * helper writes the same document in three styles, so the layouts differ by style alone. The other
 * tests cover the escaping of attribute values, text and CDATA, and the calls that must throw. A
 * document is built by starting and ending elements in pairs, with attributes set before any
 * content, and is taken out at the end by finish() on a moved writer.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/fault.hpp"
#include "support/xml_writer.hpp"

using korvane::support::XmlAttributeEscapes;
using korvane::support::XmlStyle;
using korvane::support::XmlWriter;

namespace {

// Lines ended by a line feed, two spaces a level, " />", tab, LF and CR as references.
XmlStyle lines_of_two() {
  // Raw tabs and line ends in an attribute are turned into spaces by an XML parser; written as
  // references they survive.
  return XmlStyle{.indent = "  ", .line_breaks = true, .escapes = {.whitespace = true}};
}

// Four spaces a level, end tags of opened elements always written, "/>", > and ' escaped.
XmlStyle lines_of_four() {
  return XmlStyle{.indent = "    ",
                  .line_breaks = true,
                  .self_close_empty = false,
                  .space_before_self_close = false,
                  .escapes = {.greater_than = true, .apostrophe = true}};
}

// One run of markup.
XmlStyle one_run() { return XmlStyle{.escapes = {.greater_than = true}}; }

// Writes one document with an empty element, a nested one, the one-call shorthand and a text
// element, so each layout rule shows in the result.
std::string nested(XmlStyle style) {
  XmlWriter xml(style);
  // An empty encoding leaves the attribute out of the declaration. That happens for the two-space
  // style alone; the other two pass UTF-8.
  xml.declaration(style.line_breaks && style.indent.size() == 2 ? "" : "UTF-8");
  xml.comment(" made here ");
  xml.start_element("root");
  xml.attribute("v", "1");
  xml.start_element("empty");
  xml.attribute_int("id", -3);
  xml.end_element();
  xml.start_element("opened");
  xml.start_element("leaf");
  xml.end_element();
  xml.end_element();
  xml.empty_element("shorthand", {{"a", "x"}, {"b", "y"}});
  xml.start_element("note");
  xml.text("a < b");
  xml.end_element();
  xml.end_element();
  return std::move(xml).finish();
}

}  // namespace

TEST(XmlWriter, Layouts) {
  EXPECT_EQ(nested(lines_of_two()),
            "<?xml version=\"1.0\"?>\n"
            "<!-- made here -->\n"
            "<root v=\"1\">\n"
            "  <empty id=\"-3\" />\n"
            "  <opened>\n"
            "    <leaf />\n"
            "  </opened>\n"
            "  <shorthand a=\"x\" b=\"y\" />\n"
            "  <note>a &lt; b</note>\n"
            "</root>\n");
  // Without self-closing, an element that was started gets its end tag on a line of its own even
  // when empty. The empty_element shorthand still closes itself, here without the space.
  EXPECT_EQ(nested(lines_of_four()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!-- made here -->\n"
            "<root v=\"1\">\n"
            "    <empty id=\"-3\">\n"
            "    </empty>\n"
            "    <opened>\n"
            "        <leaf>\n"
            "        </leaf>\n"
            "    </opened>\n"
            "    <shorthand a=\"x\" b=\"y\"/>\n"
            "    <note>a &lt; b</note>\n"
            "</root>\n");
  EXPECT_EQ(nested(one_run()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- made here --><root v=\"1\">"
            "<empty id=\"-3\" /><opened><leaf /></opened><shorthand a=\"x\" b=\"y\" />"
            "<note>a &lt; b</note></root>");
}

// Shows what is escaped whatever the flags say (<, & and the double quote) and what waits for its
// flag: >, the apostrophe, and tab, LF and CR. An encoded surrogate gives three replacement
// characters, one for each of its bytes.
TEST(XmlWriter, AttributeEscapes) {
  const struct {
    XmlAttributeEscapes escapes;
    const char* value;
    const char* written;
  } cases[] = {
      {{.whitespace = true}, "a<b & \"c\" > d", "a&lt;b &amp; &quot;c&quot; > d"},
      {{.whitespace = true}, "it's\t1\n2\r3", "it's&#9;1&#10;2&#13;3"},
      {{.greater_than = true, .apostrophe = true}, "<'&'>\"", "&lt;&apos;&amp;&apos;&gt;&quot;"},
      {{.greater_than = true, .apostrophe = true}, "tab\there", "tab\there"},
      // Characters XML cannot hold become U+FFFD; valid UTF-8 passes unchanged.
      {{}, "\x01x\x1f", "\xEF\xBF\xBDx\xEF\xBF\xBD"},
      {{}, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97 \xEF\xBF\xBD",
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97 \xEF\xBF\xBD"},
      {{}, "bad \xC3 byte", "bad \xEF\xBF\xBD byte"},
      {{}, "\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // U+FFFE, U+FFFF
      {{}, "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
      {{}, "\x7F", "\x7F"},
  };
  for (const auto& c : cases) {
    std::string out;
    korvane::support::append_xml_attribute_value(out, c.value, c.escapes);
    EXPECT_EQ(out, c.written) << c.value;
  }
  // A NUL inside the value is replaced, not taken as its end.
  std::string out;
  // The length is given because a plain C string would end at the NUL and lose the "b".
  korvane::support::append_xml_attribute_value(out, std::string_view("a\0b", 3), {});
  EXPECT_EQ(out, "a\xEF\xBF\xBD" "b");
}

TEST(XmlWriter, TextAndCdata) {
  XmlWriter xml(one_run());
  xml.start_element("t");
  xml.text("x > y & \"z\"\x02");
  xml.end_element();
  xml.start_element("c");
  // A CDATA section cannot hold "]]>", so the writer ends the section after "]]" and opens another
  // that begins with ">". A parser joins the two back into the given text.
  xml.cdata("+proj=tmerc ]]> end");
  xml.end_element();
  EXPECT_EQ(std::move(xml).finish(),
            "<t>x &gt; y &amp; \"z\"\xEF\xBF\xBD</t>"
            "<c><![CDATA[+proj=tmerc ]]]]><![CDATA[> end]]></c>");
}

// A document finished with an element open, an end or an attribute with no element open, and a
// comment holding "--", which XML forbids, each throw.
TEST(XmlWriter, MisuseIsAnInternalFault) {
  XmlWriter unclosed(one_run());
  unclosed.start_element("a");
  EXPECT_THROW((void)std::move(unclosed).finish(), korvane::support::InternalFault);
  XmlWriter stray(one_run());
  EXPECT_THROW(stray.end_element(), korvane::support::InternalFault);
  EXPECT_THROW(stray.attribute("a", "b"), korvane::support::InternalFault);
  EXPECT_THROW(stray.comment("a -- b"), korvane::support::InternalFault);
}

TEST(XmlWriter, EndTagKeptOnRequest) {
  XmlWriter xml(lines_of_two());
  xml.start_element("osm");
  xml.attribute("version", "0.6");
  // This style would write the empty element as "<osm ... />"; the call overrides that for one
  // element, and the end tag goes on the next line.
  xml.end_element_with_end_tag();
  EXPECT_EQ(std::move(xml).finish(), "<osm version=\"0.6\">\n</osm>\n");
}
