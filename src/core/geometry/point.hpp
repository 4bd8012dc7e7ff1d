// Points and vectors in three dimensions, with the few operations every kernel needs.
#pragma once

#include <cmath>
#include <optional>

namespace korvane::core {

// A point or a vector: metres, z up.
struct Point3 {
  double x = 0;
  double y = 0;
  double z = 0;

  friend bool operator==(const Point3&, const Point3&) = default;
};

// A vector shorter than this (or not finite) has no direction.
inline constexpr double kDirectionEpsilon = 1e-12;
// Points within this distance are one point; stations within it are one station.
inline constexpr double kPointEpsilon = 1e-9;

inline Point3 operator+(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point3 operator-(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3 operator-(const Point3& a) { return {-a.x, -a.y, -a.z}; }
inline Point3 operator*(double k, const Point3& a) { return {k * a.x, k * a.y, k * a.z}; }
inline Point3 operator*(const Point3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline Point3 operator/(const Point3& a, double k) { return {a.x / k, a.y / k, a.z / k}; }

inline double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point3 cross(const Point3& a, const Point3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Euclidean length in three dimensions.
inline double norm(const Point3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline double distance(const Point3& a, const Point3& b) { return norm(b - a); }
// Distance in plan (x, y), the measure of stations.
inline double plan_distance(const Point3& a, const Point3& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}
// The dot product of the plan (x, y) parts, and their cross product's z: positive when b lies
// anticlockwise of a.
inline double plan_dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y; }
inline double plan_cross(const Point3& a, const Point3& b) { return a.x * b.y - a.y * b.x; }
inline bool is_finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The largest coordinate, length or rise a caller may give, in metres. The kernels square
// differences of coordinates (lengths of vectors, grades), which overflows long before the
// largest double: beyond this a caller's number is refused as not finite.
inline constexpr double kLargestCoordinate = 1e100;
inline bool is_usable(double v) { return std::fabs(v) <= kLargestCoordinate; }
inline bool is_usable(const Point3& p) { return is_usable(p.x) && is_usable(p.y) && is_usable(p.z); }

// v / |v|, or nothing when |v| is below 1e-12 or not finite.
inline std::optional<Point3> unit(const Point3& v) {
  const double length = norm(v);
  if (!(length >= kDirectionEpsilon) || !std::isfinite(length)) return std::nullopt;
  return v / length;
}

}  // namespace korvane::core
