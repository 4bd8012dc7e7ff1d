/*
 * Builds identifiers out of the texts of other identifiers, and cleans up names given by callers.
 * The makers strip the parent's kind word and put their own in front, so road/main with index 0
 * becomes lane/main/0. The short names are views into the identifier's own text, not copies, and
 * must not outlive it.
 */
#include "core/ids/names.hpp"

#include <string>
#include <utility>

#include "support/format.hpp"
#include "support/number.hpp"
#include "support/utf8.hpp"

namespace korvane::core {

std::string_view strip_prefix(std::string_view text, std::string_view prefix) {
  if (text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix) {
    return text.substr(prefix.size());
  }
  return text;
}

LaneId lane_id(const RoadId& road, std::uint64_t index) {
  const std::string_view name = strip_prefix(road.text(), "road/");
  std::string text;
  // Room for "lane/", the name, a slash and the 20 digits of the largest 64-bit index.
  text.reserve(5 + name.size() + 1 + 20);
  text += "lane/";
  text += name;
  text += '/';
  support::append_uint(text, index);
  return LaneId(std::move(text));
}

LaneId qualified_lane_id(std::string_view name) {
  if (name.size() >= 5 && name.substr(0, 5) == "lane/") return LaneId(name);
  return LaneId::named(name);
}

std::vector<LaneId> qualified_lane_ids(const std::vector<std::string>& names) {
  std::vector<LaneId> out;
  out.reserve(names.size());
  for (const std::string& name : names) out.push_back(qualified_lane_id(name));
  return out;
}

namespace {

// The lane without "lane/", every "/" made "_", appended to out.
void append_connection_lane_part(std::string& out, const LaneId& lane) {
  const std::size_t from = out.size();
  out += strip_prefix(lane.text(), "lane/");
  // Starts at the part just appended, so the slashes already in out stay as separators.
  for (std::size_t i = from; i < out.size(); ++i) {
    if (out[i] == '/') out[i] = '_';
  }
}

}  // namespace

// With junction/x, lane/a/0 and lane/b/1 the text is connection/x/a_0/b_1; without a junction it
// is connection/a_0/b_1. Turning the lanes' own slashes into "_" leaves one slash between the
// parts.
ConnectionId connection_id(const std::optional<JunctionId>& junction, const LaneId& from,
                           const LaneId& to) {
  const std::string_view junction_part =
      junction ? strip_prefix(junction->text(), "junction/") : std::string_view();
  std::string text;
  // An upper bound: the lane texts are counted with the "lane/" that is later dropped.
  text.reserve(11 + junction_part.size() + 1 + from.text().size() + 1 + to.text().size());
  text += "connection/";
  if (junction) {
    text += junction_part;
    text += '/';
  }
  append_connection_lane_part(text, from);
  text += '/';
  append_connection_lane_part(text, to);
  return ConnectionId(std::move(text));
}

// Part 2 of building/b is part/b/2.
BuildingPartId part_id(const BuildingId& building, std::uint64_t number) {
  return BuildingPartId(
      support::format("part/{}/{}", strip_prefix(building.text(), "building/"), number));
}

std::string_view road_short_name(const RoadId& road) { return strip_prefix(road.text(), "road/"); }

std::string_view site_short_name(const SiteId& site) { return strip_prefix(site.text(), "site/"); }

// " Main St. 5 " becomes "main_st_5": the dot and the space after it share one "_".
std::string normalise_name(std::string_view text) {
  const std::string_view trimmed = support::trim_white_space(text);
  std::string out;
  out.reserve(trimmed.size());
  std::size_t pos = 0;
  // The loop has no step of its own; it moves on through pos, which decode_utf8 advances.
  while (pos < trimmed.size()) {
    const char32_t c = support::decode_utf8(trimmed, pos);
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out += static_cast<char>(c);
    } else if (out.empty() || out.back() != '_') {
      out += '_';
    }
  }
  const std::size_t begin = out.find_first_not_of('_');
  // Text without an ASCII letter or digit ends here as an empty name; passing npos on to substr
  // would throw.
  if (begin == std::string::npos) return {};
  const std::size_t end = out.find_last_not_of('_');
  return out.substr(begin, end - begin + 1);
}

}  // namespace korvane::core
