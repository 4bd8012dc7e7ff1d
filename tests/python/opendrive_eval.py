"""An OpenDRIVE reader for the tests, written from the standard alone: the plan view (line,
arc, spiral, and paramPoly3 with p = ds / length when normalised), the elevation,
superelevation and lane-offset polynomials, and the lane widths of every lane section. It
answers where a lane's centre lies at a station, so the tests can hold the written file
against `Map.lane_centerline`.

    doc = OpenDriveDoc(text)
    x, y, z = doc.roads["3"].lane_centre(-1, s=12.5)
"""

from __future__ import annotations

import bisect
import math

from lxml import etree


def _poly(element):
    """A record's coefficients; one the record leaves out is 0."""
    return tuple(float(element.get(k, "0")) for k in ("a", "b", "c", "d"))


def _cubic(coefficients, ds):
    a, b, c, d = coefficients
    return a + ds * (b + ds * (c + ds * d))


class Records:
    """Cubic records keyed by their start station; each holds until the next one starts."""

    def __init__(self, starts, polys):
        self.starts, self.polys = list(starts), list(polys)

    def __call__(self, s):
        if not self.starts:
            return 0.0
        i = max(0, bisect.bisect_right(self.starts, s) - 1)
        return _cubic(self.polys[i], s - self.starts[i])


def _spiral_point(length, k0, k1, ds, steps=64):
    """The plan point and heading ds along a spiral from (0, 0) heading 0 (Simpson's rule,
    with at least one step every half metre)."""
    if ds <= 0:
        return 0.0, 0.0, 0.0
    rate = (k1 - k0) / length
    n = max(steps, 2 * math.ceil(ds))
    h = ds / n
    x = y = 0.0
    for i in range(n + 1):
        u = i * h
        heading = k0 * u + rate * u * u / 2
        weight = 1 if i in (0, n) else (4 if i % 2 else 2)
        x += weight * math.cos(heading)
        y += weight * math.sin(heading)
    return x * h / 3, y * h / 3, k0 * ds + rate * ds * ds / 2


class Geometry:
    def __init__(self, element):
        self.s = float(element.get("s"))
        self.x, self.y = float(element.get("x")), float(element.get("y"))
        self.hdg = float(element.get("hdg"))
        self.length = float(element.get("length"))
        self.kind = element[0].tag
        self.shape = element[0]

    def curvature(self, ds=0.0):
        if self.kind == "arc":
            return float(self.shape.get("curvature"))
        if self.kind == "spiral":
            k0, k1 = float(self.shape.get("curvStart")), float(self.shape.get("curvEnd"))
            return k0 + (k1 - k0) * ds / self.length
        if self.kind == "line":
            return 0.0
        return None

    def least_radius(self, steps=200):
        """The smallest radius of curvature along the geometry (inf for a line)."""
        if self.kind in ("line", "arc", "spiral"):
            k = max(abs(self.curvature(0.0)), abs(self.curvature(self.length)))
            return 1 / k if k else math.inf
        g = self.shape
        u = [float(g.get(k)) for k in ("aU", "bU", "cU", "dU")]
        v = [float(g.get(k)) for k in ("aV", "bV", "cV", "dV")]
        end = 1.0 if g.get("pRange") == "normalized" else self.length
        least = math.inf
        for i in range(steps + 1):
            p = end * i / steps
            du, dv = u[1] + p * (2 * u[2] + 3 * p * u[3]), v[1] + p * (2 * v[2] + 3 * p * v[3])
            ddu, ddv = 2 * u[2] + 6 * p * u[3], 2 * v[2] + 6 * p * v[3]
            bend = abs(du * ddv - dv * ddu)
            if bend:
                least = min(least, (du * du + dv * dv) ** 1.5 / bend)
        return least

    def local(self, ds):
        """(u, v, heading) in the geometry's own frame, ds from its start."""
        if self.kind == "line":
            return ds, 0.0, 0.0
        if self.kind == "arc":
            k = float(self.shape.get("curvature"))
            if abs(k) < 1e-15:
                return ds, 0.0, 0.0
            return math.sin(k * ds) / k, (1 - math.cos(k * ds)) / k, k * ds
        if self.kind == "spiral":
            k0, k1 = float(self.shape.get("curvStart")), float(self.shape.get("curvEnd"))
            return _spiral_point(self.length, k0, k1, ds)
        if self.kind == "paramPoly3":
            g = self.shape
            u = [float(g.get(k)) for k in ("aU", "bU", "cU", "dU")]
            v = [float(g.get(k)) for k in ("aV", "bV", "cV", "dV")]
            p = ds / self.length if g.get("pRange") == "normalized" else ds
            scale = 1 / self.length if g.get("pRange") == "normalized" else 1.0
            du = (u[1] + p * (2 * u[2] + 3 * p * u[3])) * scale
            dv = (v[1] + p * (2 * v[2] + 3 * p * v[3])) * scale
            return _cubic(u, p), _cubic(v, p), math.atan2(dv, du)
        raise ValueError(f"unknown geometry {self.kind}")

    def at(self, ds):
        u, v, turn = self.local(ds)
        c, s = math.cos(self.hdg), math.sin(self.hdg)
        return self.x + u * c - v * s, self.y + u * s + v * c, self.hdg + turn


