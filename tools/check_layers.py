#!/usr/bin/env python3
"""Checks that every include of a project file stays within its area's layer.

Each area (a folder under src/, the longest row below that holds the file) may include its
own files and those of the areas its row names; a row that names an area names its parts too
(`environment` is every `environment/*`), unless a part is the including area's own sibling
with a row of its own. Anything else is an upward or sideways include and fails the check
with the file, the line and what the area may include. Includes are read in both forms,
"core/map/map.hpp" and <core/map/map.hpp>, and found as the compiler finds them: a quoted one
beside the including file first ("nodes.hpp", "../core/map/map.hpp"), then under src/. An area without a row fails the check: give it one
here, with a comment saying what it is. The shared C++ test fixtures (tests/native/fixtures,
included as "fixtures/...") are held to a row of their own.

With --cycles it also looks for include cycles and fails on each one found, naming its
members in order: among the folders at every depth (core/map and core/geometry, or the
sub-folders of one area, or a folder and its own sub-folder), and among the files of one
folder, a header and its source counting as one file (sumo/sumo_names is sumo_names.hpp and
sumo_names.cpp). Whatever both sides of a loop need belongs in a lower file they both include.

    python3 tools/check_layers.py [--cycles] [SRC_DIR]
"""

from __future__ import annotations

import pathlib
import re
import sys

# What reads a built map: its records, the geometry kernels and the shared helpers.
MAP = ("support", "core/ids", "core/errors", "core/geometry", "core/map", "core/keywords")

# What an exporter reads: the built map, traces, the export contract, projections, meshes.
EXPORTER = MAP + ("trace", "export", "geo", "core/mesh")

# The C++ tests' shared fixtures, checked with src/; they include one another as "fixtures/...".
FIXTURES = "tests/native/fixtures"

