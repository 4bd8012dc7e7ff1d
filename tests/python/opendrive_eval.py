"""An OpenDRIVE reader for the tests, written from the standard alone: the plan view (line,
arc, spiral, and paramPoly3 at the length along its curve, as CARLA's parser and pyxodr place a
station on it: up to its stated length, straight on past its curve's end), the elevation,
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

    def before(self, s):
        """The value the record in force up to s reaches at s (where one starts at s, the one
        before it)."""
        if not self.starts:
            return 0.0
        i = max(0, bisect.bisect_left(self.starts, s) - 1)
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
        self._arc = None

    def cubics(self):
        """A paramPoly3's u and v coefficients, and where its parameter p ends."""
        g = self.shape
        u = [float(g.get(k, "0")) for k in ("aU", "bU", "cU", "dU")]
        v = [float(g.get(k, "0")) for k in ("aV", "bV", "cV", "dV")]
        return u, v, self.length if g.get("pRange") == "arcLength" else 1.0

    def arc(self):
        """A paramPoly3's curve measured along its length."""
        if self._arc is None:
            self._arc = _CurveLength(*self.cubics())
        return self._arc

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
        u, v, end = self.cubics()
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
            return self.arc().at(min(max(ds, 0.0), self.length))
        raise ValueError(f"unknown geometry {self.kind}")

    def at(self, ds):
        u, v, turn = self.local(ds)
        c, s = math.cos(self.hdg), math.sin(self.hdg)
        return self.x + u * c - v * s, self.y + u * s + v * c, self.hdg + turn

    def end(self):
        """Where its curve ends: a paramPoly3's at the end of its p, whatever its length
        states; any other at its length."""
        if self.kind != "paramPoly3":
            return self.at(self.length)
        u, v, p = self.cubics()
        du, dv = self.arc().slopes(p)
        lu, lv = _cubic(u, p), _cubic(v, p)
        c, s = math.cos(self.hdg), math.sin(self.hdg)
        return self.x + lu * c - lv * s, self.y + lu * s + lv * c, self.hdg + math.atan2(dv, du)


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
        self.lane_elements = {}
        for side in ("left", "right"):
            for lane in element.findall(f"{side}/lane"):
                self.lanes[int(lane.get("id"))] = Lane(lane)
                self.lane_elements[int(lane.get("id"))] = lane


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
        # In the order of their stations, whatever order the file gives them in; a trace names
        # a section by its place in the file.
        self.written_sections = [Section(e) for e in element.findall("lanes/laneSection")]
        self.sections = sorted(self.written_sections, key=lambda section: section.s)

    def section_index(self, written):
        """The place along the road of the section the file gives `written`-th."""
        return self.sections.index(self.written_sections[written])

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


def lane_end_borders(doc, numbers, lane, end):
    """The plan points of the lane's two borders, the one nearer the reference line first, at its
    section's start or end ("start" or "end", in the road's direction) as the file puts them;
    `numbers` is lane_numbers of the read's trace."""
    road_id, written, number = numbers[lane]
    road = doc.roads[road_id]
    index = road.section_index(written)
    section = road.sections[index]
    if end == "start":
        s = section.s
    else:
        s = road.sections[index + 1].s if index + 1 < len(road.sections) else road.length
    ds = s - section.s
    step = 1 if number > 0 else -1
    offset = road.lane_offset(s) if end == "start" else road.lane_offset.before(s)
    inner = offset + step * sum(section.lanes[k].width(ds) for k in range(step, number, step))
    outer = inner + step * section.lanes[number].width(ds)
    x, y, hdg = road.reference(s)
    roll = math.cos(road.superelevation(s))
    return [(x - t * roll * math.sin(hdg), y + t * roll * math.cos(hdg)) for t in (inner, outer)]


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
        road_id, written, number = numbers[lane]
        road = doc.roads[road_id]
        section_index = road.section_index(written)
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


# --- Every vertex of a map lane against the file, with numpy ------------------------------

