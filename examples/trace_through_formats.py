"""Follows one lane of the quickstart town through OpenDRIVE, Lanelet2, SUMO and ClipGT.

    python3 examples/trace_through_formats.py [FOLDER]

Every export writes a trace beside its files; with the map's IR dump, `korvane.Trace` joins
them, so an element of one format can be looked up in another: here the lane arriving at
the crossroads from the west, and the SUMO lane it became translated back into Lanelet2.
"""

import pathlib
import sys
import tempfile

import korvane
from quickstart import m  # the town of examples/quickstart.py, built and validated

out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(
    tempfile.mkdtemp(prefix="korvane-trace-"))
out.mkdir(parents=True, exist_ok=True)

m.export_ir(out / "town.ir.json")
m.export_opendrive(out / "town.xodr")
m.export_lanelet2(out / "town.osm")
prefix = m.export_sumo(out / "sumo")
clip = m.export_clipgt(out / "clipgt")
trace = korvane.Trace.load(out / "town.ir.json", out / "town.xodr.trace.json",
                           out / "town.osm.trace.json", out / "sumo" / f"{prefix}.sumo.trace.json",
                           out / "clipgt" / f"{clip}.clipgt.trace.json")
print("wrote", out, "with the traces of", ", ".join(trace.formats()))

lane = "lane/High Street west/1"
print(f"{lane} (next to {', '.join(trace.neighbours(lane)[:2])}, ...) became:")
for format_ in trace.formats():
    for answer in trace.from_ir(lane, format_):
        role = f" as its {answer['role']}" if answer["role"] else ""
        print(f"  {format_}: {answer['ref']} ({answer['rel']}{role})")

sumo_lane = trace.from_ir(lane, "sumo")[0]["ref"]
print(f"sumo {sumo_lane} in lanelet2:")
for answer in trace.translate("sumo", sumo_lane, to="lanelet2"):
    print(f"  {answer['ref']} from {answer['ir']}")
