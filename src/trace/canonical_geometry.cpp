// Canonical texts of points, curves, profiles, outlines and triangulations.
#include "core/geometry/overload.hpp"
#include "trace/canonical_forms.hpp"

namespace korvane::trace {

// Writes geometry values as nested text: a writer opens its struct by structured binding and
// passes the fields to append_record, which comes back to append_canonical for each value.
// Bindings go by position, so the names must stay in the struct's member order; two swapped names
// of one type would still compile and print under each other's label. Curves add a case name
// around their shape, and knot lists go through small wrapper types that print tuples instead of
// records.
void append_canonical(TextSink& sink, const core::Point3& point) {
  const auto& [x, y, z] = point;
  append_record(sink, "Point3", KORVANE_FIELD(x), KORVANE_FIELD(y), KORVANE_FIELD(z));
}

void append_canonical(TextSink& sink, const core::Line3& line) {
  const auto& [start, end] = line;
  append_record(sink, "Line3", KORVANE_FIELD(start), KORVANE_FIELD(end));
}

void append_canonical(TextSink& sink, const core::Arc3& arc) {
  const auto& [start, heading, curvature, horizontal_length, end_z] = arc;
  append_record(sink, "Arc3", KORVANE_FIELD(start), KORVANE_FIELD(heading),
                KORVANE_FIELD(curvature), KORVANE_FIELD(horizontal_length), KORVANE_FIELD(end_z));
}

void append_canonical(TextSink& sink, const core::Clothoid3& clothoid) {
  const auto& [start, heading, curvature_start, curvature_end, horizontal_length, end_z] =
      clothoid;
  append_record(sink, "Clothoid3", KORVANE_FIELD(start), KORVANE_FIELD(heading),
                KORVANE_FIELD(curvature_start), KORVANE_FIELD(curvature_end),
                KORVANE_FIELD(horizontal_length), KORVANE_FIELD(end_z));
}

void append_canonical(TextSink& sink, const core::Bezier3& bezier) {
  // The lengths kept with a Bezier follow from these two.
  const auto& control = bezier.control();
  // The local names control and segments become the printed labels, so renaming either one changes
  // the text.
  const auto segments = bezier.segments();
  append_record(sink, "Bezier3", KORVANE_FIELD(control), KORVANE_FIELD(segments));
}

void append_canonical(TextSink& sink, const core::Polyline3& polyline) {
  const auto& [points] = polyline;
  append_record(sink, "Polyline3", KORVANE_FIELD(points));
}

// Prints the case name first and the struct inside it: a straight curve gives "Line(Line3 { start:
// ..., end: ... })". There is no catch-all case, so an alternative that none of these accepts
// stops the build.
void append_canonical(TextSink& sink, const core::Curve& curve) {
  const auto& [shape] = curve;
  std::visit(core::Overload{
                 [&](const core::Line3& line) { append_wrapped(sink, "Line", line); },
                 [&](const core::Arc3& arc) { append_wrapped(sink, "Arc", arc); },
                 [&](const core::Clothoid3& c) { append_wrapped(sink, "Clothoid", c); },
                 [&](const core::Bezier3& bezier) { append_wrapped(sink, "Bezier", bezier); },
                 [&](const core::Polyline3& p) { append_wrapped(sink, "Polyline", p); },
                 [&](const core::CompositeCurve& composite) {
                   // Opened here so that the pieces follow the case name directly; the name
                   // "CompositeCurve" does not appear in the text.
                   const auto& [pieces] = composite;
                   append_wrapped(sink, "Composite", pieces);
                 },
             },
             shape);
}

void append_canonical(TextSink& sink, const core::Poly3Piece& piece) {
  const auto& [station, a, b, c, d] = piece;
  append_record(sink, "Poly3Piece", KORVANE_FIELD(station), KORVANE_FIELD(a), KORVANE_FIELD(b),
                KORVANE_FIELD(c), KORVANE_FIELD(d));
}

void append_canonical(TextSink& sink, const core::Poly3Profile& profile) {
  const auto& [pieces] = profile;
  append_record(sink, "Poly3Profile", KORVANE_FIELD(pieces));
}

namespace {

// Width knots print as pairs (station, PositiveWidth(width)), height knots as triples
// (station, inner, outer). Found by argument-dependent lookup from append_record.
struct WidthKnots {
  // A reference, not a copy: the profile must outlive the wrapper, which its writer builds as a
  // local and drops on return.
  const std::vector<core::WidthKnot>& knots;
};

struct HeightKnots {
  const std::vector<core::HeightKnot>& knots;
};

void append_canonical(TextSink& sink, const WidthKnots& list) {
  sink.append('[');
  for (std::size_t i = 0; i < list.knots.size(); ++i) {
    const auto& [station, width] = list.knots[i];
    if (i > 0) sink.append(", ");
    sink.append('(');
    // Qualified because the overloads in this unnamed namespace hide the outer ones from ordinary
    // lookup.
    trace::append_canonical(sink, station);
    sink.append(", ");
    append_wrapped(sink, "PositiveWidth", width);
    sink.append(')');
  }
  sink.append(']');
}

// The knot's three members go to append_tuple as they are: doubles 0, 0.1 and 0.2 print as "(0.0,
// 0.1, 0.2)". An empty list prints "[]".
void append_canonical(TextSink& sink, const HeightKnots& list) {
  sink.append('[');
  for (std::size_t i = 0; i < list.knots.size(); ++i) {
    const auto& [station, inner, outer] = list.knots[i];
    if (i > 0) sink.append(", ");
    append_tuple(sink, station, inner, outer);
  }
  sink.append(']');
}

}  // namespace

void append_canonical(TextSink& sink, const core::WidthProfile& profile) {
  const auto& [knot_list, taper] = profile;
  // The wrapper is called knots because its name becomes the label, and its type selects the pair
  // layout over the generic vector writer.
  const WidthKnots knots{knot_list};
  append_record(sink, "WidthProfile", KORVANE_FIELD(knots), KORVANE_FIELD(taper));
}

void append_canonical(TextSink& sink, const core::LaneHeight& height) {
  const auto& [knot_list] = height;
  const HeightKnots knots{knot_list};
  append_record(sink, "LaneHeight", KORVANE_FIELD(knots));
}

void append_canonical(TextSink& sink, const core::Footprint& footprint) {
  const auto& [ring] = footprint;
  append_record(sink, "Footprint", KORVANE_FIELD(ring));
}

void append_canonical(TextSink& sink, const core::Tin& tin) {
  const auto& [nodes, triangles] = tin;
  append_record(sink, "Tin", KORVANE_FIELD(nodes), KORVANE_FIELD(triangles));
}

}  // namespace korvane::trace
