"""The SUMO files the C++ writer renders for two hand-built networks (checked byte for byte
against tests/data/sumo/ by the C++ tests), read by SUMO's own schemas and netconvert."""

from __future__ import annotations

import pathlib

import pytest
from lxml import etree

from sumo_tools import schema

DATA = pathlib.Path(__file__).resolve().parents[1] / "data" / "sumo"

SCHEMAS = {
    ".nod.xml": "nodes_file.xsd",
    ".netccfg": "netconvertConfiguration.xsd",
}


def written(ending: str) -> list[pathlib.Path]:
    return sorted(DATA.glob(f"*/*{ending}"))


@pytest.mark.parametrize("ending", sorted(SCHEMAS))
def test_schemas_accept_the_files(ending):
    files = written(ending)
    assert [f.parent.name for f in files] == ["cut", "signal"]
    for path in files:
        document = etree.parse(str(path))
        location = document.getroot().get(
            "{http://www.w3.org/2001/XMLSchema-instance}noNamespaceSchemaLocation")
        assert location == "http://sumo.dlr.de/xsd/" + SCHEMAS[ending]
        schema(SCHEMAS[ending]).assertValid(document)


def test_the_configuration_root_is_the_one_the_schema_declares():
    # netconvert reads a `configuration` root as well, but the schema declares only this one.
    config = DATA / "cut" / "cut.netccfg"
    text = config.read_text()
    assert "<netconvertConfiguration " in text
    renamed = text.replace("netconvertConfiguration ", "configuration ", 1).replace(
        "</netconvertConfiguration>", "</configuration>")
    assert not schema("netconvertConfiguration.xsd").validate(etree.fromstring(renamed.encode()))