# area -> the areas it may include besides itself
RULES: dict[str, tuple[str, ...]] = {
    "support": (),
    # The triangulation kernel.
    "support/geometry": ("support",),
    "core/ids": ("support",),
    "core/errors": ("support",),
    "core/geometry": ("support", "core/errors"),
    "core/map": ("support", "core/ids", "core/errors", "core/geometry"),
    "core/keywords": MAP,
    "core/terrain": MAP,
    # Surface walks and the mesh record that mesh exporters share.
    "core/mesh": MAP + ("core/terrain",),
    # The map description: what the editing methods build up before anything is built.
    "core/description": MAP,
    # Structure layout: reads a built map and a structure's description.
    "core/structure": MAP + ("core/description",),
    "core/validation": MAP + ("core/terrain", "core/structure"),
    "core/builder": MAP + ("core/description", "core/structure"),
    "buildings": MAP + ("core/terrain",),
    # The environment stage, in layers: its shared records (the environment's description,
    # with the site parts' and corridors' own, settings, errors, outcome) at the bottom; the
    # TIN build and the structure zones under the land; the land and the sites beside each
    # other; the motorway steps over both; the stage and its steps on top.
    "environment/records": MAP + ("core/description", "buildings"),
    "environment/triangulation": MAP,
    "environment/structure_zones": MAP + ("core/terrain",),
    "environment/sites": MAP + ("core/terrain", "buildings", "environment/records"),
    "environment/land": MAP + ("core/terrain", "core/structure", "environment/records",
                               "environment/triangulation", "environment/structure_zones"),
    "environment/motorway": MAP + ("core/terrain", "core/structure", "core/description",
                                   "environment/records", "environment/land",
                                   "environment/sites"),
    "environment/stage": MAP + ("core/terrain", "core/structure", "buildings",
                                "environment/records", "environment/sites", "environment/land",
                                "environment/motorway"),
    # The corridor planner (edit time), in layers: plan records, context and lines; the
    # geometry of ramps; one layout per interchange kind; the planner's entry points. Its
    # corridors' descriptions are the environment's records.
    "corridors/plan": MAP + ("core/description", "environment/records"),
    "corridors/ramps": MAP + ("core/description", "environment/records", "corridors/plan"),
    "corridors/interchanges": MAP + ("core/description", "environment/records",
                                     "corridors/plan", "corridors/ramps"),
    "corridors/planner": MAP + ("core/terrain", "core/structure", "core/description",
                                "environment/records", "corridors/plan", "corridors/ramps",
                                "corridors/interchanges"),
    # The one entry point over the core, the planner, the environment stage and the
    # buildings: a project's edits and generate.
    "project": MAP + ("core/terrain", "core/description", "core/structure", "core/builder",
                      "core/validation", "buildings", "environment", "corridors"),
    "trace": MAP,
    # Projections and grid references, which every format uses: arithmetic on coordinates.
    "geo": ("support",),
    # The export contract: an exporter's output, its errors, atomic writing, the fingerprint.
    "export": MAP + ("trace", "geo"),
    # The Lanelet2 object model, projected to latitude and longitude.
    "lanelet2": MAP + ("geo",),
    # Exporters read the built map (and traces, the export contract, projections, meshes);
    # never the builder, the description or the module. Some also use another format's model;
    # only the Lanelet2 and OSM exporters use the Lanelet2 object model.
    "opendrive": EXPORTER,
    # The OpenDRIVE reader builds a map, so it is no exporter: it reads the document model
    # and parses with the words the writer writes with (opendrive), lays lanes out as the
    # builder does (core/builder), lays out structures and finds grade separations
    # (core/structure, whose layout takes a structure's description, core/description),
    # keeps its trace links (trace) and reads the georeference's projection (geo), placing a
    # grid's (0, 0) as every export places the grid (export's map projector). Nothing of
    # the builder, the exporters or the project includes it; the module calls it. Its steps
    # stand in layers: the context every step reads into (with its error, warnings and the
    # read map) at the bottom; the georeference, the numbers the map does without, the plan
    # views, the links and junctions, the furniture, the structures and the warnings over it; the lane sections over the plan
    # views; the driver (opendrive/read itself), which calls each step in order, on top.
    "opendrive/read/context": MAP + ("trace", "opendrive"),
    "opendrive/read/georeference": MAP + ("trace", "opendrive", "geo", "export",
                                          "opendrive/read/context"),
    "opendrive/read/geometry": MAP + ("trace", "opendrive", "opendrive/read/context"),
    "opendrive/read/lanes": MAP + ("trace", "opendrive", "core/builder", "core/description",
                                   "opendrive/read/context", "opendrive/read/geometry"),
    "opendrive/read/links": MAP + ("trace", "opendrive", "opendrive/read/context"),
    "opendrive/read/numbers": MAP + ("opendrive", "opendrive/read/context"),
    "opendrive/read/furniture": MAP + ("trace", "opendrive", "opendrive/read/context"),
    "opendrive/read/structures": MAP + ("trace", "opendrive", "core/structure",
                                        "core/description", "opendrive/read/context"),
    # The warnings step checks the read map as the validation checks a generated one.
    "opendrive/read/warnings": MAP + ("trace", "opendrive", "core/validation",
                                      "opendrive/read/context"),
    "opendrive/read": MAP + ("trace", "opendrive", "opendrive/read/context",
                             "opendrive/read/warnings", "opendrive/read/numbers",
                             "opendrive/read/georeference", "opendrive/read/geometry",
                             "opendrive/read/lanes", "opendrive/read/links",
                             "opendrive/read/furniture", "opendrive/read/structures"),
    "lanelet2_export": EXPORTER + ("lanelet2",),
    "osm": EXPORTER + ("lanelet2",),
    "sumo": EXPORTER,
    # The CARLA meshes are drawn from the terrain's records and helpers (height grids, TIN
    # locators, structure stations) and from the laid-out structures (a connecting road on a
    # deck, span frames, deck neighbours), which no other exporter draws.
    # The point-cloud map is put in the Lanelet2 export's frame.
    "carla": EXPORTER + ("opendrive", "core/terrain", "core/structure", "lanelet2_export"),
    # GPUDrive cuts a road's edges where another road crosses it, round the crossing road's
    # surface drawn by structure_plan_path.
    "gpudrive": EXPORTER + ("core/structure",),
    "clipgt": EXPORTER,
    # Viewers read exported files back and draw them, as an exporter reads the map; the
    # GPUDrive viewer keeps a scene's map_element_id as the GPUDrive export's code check does,
    # the OpenDRIVE viewer parses with the OpenDRIVE document model (its own geometry, not
    # the reader's), and the CARLA viewer classes meshes by name as the CARLA package does.
    "viewer": EXPORTER + ("gpudrive", "opendrive", "carla"),
    # The binding layer knows the interpreter, nothing of the map.
    "module/bind": ("support",),
    # The extension: converts arguments, calls the project (or a query, an export), translates
    # the result.
    "module": MAP + ("module/bind", "core/terrain", "core/description", "core/builder",
                     "core/validation", "buildings", "environment/records",
                     "environment/sites", "corridors/plan", "corridors/planner", "project",
                     "trace", "export", "geo", "core/mesh", "opendrive", "lanelet2",
                     "lanelet2_export", "osm", "sumo", "carla", "gpudrive", "clipgt",
                     "viewer"),
    # The C++ tests' shared fixtures build maps as every caller does.
    FIXTURES: MAP + ("core/description", "core/structure", "core/builder", "core/validation",
                     "project", "trace", "export"),
}

