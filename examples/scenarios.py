"""Writes a GPUDrive scene and a ClipGT clip of two streets, each steered by a scenario file
beside this script: gpudrive_scenario.yaml names the scene, sets its clock and puts three
agents on their routes; clipgt_scenario.yaml names the clip, drives the ego vehicle along
both streets and gives it two cameras. docs/api.md lists every key of both files.

    python3 examples/scenarios.py [out]
"""

import pathlib
import sys

from korvane import Lane, Map

HERE = pathlib.Path(__file__).resolve().parent
out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "scenarios")
out.mkdir(parents=True, exist_ok=True)

# Two streets end to end, lane 0 of each running east and lane 1 west.
m = Map(name="two streets")
lanes = [Lane(3.5), Lane(3.5, "backward")]
west = m.add_road(lanes, start=(-120.0, 0.0, 0.0), end=(0.0, 0.0, 0.0), name="west")
east = m.add_road(lanes, start=(0.0, 0.0, 0.0), end=(120.0, 0.0, 0.0), name="east")
m.connect(west, east)
m.validate()

scene = out / "scene.json"
m.export_gpudrive(scene, scenario=HERE / "gpudrive_scenario.yaml")
print("GPUDrive:", scene)
for warning in m.gpudrive_warnings(scenario=HERE / "gpudrive_scenario.yaml"):
    print("  GPUDrive:", warning)

clip = m.export_clipgt(out / "clipgt", scenario=HERE / "clipgt_scenario.yaml")
print("ClipGT:  ", out / "clipgt", f"(clip {clip})")
for warning in m.clipgt_warnings(scenario=HERE / "clipgt_scenario.yaml"):
    print("  ClipGT:", warning)
