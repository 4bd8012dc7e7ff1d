"""The outlines a SUMO node file gives its nodes (`shape`), judged as written: a simple polygon
has three corners or more, some area, no two corners within a millimetre, no side crossing or
touching another, and no side coming back along the one before it (a spike). netconvert takes a
node's shape as it is, so a bow-tie or a spike is a junction area that is none.

    node_shape_problems(nod_xml_path)   # ["j_3: sides 1 and 3 cross", ...]
"""

from __future__ import annotations

import math

from consumers import read_xml

TOUCH = 1e-3  # metres: the millimetre the file writes


def _to_segment(p, a, b) -> float:
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = dx * dx + dy * dy
    t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length)) if length else 0.0
    return math.dist(p, (a[0] + t * dx, a[1] + t * dy))


def _cross(o, a, b) -> float:
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def outline_problem(points) -> str | None:
    """What keeps the ring (its last corner joined to its first) from being a simple polygon in
    plan; None when nothing does."""
    ring = [tuple(p[:2]) for p in points]
    n = len(ring)
    if n < 3:
        return "fewer than 3 corners"
    if abs(sum(_cross((0, 0), ring[i], ring[(i + 1) % n]) for i in range(n))) / 2 < 1e-6:
        return "no area"
    for i in range(n):
        a, b, c = ring[i], ring[(i + 1) % n], ring[(i + 2) % n]
        if math.dist(a, b) <= TOUCH:
            return f"corners {i} and {(i + 1) % n} are one"
        if _to_segment(c, a, b) <= TOUCH or _to_segment(a, b, c) <= TOUCH:
            return f"a spike at corner {(i + 1) % n}"
        for j in range(i + 2, n):
            if i == 0 and j == n - 1:
                continue
            p, q = ring[j], ring[(j + 1) % n]
            crossed = (_cross(p, q, a) * _cross(p, q, b) < 0 and
                       _cross(a, b, p) * _cross(a, b, q) < 0)
            if crossed or min(_to_segment(a, p, q), _to_segment(b, p, q), _to_segment(p, a, b),
                              _to_segment(q, a, b)) <= TOUCH:
                return f"sides {i} and {j} meet"
    return None


def node_shapes(nod_xml) -> dict[str, list[tuple[float, ...]]]:
    """Each node of a node file that has a `shape`, with its corners."""
    return {node.get("id"): [tuple(map(float, p.split(","))) for p in node.get("shape").split()]
            for node in read_xml(nod_xml).iter("node") if node.get("shape")}


def node_shape_problems(nod_xml) -> list[str]:
    """"{node}: {problem}" for every node whose written outline is not a simple polygon."""
    return [f"{node}: {problem}" for node, points in node_shapes(nod_xml).items()
            if (problem := outline_problem(points))]
