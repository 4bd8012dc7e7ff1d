// What the rule language works on: a scope (a rotated box in a frame with y up), the
// geometry inside it, and the finished shapes a derivation leaves.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace korvane::buildings {

struct Vec3 {
  double x = 0;
  double y = 0;
  double z = 0;

  double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
  double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double s, Vec3 v) { return {s * v.x, s * v.y, s * v.z}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A rotation as a unit quaternion (x, y, z, w).
struct Quaternion {
  double x = 0;
  double y = 0;
  double z = 0;
  double w = 1;

  friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

Vec3 rotate(const Quaternion& q, Vec3 v);
Quaternion conjugate(const Quaternion& q);
// The rotation `a` after `b` (a * b).
Quaternion compose(const Quaternion& a, const Quaternion& b);
// The rotation that takes the unit axes to the orthonormal, right-handed columns x, y, z.
Quaternion quaternion_from_axes(Vec3 x, Vec3 y, Vec3 z);
// A turn by `angle` radians about the y (vertical) axis.
Quaternion rotation_about_y(double angle);

// Position of the scope's origin corner, its rotation and its extents along its own axes.
struct Scope {
  Quaternion rotation;
  Vec3 position;
  Vec3 size;

  friend bool operator==(const Scope&, const Scope&) = default;
};

// A point given in the scope's own axes, in the parent frame.
inline Vec3 scope_point(const Scope& scope, Vec3 local) {
  return scope.position + rotate(scope.rotation, local);
}

struct Geometry {
  enum class Kind : unsigned char {
    Box,        // the scope box
    Triangle,   // face (0, 0), (1, 0), (t, 1) scaled to size.x, size.y
    Trapezoid,  // face (0, 0), (1, 0), (a + b, 1), (a, 1) scaled likewise
    Polygon,    // prism: `polygon` in the scope's x-z plane, extruded by size.y
  };

  Kind kind = Kind::Box;
  double t = 0.5;
  double a = 0;
  double b = 1;
  std::vector<std::array<double, 2>> polygon;

  static Geometry triangle(double apex) { return {Kind::Triangle, apex, 0, 1, {}}; }
  static Geometry trapezoid(double a, double b) { return {Kind::Trapezoid, 0.5, a, b, {}}; }

  friend bool operator==(const Geometry&, const Geometry&) = default;
};

struct TerminalShape {
  std::string label;
  Scope scope;
  Geometry geometry;
};

}  // namespace korvane::buildings
