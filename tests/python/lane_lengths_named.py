"""Every lane the SUMO and GPUDrive exports build off its map lane's length named with what it
is built to, and every fold named for a lane that truly folds, judged by netconvert and by the
written scene, not by the export's own sums.

- SUMO: every lane netconvert builds from the export (its pieces and the internal lanes between
  them added up) more than 5 % and 3 m off its map lane's plan length is named in
  `sumo_warnings()` with what it is built to, within a metre ("lane/X (N m of L m)": L - N, or
  "lane/X (L m driven as D m)": D, the one length SUMO drives its edge's lanes at), and no
  sentence says a length netconvert does not build;
- GPUDrive: every "lane" element more than 5 % and 3 m off its map lane's plan length is named in
  `gpudrive_warnings()` with what it is written to, within a metre, and no sentence says a length
  the scene does not hold;
- every lane a sentence on folds names has a line, as the map has it, that runs back on itself:
  a step turning by more than a right angle from the one before, steps under a millimetre taken
  as one point (a plan-view joint a few micrometres apart is no fold), or under the steps the
  export's fold rule takes as one (SUMO's 0.1 m, which netconvert merges: a zig-zag between
  points closer than that; GPUDrive's 1 cm).

    problems = lane_lengths_named(m, directory)   # ["sumo: lane/3/1: 75.3 m built 71.3 m ..."]

Run as a script over files or folders (default: the corpus of other programs' files, the wide
corpus and the repro files beside the checkout), a few files at a time, each in a process of its
own; it prints each file with what it found and a count at the end:

    python lane_lengths_named.py [FILES_OR_FOLDERS...] [--jobs N]
"""

from __future__ import annotations

import concurrent.futures
import json
import math
import pathlib
import re
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
SHARED = HERE.parents[2] / "shared"

# A lane is off where it is built more than this far, metres, and more than SHARE of its length.
LEAST_OFF = 3.0
SHARE = 0.05
# A sentence names what a lane is built to where it says it within this, metres.
WITHIN = 1.0
# A line runs back where one step turns from the one before by more than this, degrees, its
# points closer than FOLD_STEP metres passed over, or closer than the export's own step.
BACK = 90.0
FOLD_STEP = 0.001
EXPORT_STEP = {"sumo": 0.1, "gpudrive": 0.01}

SHORT = re.compile(r"(lane/\S+) \(([\d.]+) m of ([\d.]+) m\)")
DRIVEN = re.compile(r"(lane/\S+) \(([\d.]+) m driven as ([\d.]+) m\)")
# The sentences on folds each export gives.
FOLD_SENTENCES = ("folds round behind", "folds back on itself")


def plan_length(points) -> float:
    return sum(math.dist(a[:2], b[:2]) for a, b in zip(points, points[1:]))


def off(built: float, length: float) -> bool:
    return abs(built - length) > max(LEAST_OFF, SHARE * length)


def runs_back(points, step: float = FOLD_STEP) -> bool:
    """Whether the line turns back on itself somewhere: one step turning by more than BACK from
    the one before, points within `step` of the last one kept passed over."""
    kept = [points[0]]
    for p in points[1:]:
        if math.dist(p[:2], kept[-1][:2]) >= step:
            kept.append(p)
    for a, b, c in zip(kept, kept[1:], kept[2:]):
        u, v = (b[0] - a[0], b[1] - a[1]), (c[0] - b[0], c[1] - b[1])
        if math.degrees(abs(math.atan2(u[0] * v[1] - u[1] * v[0],
                                       u[0] * v[0] + u[1] * v[1]))) > BACK:
            return True
    return False


def said_lengths(sentences) -> dict[str, list[tuple[float, str]]]:
    """What the sentences say each lane is built to, with the words that say it."""
    said: dict[str, list[tuple[float, str]]] = {}
    for sentence in sentences:
        for lane, lost, length in SHORT.findall(sentence):
            said.setdefault(lane, []).append((float(length) - float(lost),
                                              f"{lost} m of {length} m"))
        for lane, length, driven in DRIVEN.findall(sentence):
            said.setdefault(lane, []).append((float(driven), f"{length} m driven as {driven} m"))
    return said


def judged(name: str, lengths: dict[str, list[tuple[float, float]]],
           said: dict[str, list[tuple[float, str]]]) -> list[str]:
    """The lanes built off their length (each lane's (length built to, map lane's length) pairs)
    named with nothing within WITHIN of what they are built to, and the sentences saying a
    length the lane is not built to."""
    found = []
    for lane, built in sorted(lengths.items()):
        named = said.get(lane, [])
        for value, length in built:
            if off(value, length) and not any(abs(v - value) <= WITHIN for v, _ in named):
                found.append(f"{name}: {lane}: {length:.1f} m built {value:.1f} m, named "
                             f"{[text for _, text in named]}")
                break
    for lane, named in sorted(said.items()):
        built = [value for value, _ in lengths.get(lane, [])]
        found += [f"{name}: {lane}: says {text}, built {', '.join(f'{b:.1f}' for b in built)} m"
                  for value, text in named
                  if not any(abs(value - b) <= WITHIN for b in built)]
    return found