import numpy as np  # noqa: E402  (the scalar reader above needs it only for a paramPoly3)

# Gauss–Legendre nodes and weights on [0, 1], eight points: a spiral's plan position is the
# integral of its heading's cosine and sine.
_GL_NODES, _GL_WEIGHTS = np.polynomial.legendre.leggauss(8)
_GL_NODES, _GL_WEIGHTS = (_GL_NODES + 1) / 2, _GL_WEIGHTS / 2


class _Cubics:
    """Cubic records by start station, each holding until the next: value and slope at many
    stations at once. `upto` picks the record in force just before a station instead (the
    last that starts before it, for the end of a section)."""

    def __init__(self, starts, polys):
        self.starts = np.asarray(starts, dtype=float)
        self.polys = np.asarray(polys, dtype=float).reshape(-1, 4)

    def __call__(self, s, upto=None):
        s = np.asarray(s, dtype=float)
        if not len(self.starts):
            return np.zeros_like(s), np.zeros_like(s)
        pick = s if upto is None else np.minimum(s, upto - 1e-9)
        i = np.clip(np.searchsorted(self.starts, pick, side="right") - 1, 0, None)
        ds = s - self.starts[i]
        a, b, c, d = self.polys[i].T
        return a + ds * (b + ds * (c + ds * d)), b + ds * (2 * c + 3 * d * ds)


