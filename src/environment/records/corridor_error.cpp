/*
 * Builds corridor errors and words them. Each factory sets the kind and the one field, if any,
 * that its sentence needs, and message() switches on the kind to read that field back, so factory,
 * field and case have to be kept in step.
 */
#include "environment/records/corridor_error.hpp"

#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::environment {

using support::format;

namespace {

// The other fields keep their defaults, so two errors of one kind compare equal unless the value
// they carry or their argument differs.
CorridorError of_kind(CorridorError::Kind kind) {
  CorridorError e;
  e.kind = kind;
  return e;
}

}  // namespace

CorridorError CorridorError::from(core::GeometryError e) {
  CorridorError out = of_kind(Kind::Geometry);
  out.geometry = e;
  return out;
}

CorridorError CorridorError::design_speed(double kmh) {
  CorridorError out = of_kind(Kind::DesignSpeed);
  out.value = kmh;
  return out;
}

CorridorError CorridorError::nothing_to_name(std::string_view name) {
  CorridorError out = of_kind(Kind::NothingToName);
  // Copied into the error's own string, so the error can outlive the name it was given.
  out.text = name;
  return out;
}

CorridorError CorridorError::too_few_centre_points() { return of_kind(Kind::TooFewCentrePoints); }

CorridorError CorridorError::lane_count(std::uint64_t lanes) {
  CorridorError out = of_kind(Kind::LaneCount);
  out.count = lanes;
  return out;
}

CorridorError CorridorError::repeated_point() { return of_kind(Kind::RepeatedPoint); }

CorridorError CorridorError::centre_too_long() { return of_kind(Kind::CentreTooLong); }

CorridorError CorridorError::message_text(std::string_view text) {
  CorridorError out = of_kind(Kind::Message);
  out.text = text;
  return out;
}

std::string CorridorError::message() const {
  // There is no default label, which lets a compiler that checks enum switches point out a kind
  // without a sentence.
  switch (kind) {
    case Kind::Geometry:
      return geometry.message();
    case Kind::DesignSpeed:
      return format("a design speed of {} km/h is not one a road is designed to", value);
    case Kind::NothingToName:
      return format("a corridor named {} has nothing to name its roads after",
                    support::quoted_literal(text));
    case Kind::TooFewCentrePoints:
      return "a corridor's centre line needs two points at least";
    case Kind::LaneCount:
      return format("a corridor of {} lanes each way is not one", count);
    case Kind::RepeatedPoint:
      return "a corridor's centre line repeats a point";
    case Kind::CentreTooLong:
      return "a corridor's centre line must be finite and at most 5000 km long";
    case Kind::Message:
      return text;
  }
  // Reached only if `kind` holds a value outside the enumerators; the text is then empty.
  return {};
}

}  // namespace korvane::environment