SOURCES = (".hpp", ".cpp", ".h", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def row_of(path: str) -> str | None:
    """The longest area of RULES whose folder holds `path` (a file, relative to src/)."""
    parts = path.split("/")[:-1]
    for n in range(len(parts), 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in RULES:
            return candidate
    return None


def within(path: str, area: str) -> bool:
    return path == area or path.startswith(area + "/")


def project_include(target: str, quoted: bool, tops: set[str]) -> bool:
    """Whether an include that names no file in the tree still reads as a project file's: a
    quoted one with a folder, or an angled one whose first folder is an area's."""
    if "/" not in target:
        return False  # a system header
    return quoted or target.split("/")[0] in tops


def resolve(file: pathlib.Path, target: str, quoted: bool,
            roots: tuple[pathlib.Path, ...]) -> pathlib.Path | None:
    """The file an include names, found as the compiler finds it: a quoted one in the
    including file's own folder first, then (quoted or angled) under each include root in
    turn; None when there is none (a system header, or a file not written yet)."""
    places = ((file.parent,) if quoted else ()) + roots
    for place in places:
        found = place / target
        if found.is_file():
            return found.resolve()
    return None


def tree_path(found: pathlib.Path, src: pathlib.Path,
              fixtures: pathlib.Path | None) -> str | None:
    """A file of the tree as the rows see it: relative to src/, or under FIXTURES; None for a
    file outside both."""
    for base, prefix in ((src, ""), (fixtures, FIXTURES + "/")):
        if base is None:
            continue
        try:
            return prefix + found.relative_to(base.resolve()).as_posix()
        except ValueError:
            continue
    return None


def may_include(area: str, target_area: str) -> bool:
    if target_area == area:
        return True
    for other in RULES[area]:
        if not within(target_area, other):
            continue
        # A row naming its own parent names the parent's own files only, not its siblings.
        if within(area, other) and target_area != other:
            continue
        return True
    return False


def sources(folder: pathlib.Path):
    return (f for f in sorted(folder.rglob("*")) if f.suffix in SOURCES and f.is_file())


def checked_files(src: pathlib.Path, fixtures: pathlib.Path | None):
    """(file, display path, path as its row sees it) of every file the check reads."""
    for file in sources(src):
        relative = file.relative_to(src).as_posix()
        yield file, f"src/{relative}", relative
    if fixtures is not None and fixtures.is_dir():
        for file in sources(fixtures):
            relative = file.relative_to(fixtures).as_posix()
            yield file, f"{FIXTURES}/{relative}", f"{FIXTURES}/{relative}"


def include_roots(src: pathlib.Path, fixtures: pathlib.Path | None,
                  relative: str) -> tuple[pathlib.Path, ...]:
    """The include folders of the file's build: src/ for the library, and before it
    tests/native/ for the tests' fixtures."""
    if relative.startswith(FIXTURES + "/") and fixtures is not None:
        return (fixtures.parent, src)
    return (src,)


def check(src: pathlib.Path, fixtures: pathlib.Path | None = None) -> list[str]:
    tops = {area.split("/")[0] for area in RULES} | {
        entry.name for entry in src.iterdir() if entry.is_dir()}
    faults = []
    missing: dict[str, str] = {}
    for file, shown, relative in checked_files(src, fixtures):
        area = row_of(relative)
        if area is None:
            # The top folder, unless other parts of it have rows: then the file's own folder.
            folder = "/".join(relative.split("/")[:-1]) or "."
            top = folder.split("/")[0]
            parted = any(within(row, top) for row in RULES)
            missing.setdefault(folder if parted else top, shown)
            continue
        may = RULES[area]
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted = match.group(1) is not None
            target = match.group(1) or match.group(2)
            found = resolve(file, target, quoted, include_roots(src, fixtures, relative))
            named = tree_path(found, src, fixtures) if found is not None else None
            if named is None:
                if found is not None or not project_include(target, quoted, tops):
                    continue
                named = target  # a project file by its name, not written yet
            if area == FIXTURES and named.startswith(FIXTURES + "/"):
                continue  # a fixture beside this one
            target_area = row_of(named) or named.split("/")[0]
            if may_include(area, target_area):
                continue
            written = f'"{target}"' if quoted else f"<{target}>"
            faults.append(
                f"{shown}:{number}: includes {written}, but {area}/ may include only "
                f"{', '.join(may) or 'nothing else'} besides itself")
    for folder, shown in sorted(missing.items()):
        faults.append(
            f"{shown}: {folder}/ has no row in tools/check_layers.py; add the row "
            f"\"{folder}\" to RULES naming the areas it may include (an exporter's is EXPORTER)")
    return faults


def include_edges(src: pathlib.Path) -> list[tuple[str, str]]:
    """(file, project file it includes) of every include, both relative to src/, each found
    as the compiler finds it (an include without a folder names a file beside the includer)."""
    edges = []
    for file in sources(src):
        here = file.relative_to(src).as_posix()
        for line in file.read_text(encoding="utf-8").splitlines():
            match = INCLUDE.match(line)
            if not match:
                continue
            found = resolve(file, match.group(1) or match.group(2), match.group(1) is not None,
                            (src,))
            named = tree_path(found, src, None) if found is not None else None
            if named is not None:
                edges.append((here, named))
    return edges


def folder_of(path: str, depth: int | None = None) -> str:
    """The folder holding `path`, cut to its first `depth` parts; "." for src/ itself."""
    return "/".join(path.split("/")[:-1][:depth]) or "."


def file_of(path: str) -> str:
    """The file as the cycle check sees it: its path without the extension, so that a header
    and its source are one."""
    return path.rsplit(".", 1)[0]


def strongly_connected(graph: dict[str, set[str]]) -> list[list[str]]:
    """The groups of more than one node that reach each other (Tarjan), each sorted."""
    index: dict[str, int] = {}
    low: dict[str, int] = {}
    stack: list[str] = []
    on_stack: set[str] = set()
    groups: list[list[str]] = []
    # Walked without recursion: a folder's files may chain deeper than Python's stack.
    for root in sorted(graph):
        if root in index:
            continue
        index[root] = low[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        walk = [(root, iter(sorted(graph.get(root, ()))))]
        while walk:
            node, following = walk[-1]
            next_node = next(following, None)
            if next_node is not None:
                if next_node not in index:
                    index[next_node] = low[next_node] = len(index)
                    stack.append(next_node)
                    on_stack.add(next_node)
                    walk.append((next_node, iter(sorted(graph.get(next_node, ())))))
                elif next_node in on_stack:
                    low[node] = min(low[node], index[next_node])
                continue
            walk.pop()
            if walk:
                parent = walk[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return groups


def shortest_loop(graph: dict[str, set[str]], group: list[str]) -> list[str]:
    """The shortest walk from the group's first member back to it, within the group, with
    the first member again at the end."""
    members = set(group)
    start = min(group)
    came_from: dict[str, str] = {}
    frontier = [start]
    while frontier and start not in came_from:
        following = []
        for node in frontier:
            for next_node in sorted(graph[node]):
                if next_node in members and next_node not in came_from:
                    came_from[next_node] = node
                    following.append(next_node)
        frontier = following
    walk = [start]
    node = came_from[start]
    while node != start:
        walk.append(node)
        node = came_from[node]
    return [start] + walk[:0:-1] + [start]


def loops(graph: dict[str, set[str]]) -> list[list[str]]:
    return [shortest_loop(graph, group) for group in sorted(strongly_connected(graph), key=min)]


def cycles(edges: list[tuple[str, str]]) -> list[list[str]]:
    """Each cycle among the folders, at every depth from the top folders down to each file's
    own: the folders of one strongly connected group in order, the first again at the end.
    A cycle seen at several depths is given once, at the first. `edges` as include_edges
    gives them."""
    deepest = max((len(path.split("/")) - 1 for edge in edges for path in edge), default=0)
    found: list[list[str]] = []
    for depth in range(1, deepest + 1):
        graph: dict[str, set[str]] = {}
        for here, target in edges:
            a, b = folder_of(here, depth), folder_of(target, depth)
            graph.setdefault(a, set())
            if a != b:
                graph[a].add(b)
        for loop in loops(graph):
            if loop not in found:
                found.append(loop)
    return found


def file_cycles(edges: list[tuple[str, str]]) -> list[list[str]]:
    """Each cycle among the files of one folder (a header and its source one file), as the
    files in order, the first again at the end. A loop through files of several folders is a
    folder cycle, reported as one."""
    graph: dict[str, set[str]] = {}
    for here, target in edges:
        a, b = file_of(here), file_of(target)
        graph.setdefault(a, set())
        if a != b and folder_of(here) == folder_of(target):
            graph[a].add(b)
    return loops(graph)


def main(argv: list[str]) -> int:
    want_cycles = "--cycles" in argv
    args = [a for a in argv if a != "--cycles"]
    root = pathlib.Path(__file__).resolve().parents[1]
    src = pathlib.Path(args[0]) if args else root / "src"
    fixtures = src.parent / "tests" / "native" / "fixtures"
    faults = check(src, fixtures)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"layer check: {len(faults)} fault(s) (the rules are in tools/check_layers.py)",
              file=sys.stderr)
    edges = include_edges(src) if want_cycles else []
    folder_loops = cycles(edges)
    for cycle in folder_loops:
        print(f"folder cycle: {' -> '.join(cycle)}", file=sys.stderr)
    file_loops = file_cycles(edges)
    for cycle in file_loops:
        print(f"file cycle: {' -> '.join(cycle)}", file=sys.stderr)
    return 1 if faults or folder_loops or file_loops else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