class _CurveLength:
    """The curve (u(p), v(p)) of a paramPoly3, p from 0 to p_end, measured along its length:
    the length at 2048 equal steps of p (eight Gauss–Legendre points a step), and the p at
    a length found by Newton's method from the table's straight-line guess; for many lengths
    at once with numpy (`local`), or for one (`at`)."""

    def __init__(self, u, v, p_end, steps=2048):
        self.u, self.v, self.p_end = [float(c) for c in u], [float(c) for c in v], p_end
        self.edges = np.linspace(0.0, p_end, steps + 1)
        steps_long = self._from(self.edges[:-1], self.edges[1:])
        self.lengths = np.concatenate([[0.0], np.cumsum(steps_long)])
        self.length = float(self.lengths[-1])
        self.scalar_lengths, self.scalar_edges = self.lengths.tolist(), self.edges.tolist()
        self.scalar_nodes, self.scalar_weights = _GL_NODES.tolist(), _GL_WEIGHTS.tolist()

    def slopes(self, p):
        u, v = self.u, self.v
        return u[1] + p * (2 * u[2] + 3 * p * u[3]), v[1] + p * (2 * v[2] + 3 * p * v[3])

    def _from(self, a, b):
        """The length from a to b, within one step or so."""
        nodes = a[:, None] + (b - a)[:, None] * _GL_NODES[None, :]
        du, dv = self.slopes(nodes)
        return np.hypot(du, dv) @ _GL_WEIGHTS * (b - a)

    def length_to(self, p):
        i = np.clip(np.searchsorted(self.edges, p, side="right") - 1, 0, len(self.edges) - 2)
        return self.lengths[i] + self._from(self.edges[i], p)

    def parameter(self, s):
        """The p at lengths s: Newton's method within the table's step holding each, halving
        that step wherever a Newton step would leave it."""
        s = np.asarray(s, dtype=float)
        i = np.clip(np.searchsorted(self.lengths, s, side="right") - 1, 0, len(self.edges) - 2)
        lo, hi = self.edges[i], self.edges[i + 1]
        p = np.interp(s, self.lengths, self.edges)
        for _ in range(100):
            miss = self.length_to(p) - s
            found = np.abs(miss) < 1e-10
            if found.all():
                break
            lo, hi = np.where(miss < 0, p, lo), np.where(miss > 0, p, hi)
            speed = np.hypot(*self.slopes(p))
            newton = p - miss / np.where(speed > 0, speed, 1)
            inside = (speed > 0) & (newton > lo) & (newton < hi)
            p = np.where(found, p, np.where(inside, newton, (lo + hi) / 2))
        return p

    def turn(self, p):
        """The heading of the curve at p in its own frame: the way it moves there. Where it
        all but stands still (a speed under a millionth of its mean), the way of the chord
        from where it is to where it gets a little further on (at its start) or from where it
        was a little before (anywhere else)."""
        p = np.asarray(p, dtype=float)
        du, dv = self.slopes(p)
        still = np.hypot(du, dv) <= 1e-6 * self.length / self.p_end
        if np.any(still):
            nudge = 1e-6 * self.p_end
            ahead = np.where(p <= 0, np.minimum(p + nudge, self.p_end), p)
            behind = np.where(p <= 0, p, np.maximum(p - nudge, 0.0))
            du = np.where(still, _cubic(self.u, ahead) - _cubic(self.u, behind), du)
            dv = np.where(still, _cubic(self.v, ahead) - _cubic(self.v, behind), dv)
        return np.arctan2(dv, du)

    def at(self, ds: float):
        """`local` of one length, without numpy."""
        p = self._parameter(min(ds, self.length))
        turn = float(self.turn(p))
        beyond = max(ds - self.length, 0.0)
        return (_cubic(self.u, p) + beyond * math.cos(turn),
                _cubic(self.v, p) + beyond * math.sin(turn), turn)

    def _parameter(self, s: float) -> float:
        i = min(max(bisect.bisect_right(self.scalar_lengths, s) - 1, 0), len(self.edges) - 2)
        a, b = self.scalar_edges[i], self.scalar_edges[i + 1]
        lo, hi = a, b
        run = self.scalar_lengths[i + 1] - self.scalar_lengths[i]
        p = a + (b - a) * min(max((s - self.scalar_lengths[i]) / run, 0.0), 1.0) if run else a
        for _ in range(100):
            nodes = [a + (p - a) * x for x in self.scalar_nodes]
            miss = self.scalar_lengths[i] + (p - a) * sum(
                w * math.hypot(*self.slopes(x)) for w, x in zip(self.scalar_weights, nodes)) - s
            if abs(miss) < 1e-10:
                break
            if miss < 0:
                lo = p
            else:
                hi = p
            speed = math.hypot(*self.slopes(p))
            newton = p - miss / speed if speed else lo
            p = newton if lo < newton < hi else (lo + hi) / 2
            if hi - lo < 1e-15:
                break
        return p

    def local(self, ds):
        """(u, v, turn) at lengths ds along the curve (ds from 0 to the stated length); past
        the curve's end, straight on along its last direction."""
        p = self.parameter(np.minimum(ds, self.length))
        turn = self.turn(p)
        beyond = np.maximum(ds - self.length, 0.0)
        return (_cubic(self.u, p) + beyond * np.cos(turn),
                _cubic(self.v, p) + beyond * np.sin(turn), turn)


def _records(records: Records) -> _Cubics:
    return _Cubics(records.starts, records.polys)


