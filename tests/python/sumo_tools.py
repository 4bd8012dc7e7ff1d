"""SUMO's own tools for the SUMO export's tests: its schemas and netconvert, from the
`eclipse-sumo` install of the test extra.

    schema("nodes_file.xsd").assertValid(lxml.etree.parse(path))
    run = netconvert(directory, "town.netccfg")     # exit code, output, the "Error:" lines
"""

from __future__ import annotations

import dataclasses
import functools
import pathlib
import subprocess

import pytest
import sumo
import sumolib
from lxml import etree

SUMO_HOME = pathlib.Path(sumo.SUMO_HOME)
NETCONVERT = SUMO_HOME / "bin" / "netconvert"


@functools.cache
def schema(name: str) -> etree.XMLSchema:
    """SUMO's schema of that file name, as its own installation holds it."""
    return etree.XMLSchema(etree.parse(str(SUMO_HOME / "data" / "xsd" / name)))


@dataclasses.dataclass
class NetconvertRun:
    returncode: int
    output: str

    @property
    def errors(self) -> list[str]:
        return [line for line in self.output.splitlines() if "Error:" in line]

    def warnings(self, *needles: str) -> list[str]:
        return [line for line in self.output.splitlines()
                if "Warning:" in line and any(n in line for n in needles)]


def netconvert(directory: pathlib.Path, config: str, *extra: str) -> NetconvertRun:
    """`netconvert -c config` run in the directory, SUMO's own schemas checking every input
    file. ("always" would fetch the schemas from their web address, which this machine cannot
    reach, and refuses even netconvert's own files here; "local" checks against the copies the
    install ships.)"""
    done = subprocess.run([str(NETCONVERT), "-c", config, "--xml-validation", "local", *extra],
                          cwd=directory, capture_output=True, text=True, timeout=120,
                          env={"SUMO_HOME": str(SUMO_HOME), "PATH": "/usr/bin:/bin",
                               "PROJ_DATA": str(SUMO_HOME / "data" / "proj"),
                               "PROJ_LIB": str(SUMO_HOME / "data" / "proj")})
    return NetconvertRun(done.returncode, done.stdout + done.stderr)


def read_xml(path: pathlib.Path) -> etree._Element:
    return etree.parse(str(path)).getroot()


def check_network(directory: pathlib.Path, prefix: str):
    """Reads `{prefix}.net.xml` with sumolib and checks it holds what the plain files say:
    every written edge with its lanes' count, widths, speeds, permissions, lane-change
    restrictions and stop offsets; no connection a `delete` row forbids; every crossing at its
    node with its width; every traffic-light row as a connection with that `tl` and
    `linkIndex`. Returns the sumolib network."""
    net = sumolib.net.readNet(str(directory / f"{prefix}.net.xml"), withInternal=True,
                              withPedestrianConnections=True)
    net_xml = read_xml(directory / f"{prefix}.net.xml")
    net_lanes = {lane.get("id"): lane for lane in net_xml.iter("lane")}

    for edge in read_xml(directory / f"{prefix}.edg.xml").findall("edge"):
        ours = edge.findall("lane")
        theirs = net.getEdge(edge.get("id")).getLanes()
        assert len(theirs) == int(edge.get("numLanes")) == len(ours), edge.get("id")
        assert net.getEdge(edge.get("id")).getPriority() == int(edge.get("priority"))
        for lane, built_lane in zip(ours, theirs):
            assert built_lane.getWidth() == pytest.approx(float(lane.get("width")))
            assert built_lane.getSpeed() == pytest.approx(
                float(lane.get("speed", edge.get("speed"))), abs=0.006)
            if lane.get("allow"):
                assert built_lane.getPermissions() == set(lane.get("allow").split())
            if lane.get("disallow"):
                assert not set(lane.get("disallow").split()) & built_lane.getPermissions()
            in_net = net_lanes[built_lane.getID()]
            for side in ("changeLeft", "changeRight"):
                assert in_net.get(side) == lane.get(side), (built_lane.getID(), side)
            ours_stop = lane.find("stopOffset")
            theirs_stop = in_net.find("stopOffset")
            assert (theirs_stop is None) == (ours_stop is None), built_lane.getID()
            if ours_stop is not None:
                assert float(theirs_stop.get("value")) == pytest.approx(
                    float(ours_stop.get("value")), abs=0.006)

    connections = read_xml(directory / f"{prefix}.con.xml")
    for delete in connections.findall("delete"):
        start = net.getEdge(delete.get("from"))
        assert net.getEdge(delete.get("to")) not in start.getOutgoing()
    for crossing in connections.findall("crossing"):
        crossed = set(crossing.get("edges").split())
        # netconvert names a node's crossings ":{node}_c{n}" (sumolib leaves their crossed
        # edges empty, so they are read off the file).
        found = [e for e in net_xml.iter("edge")
                 if e.get("function") == "crossing"
                 and e.get("id").startswith(f":{crossing.get('node')}_c")
                 and set(e.get("crossingEdges").split()) == crossed]
        assert len(found) == 1, crossing.attrib
        assert net.getEdge(found[0].get("id")).getLanes()[0].getWidth() == pytest.approx(
            float(crossing.get("width")))

    lights = directory / f"{prefix}.tll.xml"
    if lights.is_file():
        rows = read_xml(lights).findall("connection")
        assert rows
        for row in rows:
            link = net.getEdge(row.get("from")).getLanes()[int(row.get("fromLane"))].getConnection(
                net.getEdge(row.get("to")).getLanes()[int(row.get("toLane"))])
            assert (link.getTLSID(), link.getTLLinkIndex()) == (row.get("tl"),
                                                               int(row.get("linkIndex")))
    return net
