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

import sumo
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
                          env={"SUMO_HOME": str(SUMO_HOME), "PATH": "/usr/bin:/bin"})
    return NetconvertRun(done.returncode, done.stdout + done.stderr)
