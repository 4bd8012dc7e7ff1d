// Where the OpenDRIVE record writers put what they make, one element at a time:
//
//   out.open("width");
//   out.real("a", a).real("b", b).real("c", c).real("d", d).real("sOffset", s);
//   out.close();
//
// A writer gives each element's attributes in the order the document writes them
// (document_writer.hpp): by name, a capital ranking as its small letter, `type` first in a
// `lane`. OdrTextOut (document_writer.hpp) writes them as text as they come, with no tree;
// OdrTreeOut builds the document model, for whoever needs a tree. Element and attribute names
// are the writers' constant texts.
//
// Every station a record starts at (a road's `s`, a lane record's `sOffset`) goes through
// `station`, which writes a value within kAtStart of the start of its road or lane section as
// that start exactly: a record a hair past it (float noise of a sum of lengths or of a file
// read) leaves a reader with nothing in force at the start, and some readers do not check.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "opendrive/document.hpp"

namespace korvane::opendrive {

// How near the start of its road or lane section a record may lie and still start there.
inline constexpr double kAtStart = 1e-9;

// A station from the start of a road, or an offset from the start of a lane section, as
// written: exactly 0 where it lies within kAtStart of it.
double written_station(double from_start);

class OdrOut {
 public:
  virtual ~OdrOut() = default;

  void open(std::string_view name) { do_open(name); }
  OdrOut& real(std::string_view name, double value) {
    do_real(name, value);
    return *this;
  }
  // A station or offset from the start of the record's road or section (written_station).
  OdrOut& station(std::string_view name, double from_start) {
    do_real(name, written_station(from_start));
    return *this;
  }
  OdrOut& integer(std::string_view name, std::int64_t value) {
    do_integer(name, value);
    return *this;
  }
  OdrOut& text(std::string_view name, std::string_view value) {
    do_text(name, value);
    return *this;
  }
  // Character data of the open element, written as a CDATA section.
  void cdata(std::string_view value) { do_cdata(value); }
  void close() { do_close(); }

 private:
  virtual void do_open(std::string_view name) = 0;
  virtual void do_real(std::string_view name, double value) = 0;
  virtual void do_integer(std::string_view name, std::int64_t value) = 0;
  virtual void do_text(std::string_view name, std::string_view value) = 0;
  virtual void do_cdata(std::string_view value) = 0;
  virtual void do_close() = 0;
};

// The elements as children of `parent`, in the order they are opened.
class OdrTreeOut final : public OdrOut {
 public:
  explicit OdrTreeOut(OdrElement& parent) : open_{&parent} {}

 private:
  void do_open(std::string_view name) override;
  void do_real(std::string_view name, double value) override;
  void do_integer(std::string_view name, std::int64_t value) override;
  void do_text(std::string_view name, std::string_view value) override;
  void do_cdata(std::string_view value) override;
  void do_close() override;

  // The parent and the elements open inside it, innermost last. An element is only added to
  // while it is innermost, so the pointers to the ones around it stay good.
  std::vector<OdrElement*> open_;
};

// An element opened when its first child comes and closed only when it was: a road's `link`,
// `objects` or `signals`, written only when there is something in them.
class OdrGroup {
 public:
  OdrGroup(OdrOut& out, std::string_view name) : out_(out), name_(name) {}

  // The out to write a child into, the group opened first if it is not yet.
  OdrOut& child() {
    if (!opened_) {
      out_.open(name_);
      opened_ = true;
    }
    return out_;
  }
  void close() {
    if (opened_) out_.close();
    opened_ = false;
  }

 private:
  OdrOut& out_;
  std::string_view name_;
  bool opened_ = false;
};

// The element with its attributes and children into `out`, the attributes in the document's
// order (header as filled, `type` first in a lane, else by name as above).
void write_element(OdrOut& out, const OdrElement& element);

}  // namespace korvane::opendrive
