"""Writes the quickstart town as OpenDRIVE, reads the file back and compares the two maps.

    python3 examples/read_back.py [FOLDER]

`korvane.read_opendrive` makes a map of any OpenDRIVE file (ours, netconvert's, an
editor's). Its roads are numbered by the file, so the two traces say which lane of the
file each original lane became and which lane of the read map each lane of the file
became; each point of an original centreline is then measured against the read one. Both
lie on the file's curves, point by point; between its points a centreline runs straight, so
the file is read with a fine sampling (0.25 m) for its straights to cut the curves by little.
"""

import math
import pathlib
import sys
import tempfile

import korvane
from quickstart import m  # the town of examples/quickstart.py, built and validated

out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(
    tempfile.mkdtemp(prefix="korvane-read-back-"))
out.mkdir(parents=True, exist_ok=True)

m.export_ir(out / "town.ir.json")
m.export_opendrive(out / "town.xodr")
read = korvane.read_opendrive(out / "town.xodr", sampling=0.25)
read.export_ir(out / "read.ir.json")
read.write_read_trace()
written = korvane.Trace.load(out / "town.ir.json", out / "town.xodr.trace.json")
file_to_read = korvane.Trace.load(out / "read.ir.json", out / "town.xodr.read.trace.json")
print("wrote", out / "town.xodr", "and read it back:", repr(read))

for what in ("road_ids", "lane_ids", "connections", "structure_ids"):
    print(f"{what}: {len(getattr(m, what)())} written, {len(getattr(read, what)())} read")



def off_line(p, line):
    """How far point p lies from the polyline, in plan."""
    best = math.inf
    for (ax, ay, _), (bx, by, _) in zip(line, line[1:]):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / (dx * dx + dy * dy or 1.0)))
        best = min(best, math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy))
    return best


worst, worst_lane = 0.0, ""
for lane in m.lane_ids():
    (in_file,) = [a["ref"] for a in written.from_ir(lane, "opendrive") if a["rel"] == "exact"]
    (read_lane,) = [a["ir"] for a in file_to_read.to_ir("opendrive", in_file)]
    a, b = m.lane_centerline(lane), read.lane_centerline(read_lane)
    apart = max(off_line(p, b) for p in a)
    if apart >= worst:
        worst, worst_lane = apart, lane
print(f"centrelines: {worst * 1000:.3f} mm apart at most, on {worst_lane}")
print("the issues of the read map:", read.issues() or "none")
for warning in read.read_warnings():
    print("read:", warning)