def _local_points(g: Geometry, ds):
    """(u, v, turn) of the geometry at many distances from its start, held to its length."""
    ds = np.clip(ds, 0.0, g.length)
    shape = g.shape
    if g.kind == "line":
        return ds, np.zeros_like(ds), np.zeros_like(ds)
    if g.kind == "arc":
        k = float(shape.get("curvature"))
        if k == 0:
            return ds, np.zeros_like(ds), np.zeros_like(ds)
        turn = k * ds
        return np.sin(turn) / k, 2 * np.sin(turn / 2) ** 2 / k, turn
    if g.kind == "spiral":
        k0, k1 = float(shape.get("curvStart")), float(shape.get("curvEnd"))
        rate = (k1 - k0) / g.length
        panels = max(1, math.ceil(float(ds.max(initial=0)) / 0.5))
        fractions = ((np.arange(panels)[:, None] + _GL_NODES[None, :]) / panels).ravel()
        weights = np.tile(_GL_WEIGHTS / panels, panels)
        u = ds[:, None] * fractions[None, :]
        heading = k0 * u + rate * u * u / 2
        return (ds * (np.cos(heading) @ weights), ds * (np.sin(heading) @ weights),
                k0 * ds + rate * ds * ds / 2)
    if g.kind == "paramPoly3":
        return g.arc().local(ds)
    if g.kind == "poly3":
        a, b, c, d = _poly(shape)
        out = [[], [], []]
        for target in ds:  # u at the length along the curve, by Newton's method
            u = float(target)
            for _ in range(30):
                xs = u * (_GL_NODES[None, :] + np.arange(64)[:, None]).ravel() / 64
                slope = b + xs * (2 * c + 3 * d * xs)
                length = u * float(np.sqrt(1 + slope * slope) @ np.tile(_GL_WEIGHTS / 64, 64))
                s = b + u * (2 * c + 3 * d * u)
                step = (length - target) / math.sqrt(1 + s * s)
                u -= step
                if abs(step) < 1e-12:
                    break
            out[0].append(u)
            out[1].append(a + u * (b + u * (c + u * d)))
            out[2].append(math.atan(b + u * (2 * c + 3 * d * u)))
        return tuple(np.asarray(o) for o in out)
    raise ValueError(f"unknown geometry {g.kind}")


class LaneSurface:
    """One road of the file evaluated at many stations at once: the reference line, and each
    lane's centre banked about the road's own axis (which climbs at the elevation's grade), raised
    by the lane's height between its records along the banked normal, as the map lays lanes out."""

    def __init__(self, road: Road):
        self.road = road
        self.starts = np.array([g.s for g in road.geometries])
        self.elevation = _records(road.elevation)
        self.superelevation = _records(road.superelevation)
        self.lane_offset = _records(road.lane_offset)
        self.widths = {}
        self.borders = {}

    def reference(self, s, geometry=None):
        """x, y, heading at stations s; `geometry` forces the piece (at a joint)."""
        s = np.asarray(s, dtype=float)
        if geometry is None:
            index = np.clip(np.searchsorted(self.starts, s, side="right") - 1, 0, None)
        else:
            index = np.broadcast_to(np.asarray(geometry), s.shape)
        x, y, heading = np.empty_like(s), np.empty_like(s), np.empty_like(s)
        for i in np.unique(index):
            at = index == i
            g = self.road.geometries[i]
            u, v, turn = _local_points(g, s[at] - g.s)
            c, si = math.cos(g.hdg), math.sin(g.hdg)
            x[at], y[at], heading[at] = g.x + u * c - v * si, g.y + u * si + v * c, g.hdg + turn
        return x, y, heading

    def _lane_records(self, section: Section, number: int):
        key = (id(section), number)
        if key not in self.widths:
            element = section.lane_elements[number]
            def records(name):
                found = element.findall(name)
                return _Cubics([float(e.get("sOffset", "0")) for e in found],
                               [_poly(e) for e in found])
            self.widths[key], self.borders[key] = records("width"), records("border")
        return self.widths[key], self.borders[key]

    def lane_t(self, number: int, section: Section, end: float, s):
        """The lateral offsets of the lane's inner and outer edges at stations s."""
        ds, length = s - section.s, end - section.s
        edge = self.lane_offset(s, upto=end)[0]
        step = 1 if number > 0 else -1
        for k in range(step, number + step, step):
            inner = edge
            width, border = self._lane_records(section, k)
            if len(width.starts) or not len(border.starts):
                edge = edge + step * width(ds, upto=length)[0]
            else:  # a border is the edge's own offset from the reference line
                edge = border(ds, upto=length)[0]
        return inner, edge

    def lane_centre(self, number: int, section: Section, end: float, s, geometry=None):
        """x, y, z of the lane's centre at stations s."""
        s = np.asarray(s, dtype=float)
        x, y, heading = self.reference(s, geometry)
        z, grade = self.elevation(s)
        roll = self.superelevation(s)[0]
        inner, outer = self.lane_t(number, section, end, s)
        t = (inner + outer) / 2
        lift = self.lane_lift(section, number, s)
        norm = np.sqrt(1 + grade * grade)
        c, si, cr, sr = np.cos(heading), np.sin(heading), np.cos(roll), np.sin(roll)
        left = np.stack([-si, c, np.zeros_like(c)])
        up = np.stack([-grade * c, -grade * si, np.ones_like(c)]) / norm
        across, lifted = left * cr + up * sr, up * cr - left * sr
        point = np.stack([x, y, z]) + t * across + lift * lifted
        return point[0], point[1], point[2]

    def lane_lift(self, section: Section, number: int, s):
        """The lane's height above the surface at its middle: its records' (station, inner,
        outer) joined by straight lines, held before the first and after the last."""
        heights = section.lanes[number].heights
        if not heights:
            return np.zeros_like(s)
        stations = np.array([section.s + h[0] for h in heights])
        middles = np.array([(h[1] + h[2]) / 2 for h in heights])
        if not np.any(np.abs([v for h in heights for v in h[1:]]) >= 1e-12):
            return np.zeros_like(s)
        return np.interp(s, stations, middles)

    def width_steps(self, section: Section, number: int, end: float):
        """The stations within the section where the lane, or one inside it, steps in width: a
        `<width>` (or `<border>`) record starts at another width than the one before ends."""
        out = []
        step = 1 if number > 0 else -1
        for k in range(step, number + step, step):
            width, border = self._lane_records(section, k)
            records = width if len(width.starts) or not len(border.starts) else border
            for i in range(1, len(records.starts)):
                ds = records.starts[i] - records.starts[i - 1]
                if abs(records.polys[i][0] - _cubic(records.polys[i - 1], ds)) > 1e-9 and \
                        section.s < section.s + records.starts[i] < end:
                    out.append(section.s + float(records.starts[i]))
        return out

    def joints(self):
        """The stations where the file's lanes jump: a piece starts away from where the one
        before ends, or at an angle to it."""
        out = []
        for i in range(1, len(self.road.geometries)):
            g = self.road.geometries[i]
            x0, y0, h0 = self.reference(np.array([g.s]), geometry=i - 1)
            turn = (float(h0[0]) - g.hdg + math.pi) % (2 * math.pi) - math.pi
            if math.hypot(float(x0[0]) - g.x, float(y0[0]) - g.y) > 1e-9 or abs(turn) > 1e-9:
                out.append(g.s)
        return out