class Lane:
    def __init__(self, element):
        self.id = int(element.get("id"))
        self.type = element.get("type")
        widths = element.findall("width")
        self.width = Records([float(w.get("sOffset")) for w in widths], [_poly(w) for w in widths])
        heights = element.findall("height")
        # Before OpenDRIVE 1.5 the two heights were "heightInner" and "heightOuter".
        self.heights = [(float(h.get("sOffset", "0")),
                         float(h.get("inner", h.get("heightInner", "0"))),
                         float(h.get("outer", h.get("heightOuter", "0"))))
                        for h in heights]

    def height(self, ds):
        """The height of the lane's middle: linear between records, held after the last."""
        if not self.heights:
            return 0.0
        mids = [(s, (inner + outer) / 2) for s, inner, outer in self.heights]
        if ds <= mids[0][0]:
            return mids[0][1]
        for (s0, h0), (s1, h1) in zip(mids, mids[1:]):
            if ds <= s1:
                return h0 + (h1 - h0) * (ds - s0) / (s1 - s0) if s1 > s0 else h1
        return mids[-1][1]


class Section:
    def __init__(self, element):
        self.s = float(element.get("s"))
        self.lanes = {}
        for side in ("left", "right"):
            for lane in element.findall(f"{side}/lane"):
                self.lanes[int(lane.get("id"))] = Lane(lane)


class Road:
    def __init__(self, element):
        self.id = element.get("id")
        self.length = float(element.get("length"))
        self.geometries = [Geometry(g) for g in element.findall("planView/geometry")]
        self._starts = [g.s for g in self.geometries]

        def records(path):
            found = element.findall(path)
            return Records([float(e.get("s")) for e in found], [_poly(e) for e in found])

        self.elevation = records("elevationProfile/elevation")
        self.superelevation = records("lateralProfile/superelevation")
        self.lane_offset = records("lanes/laneOffset")
        self.sections = [Section(e) for e in element.findall("lanes/laneSection")]

    def geometry_at(self, s):
        return self.geometries[max(0, bisect.bisect_right(self._starts, s) - 1)]

    def reference(self, s):
        g = self.geometry_at(s)
        return g.at(s - g.s)

    def section_at(self, s):
        starts = [section.s for section in self.sections]
        return self.sections[max(0, bisect.bisect_right(starts, s) - 1)]

    def lane_t(self, lane_id, s, section=None):
        """The lateral offset of the lane's centre at s (in the road's tilted cross section)."""
        section = section or self.section_at(s)
        ds = s - section.s
        t = self.lane_offset(s)
        step = 1 if lane_id > 0 else -1
        for k in range(step, lane_id, step):
            t += step * section.lanes[k].width(ds)
        return t + step * section.lanes[lane_id].width(ds) / 2

    def lane_centre(self, lane_id, s, section=None):
        section = section or self.section_at(s)
        x, y, hdg = self.reference(s)
        t = self.lane_t(lane_id, s, section)
        roll = self.superelevation(s)
        across = t * math.cos(roll)
        z = self.elevation(s) + t * math.sin(roll) + section.lanes[lane_id].height(s - section.s)
        return x - across * math.sin(hdg), y + across * math.cos(hdg), z

    def nearest_station(self, x, y, guess):
        """The station whose reference-line normal passes through (x, y), from a guess."""
        s = min(max(guess, 0.0), self.length)
        for _ in range(30):
            px, py, hdg = self.reference(s)
            step = (x - px) * math.cos(hdg) + (y - py) * math.sin(hdg)
            s = min(max(s + step, 0.0), self.length)
            if abs(step) < 1e-9:
                break
        return s


