"""The SUMO files the C++ writer renders for two hand-built networks (checked byte for byte
against tests/data/sumo/ by the C++ tests), read by SUMO's own schemas, netconvert and
sumolib."""

from __future__ import annotations

import pathlib
import shutil

import pytest
import sumolib
from lxml import etree

from sumo_tools import netconvert, schema

DATA = pathlib.Path(__file__).resolve().parents[1] / "data" / "sumo"

SCHEMAS = {
    ".nod.xml": "nodes_file.xsd",
    ".edg.xml": "edges_file.xsd",
    ".con.xml": "connections_file.xsd",
    ".netccfg": "netconvertConfiguration.xsd",
}


def written(ending: str) -> list[pathlib.Path]:
    return sorted(DATA.glob(f"*/*{ending}"))


@pytest.mark.parametrize("ending", sorted(SCHEMAS))
def test_schemas_accept_the_files(ending):
    files = written(ending)
    assert [f.parent.name for f in files] == ["cut", "signal"]
    if ending == ".con.xml":
        files += written(".tll.xml")
    for path in files:
        document = etree.parse(str(path))
        location = document.getroot().get(
            "{http://www.w3.org/2001/XMLSchema-instance}noNamespaceSchemaLocation")
        name = "tllogic_file.xsd" if path.name.endswith(".tll.xml") else SCHEMAS[ending]
        assert location == "http://sumo.dlr.de/xsd/" + name
        schema(name).assertValid(document)


def test_the_configuration_root_is_the_one_the_schema_declares():
    # netconvert reads a `configuration` root as well, but the schema declares only this one.
    config = DATA / "cut" / "cut.netccfg"
    text = config.read_text()
    assert "<netconvertConfiguration " in text
    renamed = text.replace("netconvertConfiguration ", "configuration ", 1).replace(
        "</netconvertConfiguration>", "</configuration>")
    assert not schema("netconvertConfiguration.xsd").validate(etree.fromstring(renamed.encode()))


def test_the_weight_files_carry_no_schema_the_meandata_schema_would_refuse():
    meandata = schema("meandata_file.xsd")
    for path in written(".safe.src.xml"):
        text = path.read_text()
        assert text.splitlines()[2] == "<edgedata>"
        # Given the schema address, SUMO's meandata schema refuses the root and its values.
        addressed = text.replace("<edgedata>", '<edgedata xmlns:xsi="http://www.w3.org/2001/'
                                 'XMLSchema-instance" xsi:noNamespaceSchemaLocation='
                                 '"http://sumo.dlr.de/xsd/meandata_file.xsd">')
        assert not meandata.validate(etree.fromstring(addressed.encode()))


def read_xml(path: pathlib.Path) -> etree._Element:
    return etree.parse(str(path)).getroot()


@pytest.fixture(scope="module", params=["cut", "signal"])
def built(request, tmp_path_factory):
    """The golden file set copied to a directory of its own and built by netconvert."""
    directory = tmp_path_factory.mktemp(request.param)
    for path in (DATA / request.param).iterdir():
        shutil.copy(path, directory / path.name)
    run = netconvert(directory, f"{request.param}.netccfg")
    return request.param, directory, run


def test_netconvert_builds_the_file_sets(built):
    name, directory, run = built
    assert run.returncode == 0, run.output
    assert run.errors == []
    assert run.warnings("Could not set loaded connection", "Discarding invalid crossing",
                        "stopOffset") == []
    assert (directory / f"{name}.net.xml").is_file()


def test_the_network_holds_what_the_files_say(built):
    name, directory, _ = built
    net = sumolib.net.readNet(str(directory / f"{name}.net.xml"), withInternal=True,
                              withPedestrianConnections=True)
    net_xml = read_xml(directory / f"{name}.net.xml")
    net_lanes = {lane.get("id"): lane for lane in net_xml.iter("lane")}

    edges = read_xml(directory / f"{name}.edg.xml").findall("edge")
    for edge in edges:
        ours = edge.findall("lane")
        theirs = net.getEdge(edge.get("id")).getLanes()
        assert len(theirs) == int(edge.get("numLanes")) == len(ours)
        for lane, built_lane in zip(ours, theirs):
            assert built_lane.getWidth() == pytest.approx(float(lane.get("width")))
            assert built_lane.getSpeed() == pytest.approx(
                float(lane.get("speed", edge.get("speed"))))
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
                    float(ours_stop.get("value")))
    stops = [e.get("id") for e in edges if e.find("lane/stopOffset") is not None]
    assert stops == (["road.fwd.p2"] if name == "cut" else [])

    connections = read_xml(directory / f"{name}.con.xml")
    for delete in connections.findall("delete"):
        start = net.getEdge(delete.get("from"))
        assert net.getEdge(delete.get("to")) not in start.getOutgoing()
    if name == "cut":
        assert [d.get("from") for d in connections.findall("delete")] == ["in.fwd", "in.fwd"]
        assert net.getEdge("road.fwd.p1").getOutgoing().keys() == {net.getEdge("road.fwd.p2")}

    for crossing in connections.findall("crossing"):
        crossed = set(crossing.get("edges").split())
        # netconvert names a node's crossings ":{node}_c{n}" (sumolib leaves their crossed
        # edges empty, so they are read off the file).
        found = [e for e in net_xml.iter("edge")
                 if e.get("function") == "crossing"
                 and e.get("id").startswith(f":{crossing.get('node')}_c")
                 and set(e.get("crossingEdges").split()) == crossed]
        assert len(found) == 1
        assert net.getEdge(found[0].get("id")).getLanes()[0].getWidth() == pytest.approx(
            float(crossing.get("width")))
    assert len(connections.findall("crossing")) == (1 if name == "signal" else 0)

    lights = directory / f"{name}.tll.xml"
    if lights.is_file():
        rows = read_xml(lights).findall("connection")
        assert rows
        for row in rows:
            link = net.getEdge(row.get("from")).getLanes()[int(row.get("fromLane"))].getConnection(
                net.getEdge(row.get("to")).getLanes()[int(row.get("toLane"))])
            assert (link.getTLSID(), link.getTLLinkIndex()) == (row.get("tl"),
                                                               int(row.get("linkIndex")))
