// Small OpenDRIVE documents for the reader's tests, and the read itself.
//
//   const auto read = read_text(document("<road id=\"1\" ...>...</road>"));
//   ASSERT_TRUE(read.ok()) << read.error().message();
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/geometry/curve.hpp"
#include "opendrive/read/read_opendrive_document.hpp"
#include "support/format.hpp"

namespace korvane::opendrive::testing {

// A whole document: the header (with `header_body` inside it) and then `body`.
inline std::string document(std::string_view body, std::string_view header_body = "",
                            std::string_view header_attributes = "name=\"t\"") {
  return support::format(
      "<?xml version=\"1.0\"?>\n<OpenDRIVE>\n<header revMajor=\"1\" revMinor=\"7\" {}>{}</header>\n"
      "{}\n</OpenDRIVE>\n",
      header_attributes, header_body, body);
}

// A straight road of `length` m along +x at y = `y` with one right driving lane of 3.5 m;
// `attributes` are added to the <road>.
inline std::string straight_road(std::string_view id, double y = 0,
                                 std::string_view attributes = "", double length = 10) {
  return support::format(
      "<road id=\"{}\" length=\"{}\" junction=\"-1\" {}><planView>"
      "<geometry s=\"0\" x=\"0\" y=\"{}\" hdg=\"0\" length=\"{}\"><line/></geometry>"
      "</planView><lanes><laneSection s=\"0\"><center><lane id=\"0\" type=\"none\"/></center>"
      "<right><lane id=\"-1\" type=\"driving\"><width sOffset=\"0\" a=\"3.5\" b=\"0\" "
      "c=\"0\" d=\"0\"/></lane></right></laneSection></lanes></road>\n",
      id, length, attributes, y, length);
}

// Where the plan view of these <geometry> elements ends (the largest s + length the file
// states); 10 without one that states both as numbers a map holds.
inline std::string plan_end(std::string_view geometries) {
  const auto value = [](std::string_view element, std::string_view name) -> double {
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = element.find(key);
    if (at == std::string_view::npos) return NAN;
    const std::size_t from = at + key.size();
    const std::string text(element.substr(from, element.find('"', from) - from));
    char* parsed = nullptr;
    const double number = std::strtod(text.c_str(), &parsed);
    return text.empty() || *parsed != '\0' ? NAN : number;
  };
  double end = NAN;
  for (std::size_t at = geometries.find("<geometry"); at != std::string_view::npos;
       at = geometries.find("<geometry", at + 1)) {
    const std::string_view element = geometries.substr(at, geometries.find('>', at) - at);
    const double e = value(element, "s") + value(element, "length");
    if (std::isfinite(e) && std::fabs(e) <= 1e9 && !(e <= end)) end = e;
  }
  return std::isnan(end) ? std::string("10") : support::format("{}", end);
}

// A road of the given plan-view geometries, as long as they are, with `before` ahead of its
// <planView> (a <link>, a <type>) and `after` behind it (an <elevationProfile>, <lanes>).
// Without <lanes> of its own it has a lane section with no lane in it (a road with no lane
// section at all is said in a warning).
inline std::string road_with(std::string_view id, std::string_view geometries,
                             std::string_view after = "", std::string_view before = "",
                             std::string_view attributes = "junction=\"-1\"") {
  const bool lanes = after.find("<lanes") != std::string_view::npos ||
                     before.find("<lanes") != std::string_view::npos;
  return support::format(
      "<road id=\"{}\" length=\"{}\" {}>{}<planView>{}</planView>{}{}</road>\n", id,
      plan_end(geometries), attributes, before, geometries, after,
      lanes ? "" : "<lanes><laneSection s=\"0\"><center><lane id=\"0\" type=\"none\"/></center>"
                   "</laneSection></lanes>");
}

// One <geometry> of that kind (its element written whole, as "<line/>").
inline std::string geometry(double s, double x, double y, double hdg, double length,
                            std::string_view kind = "<line/>") {
  return support::format(
      "<geometry s=\"{}\" x=\"{}\" y=\"{}\" hdg=\"{}\" length=\"{}\">{}</geometry>", s, x, y,
      hdg, length, kind);
}

// An <elevationProfile> of (s, a, b, c, d) records.
inline std::string elevations(std::initializer_list<std::array<double, 5>> records) {
  std::string out = "<elevationProfile>";
  for (const auto& r : records) {
    out += support::format("<elevation s=\"{}\" a=\"{}\" b=\"{}\" c=\"{}\" d=\"{}\"/>", r[0],
                           r[1], r[2], r[3], r[4]);
  }
  return out + "</elevationProfile>";
}

// <lane> with a 3.5 m width and an optional <link> body.
inline std::string lane(std::int64_t id, std::string_view link = "") {
  return support::format(
      "<lane id=\"{}\" type=\"driving\">{}<width sOffset=\"0\" a=\"3.5\" b=\"0\" c=\"0\" "
      "d=\"0\"/></lane>",
      id, link.empty() ? std::string() : support::format("<link>{}</link>", link));
}

inline std::string section(double s, std::string_view left, std::string_view right) {
  return support::format(
      "<laneSection s=\"{}\"><left>{}</left><center><lane id=\"0\" type=\"none\"/></center>"
      "<right>{}</right></laneSection>",
      s, left, right);
}

// A straight road from (x, y) along `hdg`, `length` m long, with these sections, <link>
// children, junction, and <objects> and <signals> bodies.
inline std::string road(std::string_view id, double x, double y, double hdg, double length,
                        std::string_view sections, std::string_view road_link = "",
                        std::string_view junction = "-1", std::string_view objects = "",
                        std::string_view signals = "") {
  return support::format(
      "<road id=\"{}\" length=\"{}\" junction=\"{}\"><link>{}</link><planView>{}</planView>"
      "<lanes>{}</lanes>{}{}</road>\n",
      id, length, junction, road_link, geometry(0, x, y, hdg, length), sections,
      objects.empty() ? std::string() : support::format("<objects>{}</objects>", objects),
      signals.empty() ? std::string() : support::format("<signals>{}</signals>", signals));
}

// A <predecessor> or <successor> of a road's <link>.
inline std::string link_to(std::string_view which, std::string_view type, std::string_view id,
                           std::string_view contact = "") {
  return support::format("<{} elementType=\"{}\" elementId=\"{}\" {}/>", which, type, id,
                         contact.empty() ? std::string()
                                         : support::format("contactPoint=\"{}\"", contact));
}

inline support::Result<ReadMap, OpenDriveReadError> read_text(std::string_view text,
                                                              double sampling = 2.0) {
  ReadOptions options;
  options.sampling = sampling;
  return read_opendrive_document(text, options);
}

// The read of document(body), expected to succeed; an empty map when it does not.
inline ReadMap read_ok(std::string_view body) {
  auto read = read_text(document(body));
  EXPECT_TRUE(read.ok()) << read.error().message();
  return read.ok() ? std::move(read).value() : ReadMap{};
}

// The road's reference line split into its pieces.
inline std::vector<core::Curve> pieces_of(const ReadMap& read, std::string_view road = "road/1") {
  const core::Road* found = read.network.roads.get(core::RoadId(road));
  EXPECT_NE(found, nullptr) << road;
  if (found == nullptr) return {};
  if (const auto* composite = std::get_if<core::CompositeCurve>(&found->reference_line.shape)) {
    return composite->pieces;
  }
  return {found->reference_line};
}

// The text less the place it ends with (" (line 4, road 1)"), which the tests of places
// (foreign_files_test.cpp) pin.
inline std::string without_place(std::string_view text) {
  const std::size_t open = text.rfind(" (");
  if (text.empty() || text.back() != ')' || open == std::string_view::npos) {
    return std::string(text);
  }
  return std::string(text.substr(0, open));
}

// The warnings after the first (the georeference's, which every fixture document earns),
// each without its place.
inline std::vector<std::string> without_georeference(const std::vector<std::string>& warnings) {
  if (warnings.empty()) return {"(no georeference warning)"};
  std::vector<std::string> out;
  for (auto it = warnings.begin() + 1; it != warnings.end(); ++it) out.push_back(without_place(*it));
  return out;
}

// The error's display without its place, or "" when the read succeeded.
inline std::string read_failure(std::string_view text, double sampling = 2.0) {
  const auto read = read_text(text, sampling);
  if (read.ok()) return std::string();
  OpenDriveReadError error = read.error();
  error.place = {};
  return error.message();
}

inline bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace korvane::opendrive::testing
