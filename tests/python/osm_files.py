"""Plain OSM files read back for the tests: osmium (pyosmium) collects every element with its
tags, and the checks every OSM reader relies on are made in one place."""

from __future__ import annotations

from dataclasses import dataclass, field

import osmium


@dataclass
class OsmFile:
    nodes: dict[int, tuple[float, float, dict[str, str]]] = field(default_factory=dict)
    ways: dict[int, tuple[list[int], dict[str, str]]] = field(default_factory=dict)
    relations: dict[int, tuple[list[tuple[str, int, str]], dict[str, str]]] = field(
        default_factory=dict)

    def ways_tagged(self, key: str, value: str | None = None) -> dict[int, list[int]]:
        return {i: refs for i, (refs, tags) in self.ways.items()
                if key in tags and (value is None or tags[key] == value)}

    def nodes_tagged(self, key: str, value: str | None = None) -> list[int]:
        return [i for i, (_, _, tags) in self.nodes.items()
                if key in tags and (value is None or tags[key] == value)]


def read_osm(path) -> OsmFile:
    """Every node, way and relation osmium reads from the file."""
    out = OsmFile()
    for obj in osmium.FileProcessor(str(path)):
        tags = {t.k: t.v for t in obj.tags}
        if obj.is_node():
            out.nodes[obj.id] = (obj.location.lat, obj.location.lon, tags)
        elif obj.is_way():
            out.ways[obj.id] = ([n.ref for n in obj.nodes], tags)
        elif obj.is_relation():
            out.relations[obj.id] = ([(m.type, m.ref, m.role) for m in obj.members], tags)
    return out


AREA_KEYS = ("building", "building:part", "man_made", "landuse", "natural")


def check_references(osm: OsmFile) -> None:
    """Every way node and relation member is in the file; ids run -1, -2, ... without a gap
    over all three kinds; every way has two nodes or more, none twice in a row; area ways are
    closed with four references or more."""
    ids = sorted(list(osm.nodes) + list(osm.ways) + list(osm.relations), reverse=True)
    assert ids == list(range(-1, -len(ids) - 1, -1))
    for way, (refs, tags) in osm.ways.items():
        assert len(refs) >= 2, way
        assert all(r in osm.nodes for r in refs), way
        assert all(a != b for a, b in zip(refs, refs[1:])), way
        if any(k in tags for k in AREA_KEYS):
            assert refs[0] == refs[-1] and len(refs) >= 4, way
    known = {"n": osm.nodes, "w": osm.ways, "r": osm.relations}
    for relation, (members, _) in osm.relations.items():
        assert members, relation
        for kind, ref, _ in members:
            assert ref in known[kind], (relation, kind, ref)


def exact_nodes(path) -> dict[int, tuple[float, float, float]]:
    """(latitude, longitude, ele) of every node as written: osmium keeps coordinates to 1e-7
    degrees only, about a centimetre."""
    import xml.etree.ElementTree as ET
    out = {}
    for node in ET.parse(str(path)).getroot().iter("node"):
        ele = next((float(t.get("v")) for t in node.iter("tag") if t.get("k") == "ele"), 0.0)
        out[int(node.get("id"))] = (float(node.get("lat")), float(node.get("lon")), ele)
    return out