def _section_end(road: Road, index: int) -> float:
    return road.sections[index + 1].s if index + 1 < len(road.sections) else road.length


def vertex_misses(m, doc: "OpenDriveDoc", links, lanes=None, tolerance=1e-3, chords=True):
    """Every vertex of the map's lane centres whose point in the file (the lane's centre at the
    station across from it, nearest in plan) lies more than `tolerance` away in plan or in
    height, as (lane, vertex, plan miss, height miss). Where the file's lane jumps (its pieces
    do not meet, or meet at an angle, or a lane's width steps) it is either side's, and the map's
    line joins the two sides by a straight: a vertex on that straight lies on neither and is
    left aside. Without
    `chords`, so is every vertex on the straight between its neighbours (a point the map put
    between two of its own, as a map it generated does where they lie further apart than its
    step)."""
    numbers = lane_numbers(links)
    surfaces = {}
    misses = []
    for lane in lanes if lanes is not None else m.lane_ids():
        road_id, written, number = numbers[lane]
        road = doc.roads[road_id]
        section_index = road.section_index(written)
        surface = surfaces.setdefault(road_id, LaneSurface(road))
        section = road.sections[section_index]
        end = max(_section_end(road, section_index), section.s)
        points = np.asarray(m.lane_centerline(lane), dtype=float)
        px, py, pz = points.T

        def centre(s, geometry):
            return surface.lane_centre(number, section, end, s, geometry)

        # Each piece of the plan view on its own, from its start to its end within the section:
        # the nearest of stations a quarter metre apart on any piece, then Newton's method on
        # the distance, held to that piece.
        bounds = []
        for index, g in enumerate(road.geometries):
            last = index + 1 == len(road.geometries)
            lo = section.s if index == 0 else max(section.s, g.s)
            hi = end if last else min(end, road.geometries[index + 1].s)
            if hi >= lo:
                bounds.append((index, lo, hi))
        table = np.concatenate([np.linspace(lo, hi, max(2, math.ceil((hi - lo) / 0.25) + 1))
                                for _, lo, hi in bounds])
        pieces = np.concatenate([np.full(max(2, math.ceil((hi - lo) / 0.25) + 1), index)
                                 for index, lo, hi in bounds])
        los = dict((index, lo) for index, lo, _ in bounds)
        his = dict((index, hi) for index, _, hi in bounds)
        tx, ty, _ = centre(table, pieces)
        s, piece = np.empty(len(px)), np.empty(len(px), dtype=int)
        for first in range(0, len(px), 256):
            chunk = slice(first, first + 256)
            d2 = (px[chunk, None] - tx[None, :]) ** 2 + (py[chunk, None] - ty[None, :]) ** 2
            nearest = np.argmin(d2, axis=1)
            s[chunk], piece[chunk] = table[nearest], pieces[nearest]
        def refine(s, piece, px, py, pz):
            lo = np.array([los[i] for i in piece])
            hi = np.array([his[i] for i in piece])
            for _ in range(5):
                x, y, _ = centre(s, piece)
                ahead = np.where(s + 1e-5 <= hi, s + 1e-5, s - 1e-5)
                xa, ya, _ = centre(ahead, piece)
                dx, dy = (xa - x) / (ahead - s), (ya - y) / (ahead - s)
                speed = dx * dx + dy * dy
                step = np.where(speed > 1e-12,
                                ((px - x) * dx + (py - y) * dy) / np.maximum(speed, 1e-12), 0.0)
                s = np.clip(s + np.clip(step, -0.5, 0.5), lo, hi)
            x, y, z = centre(s, piece)
            return np.hypot(px - x, py - y), np.abs(pz - z)

        best, height = refine(s, piece, px, py, pz)
        # Where pieces meet at an angle or apart, or a lane's centre loops on a tight curve, the
        # nearest station may start the search on the wrong branch: a vertex that misses is
        # searched for again from the next nearest stations on any piece.
        missed = np.flatnonzero((best > tolerance) | (height > tolerance))
        if len(missed):
            d2 = (px[missed, None] - tx[None, :]) ** 2 + (py[missed, None] - ty[None, :]) ** 2
            for rank in np.argsort(d2, axis=1)[:, 1:12].T:
                plan, rise = refine(table[rank], pieces[rank], px[missed], py[missed], pz[missed])
                better = plan < best[missed]
                best[missed[better]], height[missed[better]] = plan[better], rise[better]
        missed = (best > tolerance) | (height > tolerance)
        def off_straight(a, b):
            """Whether each vertex lies off the straight from a to b."""
            along = b - a
            u = np.clip(((points - a) @ along) / max(float(along @ along), 1e-24), 0, 1)
            return np.linalg.norm(points - (a + u[:, None] * along), axis=1) > tolerance

        for joint in surface.joints():
            if not missed.any() or not (section.s <= joint <= end):
                continue
            index = road.geometries.index(next(g for g in road.geometries if g.s == joint))
            missed &= off_straight(np.array(centre(np.array([joint]), index - 1))[:, 0],
                                   np.array(centre(np.array([joint]), index))[:, 0])
        # Where a lane's width steps, the file's lane jumps just the same.
        for step in surface.width_steps(section, number, end):
            if not missed.any():
                break
            before, at = np.array([step - 1e-9]), np.array([step])
            missed &= off_straight(np.array(centre(before, None))[:, 0],
                                   np.array(centre(at, None))[:, 0])
        for i in np.flatnonzero(missed):
            if chords or not _on_chord(points, i):
                misses.append((lane, int(i), float(best[i]), float(height[i])))
    return misses