def folds_named(name: str, m, sentences) -> list[str]:
    """The lanes a sentence on folds names whose line, as the map has it, does not run back."""
    def folds(lane: str) -> bool:
        line = m.lane_centerline(lane)
        return runs_back(line) or runs_back(line, EXPORT_STEP[name])

    return [f"{name}: {lane}: named as folding, its line runs on"
            for sentence in sentences if any(words in sentence for words in FOLD_SENTENCES)
            for lane, _, _ in SHORT.findall(sentence) if not folds(lane)]


def sumo_lengths(m, directory: pathlib.Path) -> list[str]:
    """The SUMO export written to `directory` and built by netconvert: its lanes built off
    their length unnamed or misnamed."""
    from consumers import netconvert_config, read_xml
    from test_sumo_lane_lengths import built_lanes
    prefix = m.export_sumo(directory)
    run = netconvert_config(directory, f"{prefix}.netccfg", validate=False)
    if run.returncode != 0:
        return [f"sumo: netconvert exit {run.returncode}"]
    built = built_lanes(read_xml(directory / f"{prefix}.net.xml"))
    ids = m.sumo_lane_ids()
    lines = {lane: m.lane_centerline(lane) for lane, _ in ids}
    # A lane of a lane section too short for an edge of its own is written as a lane of the
    # edge beside it, which carries the longest map lane it writes.
    carried: dict[str, str] = {}
    for lane, sumo in ids:
        if sumo not in carried or plan_length(lines[lane]) > plan_length(lines[carried[sumo]]):
            carried[sumo] = lane
    lengths = {}
    for lane, sumo in ids:
        line = lines[lane]
        plan = plan_length(line)
        if carried[sumo] == lane and plan >= 0.5 and sumo in built:
            as_line, as_driven = built[sumo]
            # The line in plan; the edge's one length, which SUMO drives, in 3-D.
            solid = sum(math.dist(a, b) for a, b in zip(line, line[1:]))
            lengths[lane] = [(as_line, plan), (as_driven, solid)]
    return judged("sumo", lengths, said_lengths(m.sumo_warnings()))


def gpudrive_lengths(m, directory: pathlib.Path) -> list[str]:
    """The GPUDrive scene written to `directory` as scene.json: its lanes written off their
    length unnamed or misnamed."""
    scene = directory / "scene.json"
    m.export_gpudrive(scene)
    written = json.loads(scene.read_text(encoding="utf-8"))
    trace = json.loads(pathlib.Path(f"{scene}.trace.json").read_text(encoding="utf-8"))
    lane_of = {int(link["ref"].removeprefix("road:")): link["ir"] for link in trace["links"]
               if link["ref"].startswith("road:") and "role" not in link}
    lengths = {}
    for road in written["roads"]:
        if road["type"] == "lane" and road["id"] in lane_of:
            lane = lane_of[road["id"]]
            plan = plan_length(m.lane_centerline(lane))
            if plan >= 0.5:
                lengths[lane] = [(plan_length([(p["x"], p["y"]) for p in road["geometry"]]), plan)]
    return judged("gpudrive", lengths, said_lengths(m.gpudrive_warnings()))


def lane_lengths_named(m, directory: pathlib.Path) -> list[str]:
    """What the SUMO and GPUDrive exports of the map build off its lanes' lengths unnamed or
    misnamed, and the folds named for lanes that do not fold; the exports written under
    `directory`."""
    (directory / "sumo").mkdir(parents=True, exist_ok=True)
    return (sumo_lengths(m, directory / "sumo") + gpudrive_lengths(m, directory)
            + folds_named("sumo", m, m.sumo_warnings())
            + folds_named("gpudrive", m, m.gpudrive_warnings()))


def one_file(path: str) -> list[str]:
    import korvane
    try:
        m = korvane.read_opendrive(path)
        m.validate()
    except Exception:  # a file that makes no map is the reader tests' to judge
        return []
    with tempfile.TemporaryDirectory(prefix="lane-lengths-") as directory:
        try:
            return lane_lengths_named(m, pathlib.Path(directory))
        except Exception as e:  # an export refusing the map is the corpus test's to judge
            return [f"export: {type(e).__name__}: {str(e)[:200]}"]


def child(path: pathlib.Path) -> tuple[pathlib.Path, list[str]]:
    try:
        done = subprocess.run([sys.executable, __file__, "--child", str(path)], cwd=HERE,
                              capture_output=True, text=True, timeout=1800)
        return path, json.loads(done.stdout.strip().splitlines()[-1])
    except subprocess.TimeoutExpired:
        return path, ["check: timeout"]
    except (IndexError, ValueError):
        return path, [f"check: exit {done.returncode}: {done.stderr.strip()[-300:]}"]


def main(args: list[str]) -> None:
    if args[:1] == ["--child"]:
        sys.path.insert(0, str(HERE))
        print(json.dumps(one_file(args[1])))
        return
    jobs = 3
    if "--jobs" in args:
        at = args.index("--jobs")
        jobs = int(args[at + 1])
        del args[at:at + 2]
    roots = [pathlib.Path(a) for a in args] or [SHARED / "corpus" / "opendrive",
                                                 SHARED / "corpus" / "wide", SHARED / "repro"]
    paths = [p for root in roots for p in (sorted(root.rglob("*.xodr")) if root.is_dir()
                                           else [root])]
    total = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for path, found in pool.map(child, paths):
            if found:
                total += len(found)
                print(path, flush=True)
                for line in found:
                    print("   ", line, flush=True)
    print(f"{len(paths)} files, {total} findings")


if __name__ == "__main__":
    main(sys.argv[1:])
