/*
 * Checks that buildings and their parts agree about who belongs to whom, and that a part's
 * measurements describe a possible shape. The link is stored at both ends, so check_buildings
 * follows it from the building's list and check_building_parts from the part's own claim; both
 * passes are needed to find a one-sided link. Findings are appended to the caller's list and
 * checking goes on, so one part can yield several.
 */
#include "core/validation/building_checks.hpp"

#include <algorithm>
#include <cmath>

#include "core/keywords/building_words.hpp"
#include "support/format.hpp"

namespace korvane::core {

using I = ValidationIssue;
using support::format;

namespace {

// Refuses zero, negative values, NaN and infinity alike.
bool positive_finite(double value) { return std::isfinite(value) && value > 0; }

bool lists_part(const Building& building, const BuildingPartId& part) {
  return std::find(building.parts.begin(), building.parts.end(), part) != building.parts.end();
}

// Skillion, gabled and hipped roofs have a ridge or fall line that runs somewhere.
bool has_direction(RoofShape shape) {
  return shape == RoofShape::Skillion || shape == RoofShape::Gabled || shape == RoofShape::Hipped;
}

}  // namespace

void check_buildings(const Map& map, std::vector<ValidationIssue>& issues) {
  for (const Building& building : map.buildings) {
    if (building.parts.empty()) {
      issues.push_back(
          I::BuildingMismatch{building.id, "no parts; a building is what its parts add up to"});
    } else {
      // A part listed by A that claims B is reported here against A, and again by
      // check_building_parts against B if B does not list it.
      for (const BuildingPartId& id : building.parts) {
        const BuildingPart* part = map.building_parts.get(id);
        if (!part) {
          issues.push_back(I::MissingBuildingPart{building.id.str(), id});
        } else if (part->building != building.id) {
          issues.push_back(I::BuildingMismatch{
              building.id, format("part {} claims building {}", id, part->building)});
        }
      }
    }
    // A building without a frontage passes.
    if (building.frontage && !map.roads.contains(building.frontage->road)) {
      issues.push_back(I::MissingRoad{building.id.str(), building.frontage->road});
    }
  }
}

void check_building_parts(const Map& map, std::vector<ValidationIssue>& issues) {
  for (const BuildingPart& part : map.building_parts) {
    const Building* building = map.buildings.get(part.building);
    if (building && !lists_part(*building, part.id)) {
      issues.push_back(I::BuildingMismatch{
          part.building, format("part {} names this building, which does not list it", part.id)});
    } else if (!building) {
      issues.push_back(I::BuildingMismatch{
          part.building, format("part {} belongs to no building on this map", part.id)});
    }

    const Solid& solid = part.solid;
    if (!positive_finite(solid.wall_height)) {
      issues.push_back(I::BuildingPartInvalid{
          part.id, format("walls {} m high, and a wall rises above the outline it stands on",
                          solid.wall_height)});
    }
    const Roof& roof = solid.roof;
    // NaN needs the isfinite test, because NaN < 0 is false.
    if (!std::isfinite(roof.height) || roof.height < 0) {
      issues.push_back(
          I::BuildingPartInvalid{part.id, format("a roof cannot rise {} m", roof.height)});
    }
    const bool flat = roof.shape == RoofShape::Flat;
    const bool rises = !(roof.height == 0);  // NaN rises
    // Equal flags mean a contradiction: a flat roof rising 1 m (both true) or a gabled one rising
    // 0 m (both false). A gabled roof of −1 m counts as rising, so it gets the issue above but not
    // this one, while a flat roof of −1 m gets both.
    if (rises == flat) {
      issues.push_back(I::BuildingPartInvalid{
          part.id, format("a {} roof rising {} m: a flat roof rises nothing and a roof that "
                          "rises is not flat",
                          roof_shape_word(roof.shape), roof.height)});
    }
    // The direction of other shapes is not looked at, so it may hold anything.
    if (has_direction(roof.shape) && !std::isfinite(roof.direction)) {
      issues.push_back(I::BuildingPartInvalid{
          part.id, format("a {} roof pointing {}: a ridge runs in some direction",
                          roof_shape_word(roof.shape), roof.direction)});
    }
    if (part.levels == 0) {
      issues.push_back(
          I::BuildingPartInvalid{part.id, "no storeys; a part of a building has at least one"});
    }
  }
}

}  // namespace korvane::core
