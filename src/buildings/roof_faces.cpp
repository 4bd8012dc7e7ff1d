#include "buildings/roof_faces.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::buildings {

namespace {

// Hip roofs on bases within this of square meet in a point.
constexpr double kSquareTolerance = 1e-5;

Vec3 unit_or(Vec3 v, Vec3 fallback) {
  const double n = std::sqrt(dot(v, v));
  return n > 1e-12 ? (1.0 / n) * v : fallback;
}

// Faces are built in a frame whose first axis runs along the ridge: (u, y, w) with u in
// [0, length] and w in [0, across]. `to_roof` takes that frame to the roof scope's.
struct Frame {
  bool swapped = false;  // ridge along z: (u, y, w) -> (size_x - w, y, u)
  double size_x = 0;

  Vec3 point(Vec3 p) const { return swapped ? Vec3{size_x - p.z, p.y, p.x} : p; }
  Vec3 direction(Vec3 d) const { return swapped ? Vec3{-d.z, d.y, d.x} : d; }
};

class FaceMaker {
 public:
  FaceMaker(Frame frame, std::vector<RoofFace>& out) : frame_(frame), out_(out) {}

  // A triangle foot0 -> foot1 -> apex, anticlockwise seen from outside; `along` is the
  // foot's direction in case the foot has no length.
  void triangle(Selector selector, Vec3 foot0, Vec3 foot1, Vec3 apex, Vec3 along) {
    RoofFace f = start(selector, foot0, foot1, apex, along);
    const double t = f.width > 0 ? dot(frame_.point(apex) - f.origin, f.x_axis) / f.width : 0.5;
    f.geometry = Geometry::triangle(t);
    out_.push_back(f);
  }

  // A trapezoid foot0 -> foot1 -> top1 -> top0, anticlockwise seen from outside.
  void trapezoid(Selector selector, Vec3 foot0, Vec3 foot1, Vec3 top1, Vec3 top0, Vec3 along) {
    RoofFace f = start(selector, foot0, foot1, top0, along);
    double a = 0;
    double b = 1;
    if (f.width > 0) {
      a = dot(frame_.point(top0) - f.origin, f.x_axis) / f.width;
      b = dot(frame_.point(top1) - frame_.point(top0), f.x_axis) / f.width;
    }
    f.geometry = Geometry::trapezoid(a, b);
    out_.push_back(f);
  }

 private:
  RoofFace start(Selector selector, Vec3 foot0, Vec3 foot1, Vec3 top, Vec3 along) const {
    RoofFace f;
    f.selector = selector;
    f.origin = frame_.point(foot0);
    const Vec3 foot = frame_.point(foot1) - f.origin;
    f.width = std::sqrt(dot(foot, foot));
    f.x_axis = unit_or(foot, frame_.direction(along));
    const Vec3 rise = frame_.point(top) - f.origin;
    const Vec3 across = rise - dot(rise, f.x_axis) * f.x_axis;
    f.height = std::sqrt(dot(across, across));
    f.y_axis = unit_or(across, Vec3{0, 1, 0});
    return f;
  }

  Frame frame_;
  std::vector<RoofFace>& out_;
};

const Vec3 kAlongU{1, 0, 0};
const Vec3 kAlongW{0, 0, 1};
const Vec3 kBackU{-1, 0, 0};
const Vec3 kBackW{0, 0, -1};

}  // namespace

double roof_run(RoofKind kind, double size_x, double size_z) {
  if (kind == RoofKind::Shed) return std::max(size_z, 1e-9);
  return std::max(std::min(size_x, size_z) / 2, 1e-9);
}

std::vector<RoofFace> roof_faces(RoofKind kind, double size_x, double size_z, double rise) {
  std::vector<RoofFace> out;
  const double h = rise;
  if (kind == RoofKind::Shed) {
    // Low eave at z = 0, high edge over z = size_z.
    FaceMaker m(Frame{}, out);
    const double x = size_x;
    const double z = size_z;
    m.trapezoid(Selector::Slope, {x, 0, 0}, {0, 0, 0}, {0, h, z}, {x, h, z}, kBackU);
    m.trapezoid(Selector::Back, {0, 0, z}, {x, 0, z}, {x, h, z}, {0, h, z}, kAlongU);
    m.triangle(Selector::GableEnd, {0, 0, 0}, {0, 0, z}, {0, h, z}, kAlongW);
    m.triangle(Selector::GableEnd, {x, 0, z}, {x, 0, 0}, {x, h, z}, kBackW);
    return out;
  }
  const bool swapped = size_z > size_x;
  const double l = swapped ? size_z : size_x;  // along the ridge
  const double w = swapped ? size_x : size_z;  // across it
  FaceMaker m(Frame{swapped, size_x}, out);
  const double mid = w / 2;
  if (kind == RoofKind::Gable) {
    m.trapezoid(Selector::Slope, {l, 0, 0}, {0, 0, 0}, {0, h, mid}, {l, h, mid}, kBackU);
    m.trapezoid(Selector::Slope, {0, 0, w}, {l, 0, w}, {l, h, mid}, {0, h, mid}, kAlongU);
    m.triangle(Selector::GableEnd, {0, 0, 0}, {0, 0, w}, {0, h, mid}, kAlongW);
    m.triangle(Selector::GableEnd, {l, 0, w}, {l, 0, 0}, {l, h, mid}, kBackW);
    return out;
  }
  // Hip and pyramid: a ridge from r0 to r1, or the point in the middle.
  const bool point = kind == RoofKind::Pyramid || l - w <= kSquareTolerance;
  const Vec3 r0 = point ? Vec3{l / 2, h, mid} : Vec3{mid, h, mid};
  const Vec3 r1 = point ? Vec3{l / 2, h, mid} : Vec3{l - mid, h, mid};
  m.trapezoid(Selector::Slope, {l, 0, 0}, {0, 0, 0}, r0, r1, kBackU);
  m.trapezoid(Selector::Slope, {0, 0, w}, {l, 0, w}, r1, r0, kAlongU);
  m.triangle(Selector::Slope, {0, 0, 0}, {0, 0, w}, r0, kAlongW);
  m.triangle(Selector::Slope, {l, 0, w}, {l, 0, 0}, r1, kBackW);
  if (point) {
    // The long sides are triangles too when the top is a point.
    for (std::size_t i = 0; i < 2; ++i) {
      const double t = out[i].geometry.a;
      out[i].geometry = Geometry::triangle(t);
    }
  }
  return out;
}

}  // namespace korvane::buildings
