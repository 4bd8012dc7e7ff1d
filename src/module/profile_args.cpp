#include "module/profile_args.hpp"

#include <utility>

#include "core/description/profile_knots.hpp"
#include "module/errors.hpp"

namespace korvane::module {

using bind::PyError;
using support::Result;

namespace {

template <class T>
Result<T, PyError> as_python(Result<T, core::MapEditError> made) {
  if (!made) return support::fail(bind::exception(made.error()));
  return std::move(made).value();
}

}  // namespace

Result<core::WidthProfile, PyError> width_profile(const std::vector<bind::Vec2>& knots,
                                                  std::string_view taper) {
  std::vector<core::WidthKnot> width_knots;
  width_knots.reserve(knots.size());
  for (const auto& [station, width] : knots) width_knots.push_back({station, width});
  return as_python(core::width_profile_from_knots(std::move(width_knots), taper));
}

Result<core::LaneHeight, PyError> height_profile(const std::vector<bind::Vec3>& knots) {
  std::vector<core::HeightKnot> height_knots;
  height_knots.reserve(knots.size());
  for (const auto& [station, inner, outer] : knots) height_knots.push_back({station, inner, outer});
  return as_python(core::lane_height_from_knots(std::move(height_knots)));
}

Result<core::Poly3Profile, PyError> superelevation_profile(const std::vector<bind::Vec2>& knots) {
  std::vector<core::BankingKnot> banking;
  banking.reserve(knots.size());
  for (const auto& [station, angle] : knots) banking.push_back({station, angle});
  return as_python(core::banking_from_knots(std::move(banking)));
}

Result<std::vector<core::SectionSpec>, PyError> cross_sections(CrossSectionItems sections) {
  std::vector<core::SectionSpec> out;
  out.reserve(sections.size());
  for (auto& [station, lanes] : sections) {
    core::SectionSpec section;
    section.station = station;
    section.lanes.reserve(lanes.size());
    for (LaneState& lane : lanes) section.lanes.push_back(std::move(lane.description));
    out.push_back(std::move(section));
  }
  auto checked = core::check_cross_sections(out);
  if (!checked) return support::fail(bind::exception(checked.error()));
  return out;
}

Result<core::PavementProfile, PyError> pavement_profile(const PavementItems& entries) {
  std::vector<core::PavementEntry> items;
  items.reserve(entries.size());
  for (const auto& [station, surface] : entries) items.push_back({station, surface});
  return as_python(core::pavement_from_entries(items));
}

}  // namespace korvane::module
