/*
 * Formats JSON straight into a string buffer, with has_items_ as the stack of open brackets: its
 * depth gives the indent and its last entry tells whether a comma is due. A value first passes
 * through before_value, which may drain the buffer and then either uses up a pending key or lays
 * out a separator. Brackets must close in step with their opening, and a key must be followed by
 * its value.
 */
#include "support/json_writer.hpp"

#include <cmath>

#include "support/decimal_digits.hpp"
#include "support/fault.hpp"
#include "support/number.hpp"

namespace korvane::support {

namespace {

void append_exponent(std::string& out, int exponent) {
  // A positive exponent needs its plus written here, as append_int gives none.
  out += exponent < 0 ? '-' : '+';
  append_int(out, exponent < 0 ? -exponent : exponent);
}

}  // namespace

void append_json_number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // Both zeros compare equal to 0, so only the sign bit tells -0.0 apart.
  if (value == 0) {
    out += std::signbit(value) ? "-0.0" : "0.0";
    return;
  }
  const DecimalDigits d = decimal_digits(value);
  if (d.negative) out += '-';
  const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
  // The exponent belongs to the first digit, so exponent + 1 digits stand before the point: 15
  // with exponent 3 is padded to 1500.0, and 12345 with exponent 2 splits into 123.45.
  if (d.exponent >= 0 && d.exponent <= 15) {
    const auto integer = static_cast<std::size_t>(d.exponent) + 1;
    if (digits.size() <= integer) {
      out += digits;
      out.append(integer - digits.size(), '0');
      out += ".0";
    } else {
      out += digits.substr(0, integer);
      out += '.';
      out += digits.substr(integer);
    }
  } else if (d.exponent >= -5 && d.exponent < 0) {
    out += "0.";
    // The first digit's own place is not a zero, hence the - 1: exponent -5 takes four zeros,
    // giving 0.000015 for the digits 15.
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += digits;
  } else {
    out += digits.front();
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    append_exponent(out, d.exponent);
  }
}

void append_json_string(std::string& out, std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Start of the stretch not yet copied; plain bytes are passed over and go out in one append at
  // the next escape or at the end.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because a UTF-8 byte of 0x80 or more would be negative in a signed char and be
    // taken for a control byte.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(text, run, i - run);
    run = i + 1;
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case 0x08:
        out += "\\b";
        break;
      case 0x09:
        out += "\\t";
        break;
      case 0x0A:
        out += "\\n";
        break;
      case 0x0C:
        out += "\\f";
        break;
      case 0x0D:
        out += "\\r";
        break;
      default:
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
  }
  // After a final escape, run equals the size and this appends nothing.
  out.append(text, run, std::string_view::npos);
  out += '"';
}

JsonWriter::JsonWriter(JsonLayout layout, JsonNumberLayout numbers)
    : layout_(layout), numbers_(numbers) {
  out_.reserve(128);
}

void JsonWriter::next_item() {
  if (has_items_.empty()) return;
  const bool first = !has_items_.back();
  has_items_.back() = true;
  if (layout_ == JsonLayout::Compact) {
    if (!first) out_ += ',';
    return;
  }
  out_ += first ? "\n" : ",\n";
  out_.append(2 * has_items_.size(), ' ');
}

void JsonWriter::drain_into(Drain drain, void* context, std::size_t threshold) {
  drain_ = drain;
  drain_context_ = context;
  drain_threshold_ = threshold;
}

void JsonWriter::drain_into(TextSink& sink, std::size_t threshold) {
  const Drain append = [](void* context, std::string_view text) {
    static_cast<TextSink*>(context)->append(text);
  };
  drain_into(append, &sink, threshold);
}

void JsonWriter::before_value() {
  // Checked only as a value begins, so the buffer can grow past the threshold by a long value. A
  // key just written is drained ahead of its value, which does no harm: after_key_ still holds
  // back the separator.
  if (drain_ && out_.size() >= drain_threshold_) {
    drain_(drain_context_, out_);
    out_.clear();
  }
  if (after_key_) {
    after_key_ = false;
    return;
  }
  next_item();
}

