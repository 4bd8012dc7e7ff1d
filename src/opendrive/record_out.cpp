/*
 * Carries OpenDRIVE elements both ways between a tree and a stream of calls. OdrTreeOut keeps a
 * stack of open elements above the given parent, and attributes and character data go to the
 * innermost, so each open needs its close. write_element walks a finished tree and makes the calls
 * again, sorting the attributes on the way without changing the tree.
 */
#include "opendrive/record_out.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <variant>

#include "support/ascii.hpp"
#include "support/fault.hpp"

namespace korvane::opendrive {

namespace {

// Names that differ only in case rank as equal, neither before the other.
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
  // A lane filled as id, type, level starts as 0, 1, 2; `type` moves ahead of `id`, then `level`
  // stays behind it, giving 1, 0, 2: type, id, level.
  for (std::size_t i = 1; i < count; ++i) {
    const std::size_t moving = order[i];
    std::size_t at = i;
    for (; at > 0 && before(moving, order[at - 1]); --at) order[at] = order[at - 1];
    order[at] = moving;
  }
}

}  // namespace

// Works on both sides of the start: 4e-10 and -4e-10 both become 0, while 2e-9 is returned
// unchanged.
double written_station(double from_start) {
  return std::abs(from_start) <= kAtStart ? 0.0 : from_start;
}

void OdrTreeOut::do_open(std::string_view name) {
  open_.push_back(&open_.back()->add(std::string(name)));
}

void OdrTreeOut::do_real(std::string_view name, double value) { open_.back()->real(name, value); }

void OdrTreeOut::do_integer(std::string_view name, std::int64_t value) {
  open_.back()->integer(name, value);
}

void OdrTreeOut::do_text(std::string_view name, std::string_view value) {
  open_.back()->text(name, std::string(value));
}

void OdrTreeOut::do_cdata(std::string_view value) { open_.back()->cdata = std::string(value); }

void OdrTreeOut::do_close() {
  // The bottom entry is the caller's parent, which is never popped, so there is always an element
  // for the next call to write to.
  KORVANE_ASSERT(open_.size() > 1, "an OpenDRIVE element closed that was not opened");
  open_.pop_back();
}

void write_element(OdrOut& out, const OdrElement& element) {
  out.open(element.name);
  // Up to 16 attributes are ordered without an allocation. The vector is declared outside the
  // branch because `order` may point into it until the loop below ends.
  std::size_t inline_order[16];
  std::vector<std::size_t> long_order;
  std::size_t* order = inline_order;
  if (element.attributes.size() > std::size(inline_order)) {
    long_order.resize(element.attributes.size());
    order = long_order.data();
  }
  attribute_order(element, order);
  for (std::size_t k = 0; k < element.attributes.size(); ++k) {
    const OdrAttribute& a = element.attributes[order[k]];
    if (const double* real = std::get_if<double>(&a.value)) {
      out.real(a.name, *real);
    } else if (const std::int64_t* integer = std::get_if<std::int64_t>(&a.value)) {
      out.integer(a.name, *integer);
    } else {
      out.text(a.name, std::get<std::string>(a.value));
    }
  }
  // Content follows the attributes, since an out that writes text as it comes cannot go back into
  // the opening tag.
  if (element.cdata) out.cdata(*element.cdata);
  for (const OdrElement& child : element.children) write_element(out, child);
  out.close();
}

}  // namespace korvane::opendrive
