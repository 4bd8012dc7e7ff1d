"""The SUMO files the C++ writer renders for two hand-built networks (checked byte for byte
against tests/data/sumo/ by the C++ tests), read by SUMO's own schemas, netconvert and
sumolib."""

from __future__ import annotations

import pathlib
import shutil

import pytest
from lxml import etree

from consumers import check_network, netconvert_config, read_xml, schema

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


@pytest.fixture(scope="module", params=["cut", "signal"])
def built(request, tmp_path_factory):
    """The golden file set copied to a directory of its own and built by netconvert."""
    directory = tmp_path_factory.mktemp(request.param)
    for path in (DATA / request.param).iterdir():
        shutil.copy(path, directory / path.name)
    run = netconvert_config(directory, f"{request.param}.netccfg")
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
    net = check_network(directory, name)
    edges = read_xml(directory / f"{name}.edg.xml").findall("edge")
    stops = [e.get("id") for e in edges if e.find("lane/stopOffset") is not None]
    assert stops == (["road.fwd.p2"] if name == "cut" else [])
    connections = read_xml(directory / f"{name}.con.xml")
    if name == "cut":
        assert [d.get("from") for d in connections.findall("delete")] == ["in.fwd", "in.fwd"]
        assert net.getEdge("road.fwd.p1").getOutgoing().keys() == {net.getEdge("road.fwd.p2")}
    assert len(connections.findall("crossing")) == (1 if name == "signal" else 0)