class OpenDriveDoc:
    def __init__(self, text: str):
        root = etree.fromstring(text.encode())
        # Some writers put the elements in a namespace of their own; the names are the same.
        for element in root.iter():
            if isinstance(element.tag, str) and element.tag.startswith("{"):
                element.tag = element.tag.split("}", 1)[1]
        self.roads = {r.get("id"): Road(r) for r in root.iter("road")}
        names = {j.get("id"): j.get("name") for j in root.iter("junction")}
        # Junction name -> the connecting roads in it.
        self.junction_roads = {}
        for r in root.iter("road"):
            if r.get("junction", "-1") != "-1":
                self.junction_roads.setdefault(names[r.get("junction")], []).append(
                    self.roads[r.get("id")])


def lane_numbers(trace_links):
    """Map lane identifier -> (OpenDRIVE road id, section, lane number) from the trace."""
    out = {}
    for link in trace_links:
        if link["ir"].startswith("lane/") and link["ref"].startswith("lane:") and \
                link.get("role") is None:
            road, section, number = link["ref"][len("lane:"):].split("/")
            out[link["ir"]] = (road, int(section), int(number))
    return out


def _on_chord(points, i):
    """Whether vertex i lies on the straight between its neighbours (within a micrometre)."""
    if i == 0 or i + 1 >= len(points):
        return False
    a, p, b = points[i - 1], points[i], points[i + 1]
    d = [b[k] - a[k] for k in range(3)]
    dd = sum(c * c for c in d)
    if dd == 0:
        return False
    u = sum((p[k] - a[k]) * d[k] for k in range(3)) / dd
    return 0 < u < 1 and math.dist(p, [a[k] + u * d[k] for k in range(3)]) < 1e-6


def lane_centre_misses(m, doc, links, lanes=None):
    """Every vertex of a map lane's centre line whose point in the file (the written lane's
    centre at the station across from it) lies more than 1 mm away in plan or height, as
    (lane, vertex, plan miss, height miss); vertices on the straight between their neighbours
    (chord points the map interpolated) are left aside."""
    numbers = lane_numbers(links)
    misses = []
    for lane in lanes if lanes is not None else m.lane_ids():
        road_id, section_index, number = numbers[lane]
        road = doc.roads[road_id]
        section = road.sections[section_index]
        end = road.sections[section_index + 1].s if section_index + 1 < len(road.sections) \
            else road.length
        points = m.lane_centerline(lane)
        # A first guess walks the centre line; its length differs from the reference line's.
        walked = [0.0]
        for a, b in zip(points, points[1:]):
            walked.append(walked[-1] + math.dist(a[:2], b[:2]))
        total = walked[-1] or 1.0
        for i, p in enumerate(points):
            guess = section.s + (end - section.s) * walked[i] / total
            s = min(max(road.nearest_station(p[0], p[1], guess), section.s), end)
            x, y, z = road.lane_centre(number, s, section)
            plan, height = math.hypot(x - p[0], y - p[1]), abs(z - p[2])
            if (plan > 1e-3 or height > 1e-3) and not _on_chord(points, i):
                misses.append((lane, i, plan, height))
    return misses


def curvature_steps(road):
    """The change of curvature between neighbouring plan-view geometries, with the station."""
    steps = []
    for a, b in zip(road.geometries, road.geometries[1:]):
        ka, kb = a.curvature(a.length), b.curvature(0.0)
        if ka is not None and kb is not None:
            steps.append((b.s, abs(kb - ka)))
    return steps
