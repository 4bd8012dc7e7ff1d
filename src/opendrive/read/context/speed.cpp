/*
 * Converts a speed record to metres per second, keeping a speed that states no usable figure (an
 * empty optional) apart from a record that cannot be read (an error).
 */
#include "opendrive/read/context/speed.hpp"

#include <string>
#include <string_view>

#include "opendrive/document_values.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

constexpr double kKilometresPerHour = 3.6;
constexpr double kMetresPerSecondPerMph = 0.44704;

}  // namespace

support::Result<std::optional<double>, OpenDriveReadError> stated_speed(const XmlElement& speed) {
  const std::optional<std::string> max = attribute_text(speed, "max");
  // Tested before `number`, which fails on any text that is not a number.
  if (max == "no limit" || max == "undefined") return std::optional<double>();
  KORVANE_TRY_ASSIGN(const double value, number(speed, "max"));
  const std::optional<std::string> unit = attribute_text(speed, "unit");
  if (!unit || *unit == "m/s") return std::optional<double>(value);
  // 36 km/h gives 36 / 3.6 = 10 m/s.
  if (*unit == "km/h") return std::optional<double>(value / kKilometresPerHour);
  if (*unit == "mph") return std::optional<double>(value * kMetresPerSecondPerMph);
  return std::optional<double>();
}

}  // namespace korvane::opendrive