void JsonWriter::open(char bracket) {
  before_value();
  out_ += bracket;
  has_items_.push_back(false);
}

void JsonWriter::close(char bracket) {
  KORVANE_ASSERT(!has_items_.empty() && !after_key_, "a JSON bracket closed out of turn");
  // Read before the pop, while the indent is measured after it, so that the closing bracket lines
  // up with the line that opened it.
  const bool had_items = has_items_.back();
  has_items_.pop_back();
  if (layout_ == JsonLayout::Readable && had_items) {
    out_ += '\n';
    out_.append(2 * has_items_.size(), ' ');
  }
  out_ += bracket;
}

void JsonWriter::begin_object() { open('{'); }
void JsonWriter::end_object() { close('}'); }
void JsonWriter::begin_array() { open('['); }
void JsonWriter::end_array() { close(']'); }

JsonWriter& JsonWriter::key(std::string_view key) {
  KORVANE_ASSERT(!has_items_.empty() && !after_key_, "a JSON key outside an object");
  next_item();
  append_json_string(out_, key);
  out_ += layout_ == JsonLayout::Compact ? ":" : ": ";
  after_key_ = true;
  // A view, not a copy: the key's characters must outlive the numbers that may be noted under it.
  last_key_ = key;
  return *this;
}

void JsonWriter::string(std::string_view text) {
  before_value();
  append_json_string(out_, text);
}

void JsonWriter::number(double value) {
  before_value();
  numbers_(out_, value);
  if (!std::isfinite(value)) [[unlikely]] note_unwritten(value);
}

void JsonWriter::note_unwritten(double value) {
  if (unwritten_) return;
  // Copies the key and the name, since both can change before unwritten() is asked.
  unwritten_ = JsonUnwritten{about_, std::string(last_key_), value};
}

void JsonWriter::about(std::string_view element) { about_.assign(element); }

void JsonWriter::count(std::uint64_t value) {
  before_value();
  append_uint(out_, value);
}

void JsonWriter::integer(std::int64_t value) {
  before_value();
  append_int(out_, value);
}

void JsonWriter::flag(bool value) {
  before_value();
  out_ += value ? "true" : "false";
}

void JsonWriter::null() {
  before_value();
  out_ += "null";
}

void JsonWriter::elements(std::string_view text) {
  KORVANE_ASSERT(layout_ == JsonLayout::Compact && !has_items_.empty() && !after_key_,
                 "JSON elements outside a compact array");
  // Must come before before_value, which would write a comma and mark the array as filled for no
  // element.
  if (text.empty()) return;
  before_value();
  out_ += text;
}

JsonWriter JsonWriter::elements_writer() const {
  KORVANE_ASSERT(!has_items_.empty() && !after_key_, "JSON elements outside an array");
  JsonWriter writer(layout_, numbers_);
  writer.has_items_ = has_items_;
  // Makes even the first element start with a separator, so that runs can be joined end to end;
  // the copied stack gives it the right indent.
  writer.has_items_.back() = true;
  return writer;
}

void JsonWriter::join_elements(std::string_view text) {
  KORVANE_ASSERT(!has_items_.empty() && !after_key_, "JSON elements outside an array");
  if (text.empty()) return;
  // Compact "," and readable ",\n  ..." both lose the comma before a first element.
  if (!has_items_.back()) text.remove_prefix(1);
  has_items_.back() = true;
  // Text that would bring the buffer to the threshold is handed over without being copied into it.
  // What was buffered goes first to keep the order: with a threshold of 100, 60 bytes held and 50
  // joined make two drain calls and leave the buffer empty.
  if (drain_ && out_.size() + text.size() >= drain_threshold_) {
    if (!out_.empty()) drain_(drain_context_, out_);
    out_.clear();
    drain_(drain_context_, text);
    return;
  }
  out_ += text;
}

std::string JsonWriter::take() {
  std::string text = std::move(out_);
  // A moved-from string has no specified content, so it is cleared explicitly. The drain and the
  // name set by about() stay in force for the next text.
  out_.clear();
  has_items_.clear();
  after_key_ = false;
  last_key_ = {};
  return text;
}

}  // namespace korvane::support
