#include "opendrive/document_writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "support/ascii.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/xml_writer.hpp"

namespace korvane::opendrive {

namespace {

constexpr support::XmlStyle kStyle{
    .indent = {},
    .line_breaks = false,
    .self_close_empty = true,
    .space_before_self_close = true,
    .escapes = {.greater_than = true, .apostrophe = false, .whitespace = true},
};

bool name_before(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return support::ascii_lower(x) < support::ascii_lower(y);
  });
}

// Writes the element's attributes in the order they are written into `order`, which holds
// at least as many places; an insertion sort keeps equal names in their filled order.
void attribute_order(const OdrElement& element, std::size_t* order) {
  const std::size_t count = element.attributes.size();
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  if (element.name == "header") return;
  const bool type_first = element.name == "lane";
  const auto before = [&](std::size_t i, std::size_t j) {
    const std::string_view a = element.attributes[i].name;
    const std::string_view b = element.attributes[j].name;
    if (type_first && (a == "type") != (b == "type")) return a == "type";
    return name_before(a, b);
  };
  for (std::size_t i = 1; i < count; ++i) {
    const std::size_t moving = order[i];
    std::size_t at = i;
    for (; at > 0 && before(moving, order[at - 1]); --at) order[at] = order[at - 1];
    order[at] = moving;
  }
}

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

class DocumentWriter {
 public:
  support::Result<void, OdrWriteError> element(const OdrElement& e) {
    xml_.start_element(e.name);
    std::size_t inline_order[16];
    std::vector<std::size_t> long_order;
    std::size_t* order = inline_order;
    if (e.attributes.size() > std::size(inline_order)) {
      long_order.resize(e.attributes.size());
      order = long_order.data();
    }
    attribute_order(e, order);
    for (std::size_t k = 0; k < e.attributes.size(); ++k) {
      const OdrAttribute& a = e.attributes[order[k]];
      if (const double* real = std::get_if<double>(&a.value)) {
        if (!std::isfinite(*real)) {
          return support::fail(OdrWriteError{
              support::format(
                  "The xml write process failed because of an internal error: the attribute {} "
                  "of <{}> is {}, which no real of the schema can hold",
                  a.name, e.name, *real),
              e.name, a.name, support::format("{}", *real)});
        }
        scratch_.clear();
        append_odr_real(scratch_, *real);
        xml_.attribute_number(a.name, scratch_);
      } else if (const std::int64_t* integer = std::get_if<std::int64_t>(&a.value)) {
        xml_.attribute_int(a.name, *integer);
      } else {
        xml_.attribute(a.name, std::get<std::string>(a.value));
      }
    }
    if (e.cdata) xml_.cdata(*e.cdata);
    for (const OdrElement& child : e.children) {
      auto written = element(child);
      if (!written) return written;
    }
    xml_.end_element();
    return {};
  }

  void open(std::string_view name) { xml_.start_element(name); }
  void close() { xml_.end_element(); }
  std::size_t written_bytes() const { return xml_.written_bytes(); }
  void drain_to(support::TextSink& out) { xml_.drain_to(out); }
  std::string take_written() { return xml_.take_written(); }
  // The markup alone, without the declaration and the final line feed.
  std::string finish_markup() && { return std::move(xml_).finish(); }

  // The declaration line, the markup and a final line feed.
  std::string finish() && {
    std::string text = std::move(xml_).finish();
    // Inserted in place: the buffer has room to spare, so the text is not copied whole.
    text.insert(0, kDeclaration);
    text += '\n';
    return text;
  }

 private:
  support::XmlWriter xml_{kStyle, 1 << 16};
  std::string scratch_;
};

}  // namespace

void append_odr_real(std::string& out, double value) {
  KORVANE_ASSERT(std::isfinite(value), "an OpenDRIVE real that is not finite");
  // Most reals of a document are a positive zero: its text without formatting.
  if (value == 0 && !std::signbit(value)) {
    out.append("0.00000000000000000e0");
    return;
  }
  char buffer[40];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 17);
  KORVANE_ASSERT(ec == std::errc(), "a real that does not fit its buffer");
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  out.append(text.substr(0, e + 1));
  std::string_view exponent = text.substr(e + 1);
  if (exponent.front() == '+') {
    exponent.remove_prefix(1);
  } else if (exponent.front() == '-') {
    out += '-';
    exponent.remove_prefix(1);
  }
  while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
  out.append(exponent);
}

support::Result<std::string, OdrWriteError> write_odr_xml(const OdrElement& root) {
  DocumentWriter writer;
  auto written = writer.element(root);
  if (!written) return support::fail(std::move(written).error());
  return std::move(writer).finish();
}

// The text goes to the sink in runs of about this size, so that no buffer grows with the whole.
constexpr std::size_t kRunBytes = std::size_t{1} << 16;

struct OdrStreamWriter::State {
  support::TextSink& out;
  DocumentWriter writer;
  bool wrote_child = false;
  // Kept children: whole elements without a root, in runs and what follows them.
  std::vector<std::string> kept_runs;
  DocumentWriter kept;
};

OdrStreamWriter::OdrStreamWriter(support::TextSink& out, std::string_view root_name)
    : state_(std::make_unique<State>(out)) {
  out.append(kDeclaration);
  state_->writer.open(root_name);
}

OdrStreamWriter::~OdrStreamWriter() = default;

support::Result<void, OdrWriteError> OdrStreamWriter::write(const OdrElement& child) {
  state_->wrote_child = true;
  auto written = state_->writer.element(child);
  if (written && state_->writer.written_bytes() >= kRunBytes) state_->writer.drain_to(state_->out);
  return written;
}

support::Result<void, OdrWriteError> OdrStreamWriter::keep(const OdrElement& child) {
  auto written = state_->kept.element(child);
  if (written && state_->kept.written_bytes() >= kRunBytes) {
    state_->kept_runs.push_back(state_->kept.take_written());
  }
  return written;
}

void OdrStreamWriter::write_kept() {
  // A child written before closed the root's start tag: the kept text follows it as it is.
  KORVANE_ASSERT(state_->wrote_child, "kept OpenDRIVE records written before any other");
  state_->writer.drain_to(state_->out);
  for (std::string& run : state_->kept_runs) {
    state_->out.append(run);
    std::string().swap(run);
  }
  state_->kept_runs.clear();
  state_->kept.drain_to(state_->out);
}

void OdrStreamWriter::write_text(std::string_view children) {
  // As for the kept text: a child written before closed the root's start tag.
  KORVANE_ASSERT(state_->wrote_child, "OpenDRIVE records as text written before any other");
  state_->writer.drain_to(state_->out);
  state_->out.append(children);
}

void OdrStreamWriter::finish() && {
  state_->writer.close();
  state_->out.append(std::move(state_->writer).finish_markup());
  state_->out.append('\n');
}

struct OdrElementsText::State {
  DocumentWriter writer;
};

OdrElementsText::OdrElementsText() : state_(std::make_unique<State>()) {}

OdrElementsText::~OdrElementsText() = default;

support::Result<void, OdrWriteError> OdrElementsText::add(const OdrElement& element) {
  return state_->writer.element(element);
}

std::string OdrElementsText::take() && { return std::move(state_->writer).finish_markup(); }

}  // namespace korvane::opendrive
