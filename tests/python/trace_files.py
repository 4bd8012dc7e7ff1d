"""Trace files written by the tests themselves, and the small maps whose dumps they join.

The digest is taken the way a trace file states it: the SHA-256 of the record's compact
JSON (no white space, non-ASCII text as it is) with `digest` as the empty text."""
import hashlib
import json

from korvane import Lane, Map


def sealed(record):
    """The record with its digest."""
    record = dict(record, digest="")
    compact = json.dumps(record, separators=(",", ":"), ensure_ascii=False)
    record["digest"] = "sha256:" + hashlib.sha256(compact.encode()).hexdigest()
    return record


def write_trace(path, fmt, fingerprint, links, files=(), direction="export"):
    """Writes a trace of `fmt`; `links` are (ir, ref) pairs or (ir, ref, rel, role) tuples;
    `files` (path as listed, content) are written beside it first and listed with their
    digests."""
    for listed, content in files:
        (path.parent / listed).write_bytes(content)
    record = sealed({
        "schema": "korvane-trace/1",
        "generator": {"name": "korvane", "version": "0.32.2"},
        "format": fmt,
        "direction": direction,
        "ir_fingerprint": fingerprint,
        "files": [{"path": listed, "sha256": "sha256:" + hashlib.sha256(content).hexdigest()}
                  for listed, content in files],
        "links": [link_record(*link) for link in links],
    })
    path.write_text(json.dumps(record, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")
    return path


def link_record(ir, ref, rel="exact", role=None):
    link = {"ir": ir, "ref": ref, "rel": rel}
    if role is not None:
        link["role"] = role
    return link


def one_road_map(width=3.5, name="demo"):
    """One straight road "main" of two driving lanes of `width`."""
    m = Map(name)
    m.add_road([Lane(width, "backward"), Lane(width)], start=(0.0, 0.0, 0.0),
               end=(100.0, 0.0, 0.0), name="main")
    return m


def dump_of(m, path):
    """Writes the map's dump at `path`; gives its fingerprint."""
    m.export_ir(path)
    return json.loads(path.read_text())["fingerprint"]


# A network as netconvert builds it: edges a and b through the signalised junction J1, with
# a crossing over both; the internal lane :J1_0_0 carries a_0 into b_0 and continues as
# :J1_1_0. NODES and CONTROLS are the export's own node and traffic-light files, and
# SUMO_LINKS the links of its trace.
NET = """<?xml version="1.0" encoding="UTF-8"?>
<net version="1.20">
    <location netOffset="10.00,20.00"/>
    <edge id=":J1_0" function="internal"><lane id=":J1_0_0" index="0"/></edge>
    <edge id=":J1_1" function="internal"><lane id=":J1_1_0" index="0"/></edge>
    <edge id=":J1_c0" function="crossing" crossingEdges="b a"><lane id=":J1_c0_0" index="0"/></edge>
    <edge id="a" from="J0" to="J1"><lane id="a_0" index="0"/></edge>
    <edge id="b" from="J1" to="J2"><lane id="b_0" index="0"/></edge>
    <tlLogic id="J1" type="static" programID="0" offset="0"><phase duration="30" state="G"/></tlLogic>
    <junction id="J0" type="dead_end" x="0.00" y="0.00"/>
    <junction id="J1" type="traffic_light" x="100.00" y="0.00"/>
    <junction id="J2" type="dead_end" x="200.00" y="0.00"/>
    <connection from="a" to="b" fromLane="0" toLane="0" via=":J1_0_0" tl="J1" linkIndex="0"/>
    <connection from=":J1_0" to="b" fromLane="0" toLane="0" via=":J1_1_0"/>
    <connection from=":J1_1" to="b" fromLane="0" toLane="0"/>
</net>
"""

NODES = b"""<nodes>
    <location netOffset="0.00,0.00"/>
    <node id="J0" x="-10" y="-20"/>
    <node id="J1" x="90" y="-20"/>
    <node id="J2" x="190" y="-20"/>
</nodes>
"""

CONTROLS = b"""<tlLogics>
    <connection from="a" to="b" fromLane="0" toLane="0" tl="J1" linkIndex="0"/>
</tlLogics>
"""

SUMO_LINKS = [("road/a", "edge:a"), ("road/b", "edge:b"), ("lane/a/0", "lane:a_0"),
              ("lane/b/0", "lane:b_0"), ("connection/x", "connection:a_0>b_0"),
              ("rule/0", "tls:J1"), ("rule/0", "tls:J1/0"), ("object/walk", "crossing:J1/a+b")]
