/*
 * Quaternion arithmetic for turning shapes: rotating vectors, chaining and undoing turns, and
 * building a turn from axes or an angle. Rotation and conjugation rely on unit length, since
 * nothing here divides by the norm except the conversion from axes.
 */
#include "buildings/shape.hpp"

#include <cmath>

namespace korvane::buildings {

Vec3 rotate(const Quaternion& q, Vec3 v) {
  // v + 2w(u x v) + 2u x (u x v), u the vector part.
  const Vec3 u{q.x, q.y, q.z};
  const Vec3 t = 2.0 * cross(u, v);
  return v + q.w * t + cross(u, t);
}

// This is the inverse turn only for a unit quaternion.
Quaternion conjugate(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

// The product a·b: rotating by the result applies b first, then a, so the arguments cannot be
// swapped.
Quaternion compose(const Quaternion& a, const Quaternion& b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
  };
}

// The axes must be perpendicular unit vectors and right-handed, or the matrix is no rotation.
Quaternion quaternion_from_axes(Vec3 x, Vec3 y, Vec3 z) {
  // The matrix has x, y and z as its columns: m[row][column].
  const double m00 = x.x, m10 = x.y, m20 = x.z;
  const double m01 = y.x, m11 = y.y, m21 = y.z;
  const double m02 = z.x, m12 = z.y, m22 = z.z;
  const double trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component that is not near zero. A half turn about y has
  // trace -1, where this branch would divide by 0; the y branch gives s = 4 and y = 1.
  if (trace > 0) {
    const double s = 2 * std::sqrt(trace + 1);
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, s / 4};
  } else if (m00 > m11 && m00 > m22) {
    const double s = 2 * std::sqrt(1 + m00 - m11 - m22);
    q = {s / 4, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const double s = 2 * std::sqrt(1 + m11 - m00 - m22);
    q = {(m01 + m10) / s, s / 4, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const double s = 2 * std::sqrt(1 + m22 - m00 - m11);
    q = {(m02 + m20) / s, (m12 + m21) / s, s / 4, (m10 - m01) / s};
  }
  const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quaternion rotation_about_y(double angle) {
  // Half the angle, because rotate applies the quaternion twice over; a quarter turn takes +z to
  // +x.
  return {0, std::sin(angle / 2), 0, std::cos(angle / 2)};
}

}  // namespace korvane::buildings
