/*
 * Turns a validation issue into its sentence and decides which issues a map read from a file is
 * excused from. An issue is a variant with one struct per kind of problem: message picks the
 * wording by the kind held and fills in that struct's fields, while held_to_file goes by the kind
 * and, for one of them, by its text as well. Neither changes the issue, so checks hand over plain
 * data and the sentence is made only on request.
 */
#include "core/validation/validation_issue.hpp"

#include "core/errors/map_range.hpp"
#include "core/geometry/overload.hpp"
#include "support/format.hpp"

namespace korvane::core {

using support::format;

namespace {

// 180 divided by pi: an angle of 0.8 radians is about 45.84 degrees.
constexpr double kDegreesPerRadian = 57.29577951308232;

using I = ValidationIssue;

}  // namespace

std::string ValidationIssue::message() const {
  // The visit compiles only if each alternative of the variant has a lambda that takes it and all
  // of them return the same type, so a new kind of issue needs its wording added here.
  return std::visit(
      Overload{
          [](const I::DuplicateId& v) { return format("duplicate identifier: {}", v.id); },
          [](const I::MissingRoad& v) {
            return format("{} refers to missing road {}", v.referrer, v.road);
          },
          [](const I::MissingLane& v) {
            return format("{} refers to missing lane {}", v.referrer, v.lane);
          },
          [](const I::MissingJunction& v) {
            return format("{} refers to missing junction {}", v.referrer, v.junction);
          },
          [](const I::UnlistedLane& v) {
            return format("lane {} claims road {}, which does not list it", v.lane, v.road);
          },
          [](const I::EndpointGap& v) {
            return format("{}: endpoints are {:.6} m apart", v.context, v.gap);
          },
          [](const I::ConnectionGap& v) {
            return format("connection {} joins lanes that are {:.6} m apart", v.connection, v.gap);
          },
          [](const I::InvalidBoundary& v) {
            return format("lane {} has an invalid boundary: {}", v.lane, v.detail);
          },
          [](const I::Discontinuity& v) {
            return format("{}: discontinuity of {:.6} m", v.context, v.size);
          },
          [](const I::InconsistentConnection& v) {
            return format("connection {} is inconsistent: {}", v.connection, v.detail);
          },
          [](const I::JunctionMismatch& v) {
            // The detail goes in unchanged after the colon, so the check that made the issue words
            // that half of the sentence.
            return format("junction {}: {}", v.junction, v.detail);
          },
          [](const I::InvalidMetadata& v) {
            return format("invalid coordinate metadata: {}", v.detail);
          },
          [](const I::ExcessiveBanking& v) {
            // Eighteen blanks stand between "cross-section" and "is no longer".
            return format(
                "road {} is banked by {:.1} degrees; beyond 45 the cross-section"
                "                  is no longer a road surface",
                v.road, v.angle * kDegreesPerRadian);
          },
          [](const I::MissingBuildingPart& v) {
            return format("{} refers to missing building part {}", v.referrer, v.part);
          },
          [](const I::BuildingMismatch& v) {
            return format("building {}: {}", v.building, v.detail);
          },
          [](const I::BuildingPartInvalid& v) {
            return format("building part {}: {}", v.part, v.detail);
          },
          [](const I::TrafficLightInvalid& v) {
            return format("traffic light {}: {}", v.light, v.detail);
          },
          [](const I::MissingFeature& v) {
            return format("{} refers to missing feature {}", v.referrer, v.feature);
          },
          [](const I::FeatureInvalid& v) { return format("{}: {}", v.feature, v.detail); },
          [](const I::UnseparatedCrossing& v) {
            // The two road ids do not reach the text: issues that differ only in them read alike,
            // though they compare unequal. A reader learns which roads are meant only if the
            // detail names them.
            return format(
                "{}: a motorway, a slip road or a road on a structure crosses nothing on the "
                "level \u2014 carry one over the other with a bridge or a tunnel",
                v.detail);
          },
          [](const I::InsufficientClearance& v) {
            return format(
                "{}: a road carried over another has to leave the lower one its clear height",
                v.detail);
          },
          [](const I::GeometryFailure& v) { return format("geometry error: {}", v.detail); },
          [](const I::NumberNotHeld& v) {
            return number_not_held(v.element, v.part, v.value);
          },
      },
      value);
}

bool held_to_file(const ValidationIssue& issue) {
  // Several sorts of feature can share this kind, so the type alone does not settle it and the
  // start of the feature text decides. "structure/7" is dropped for a read map, while "site/7" is
  // kept. A check that wrote the prefix differently would change what is filtered.
  if (const auto* invalid = std::get_if<I::FeatureInvalid>(&issue.value)) {
    return invalid->feature.starts_with("structure/");
  }
  // For the other kinds the type is enough. Those not named here, such as a missing road or a
  // duplicate identifier, give false and are reported for read maps too.
  return issue.is<I::EndpointGap>() || issue.is<I::ConnectionGap>() ||
         issue.is<I::Discontinuity>() || issue.is<I::ExcessiveBanking>();
}

}  // namespace korvane::core
