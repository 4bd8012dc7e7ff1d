// A streaming JSON writer into one growing buffer, in two layouts:
//
//   compact    {"a":[1.0,2.0],"b":{}}
//   readable   {
//                "a": [
//                  1.0,
//                  2.0
//                ],
//                "b": {}
//              }
//
// Readable: two spaces per level, ": " after each key, every member and element on a line of
// its own, an empty object or array inline, the closing bracket on a line of its own.
// Strings escape `"` and `\`, \b \t \n \f \r, and every other byte below 0x20 as \u00xx
// (lower-case hex); every other byte, 0x7F, "/" and non-ASCII UTF-8 included, is copied.
// Numbers follow a layout the writer is given; append_json_number is the default.
//
// JSON has no number for NaN or an infinity: the writer writes one as its layout says (null
// by default) and keeps the first it was given, with the key it came under and the element
// named last, for the file's writer to refuse before it commits the text:
//
//   json.about("road/3");                  // what the values after it describe
//   json.key("station").number(NAN);        // written "null"
//   json.unwritten()                        // {"road/3", "station", NaN}
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/text_sink.hpp"

namespace korvane::support {

enum class JsonLayout : std::uint8_t { Compact, Readable };

// A number a JSON writer was given that JSON holds no number for.
struct JsonUnwritten {
  std::string element;  // what about() named last; empty when nothing was named
  std::string key;      // the key it came under, or the last before it in an array
  double value = 0;
};

// Appends the text of one number.
using JsonNumberLayout = void (*)(std::string& out, double value);

// The shortest digits that read back as the same double, with E the power of ten of the
// first digit: plain with at least one decimal for -5 <= E <= 15 ("1.0", "1500.0",
// "0.000015", "-0.0"), else d[.ddd]e±X ("1e+16", "1.5e-7", "5e-324"); null when not finite.
void append_json_number(std::string& out, double value);

// `text` between double quotes with the escapes above.
void append_json_string(std::string& out, std::string_view text);

class JsonWriter {
 public:
  explicit JsonWriter(JsonLayout layout, JsonNumberLayout numbers = &append_json_number);

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // The next member's key; its value follows with one of the calls below.
  JsonWriter& key(std::string_view key);

  void string(std::string_view text);
  void number(double value);
  void count(std::uint64_t value);
  void integer(std::int64_t value);
  void flag(bool value);
  void null();

  // Names the element the values from here on describe, for unwritten().
  void about(std::string_view element);
  // The first number given that is not finite; none while every number was. Kept by take();
  // elements made by another writer and joined here (elements(), join_elements()) are that
  // writer's to ask.
  const std::optional<JsonUnwritten>& unwritten() const { return unwritten_; }
  // Elements already written compact and joined by commas (`1.0,{"a":2}`), into the array
  // that is open, after a comma when it has elements; nothing when `text` is empty. Compact
  // layout only: lets a long array be formatted in runs elsewhere and joined here in order.
  void elements(std::string_view text);

  // A writer, in the same layout, for elements of the array open here made elsewhere (on
  // another thread, say) and joined by join_elements: each element it writes is laid out as
  // one following an earlier element of that array, its separator and indent first.
  JsonWriter elements_writer() const;
  // Text an elements_writer() made, appended to the array open here; the first element's
  // separator is laid out as the array's first when it has none yet.
  void join_elements(std::string_view text);

  // Hands the text written so far to `drain` whenever it has reached `threshold` bytes as a
  // value begins, and keeps only what follows; text() and take() then hold the rest.
  using Drain = void (*)(void* context, std::string_view text);
  void drain_into(Drain drain, void* context, std::size_t threshold);
  // The same into a sink, which must outlive the writer's last value.
  void drain_into(TextSink& sink, std::size_t threshold);

  const std::string& text() const { return out_; }
  // The text written; the writer is empty afterwards.
  std::string take();

 private:
  // The separator and indent before a member or element.
  void next_item();
  void before_value();
  void open(char bracket);
  void close(char bracket);
  void note_unwritten(double value);

  JsonLayout layout_;
  JsonNumberLayout numbers_;
  std::string out_;
  std::vector<bool> has_items_;  // one per open object or array
  Drain drain_ = nullptr;
  void* drain_context_ = nullptr;
  std::size_t drain_threshold_ = 0;
  bool after_key_ = false;
  // The last key given: a key's text is still there when the value after it is written.
  std::string_view last_key_;
  std::string about_;
  std::optional<JsonUnwritten> unwritten_;
};

}  // namespace korvane::support
