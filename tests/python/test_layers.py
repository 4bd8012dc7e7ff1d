"""The layer check of tools/check_layers.py: the tree passes, with no include cycle; each kind
of fault, added to a scratch copy of the tree, is refused."""

import importlib.util
import pathlib
import shutil
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "check_layers.py"
spec = importlib.util.spec_from_file_location("check_layers", TOOL)
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)


def test_the_tree_keeps_its_layers_and_has_no_include_cycle():
    result = subprocess.run([sys.executable, str(TOOL), "--cycles"], capture_output=True,
                            text=True)
    assert (result.returncode, result.stderr) == (0, "")


@pytest.mark.parametrize("source, include, faulty", [
    ("core/geometry/a.cpp", "core/map/road.hpp", True),
    ("core/map/a.cpp", "core/builder/build_map.hpp", True),
    ("core/validation/a.cpp", "core/builder/stages.hpp", True),
    ("sumo/a.cpp", "core/description/map_description.hpp", True),
    ("sumo/a.cpp", "module/map_state.hpp", True),
    ("clipgt/a.cpp", "lanelet2/osm_document.hpp", True),
    ("gpudrive/a.cpp", "core/structure/plan_path.hpp", False),
    ("gpudrive/a.cpp", "core/builder/build_map.hpp", True),
    ("opendrive/a.cpp", "opendrive/read/reader.hpp", True),
    ("module/bind/a.cpp", "core/map/map.hpp", True),
    ("environment/sites/a.cpp", "environment/land/ground_model.hpp", True),
    ("environment/records/a.cpp", "environment/sites/pit.hpp", True),
    ("corridors/plan/a.cpp", "corridors/planner/plan_corridor.hpp", True),
    ("environment/motorway/a.cpp", "corridors/plan/corridor_plan.hpp", True),
    ("core/map/a.cpp", "core/geometry/curve.hpp", False),
    ("sumo/net/a.cpp", "sumo/edges.hpp", False),
    ("sumo/a.cpp", "trace/export_trace.hpp", False),
    ("osm/a.cpp", "lanelet2/osm_document.hpp", False),
    ("carla/a.cpp", "opendrive/opendrive_words.hpp", False),
    ("carla/a.cpp", "core/terrain/terrain_grid.hpp", False),
    ("carla/terrain/a.cpp", "core/structure/linked_road.hpp", False),
    ("carla/a.cpp", "core/builder/build_map.hpp", True),
    ("carla/a.cpp", "environment/land/ground_model.hpp", True),
    ("opendrive/read/a.cpp", "opendrive/opendrive_words.hpp", False),
    ("opendrive/read/lanes/a.cpp", "core/builder/layout/road_layout.hpp", False),
    ("opendrive/read/structures/a.cpp", "core/structure/build_structure.hpp", False),
    ("opendrive/read/structures/a.cpp", "core/description/structure_desc.hpp", False),
    # The reader's steps stand in layers: the driver calls them, none calls the driver or a
    # step above it.
    ("opendrive/read/a.cpp", "opendrive/read/links/read_links.hpp", False),
    ("opendrive/read/context/a.cpp", "opendrive/read/links/read_links.hpp", True),
    ("opendrive/read/lanes/a.cpp", "opendrive/read/read_opendrive_document.hpp", True),
    ("opendrive/read/geometry/a.cpp", "opendrive/read/lanes/lane_layout.hpp", True),
    ("opendrive/read/a.cpp", "project/project.hpp", True),
    ("opendrive/read/a.cpp", "export/export_output.hpp", True),
    ("opendrive/read/georeference/a.cpp", "geo/utm.hpp", False),
    ("core/builder/a.cpp", "opendrive/read/context/read_map.hpp", True),
    ("project/a.cpp", "opendrive/read/context/read_map.hpp", True),
    ("project/a.cpp", "environment/records/environment_desc.hpp", False),
    ("project/a.cpp", "corridors/planner/plan_corridor.hpp", False),
    ("corridors/planner/a.cpp", "environment/records/corridor_records.hpp", False),
    ("environment/stage/a.cpp", "environment/motorway/motorway_site.hpp", False),
    ("module/a.cpp", "core/builder/build_map.hpp", False),
    ("gpudrive/a.cpp", "core/structure/plan_path.hpp", False),
    ("gpudrive/a.cpp", "core/description/map_description.hpp", True),
    ("opendrive/a.cpp", "core/structure/plan_path.hpp", True),
    ("opendrive/a.cpp", "lanelet2/lanelet_map.hpp", True),
    ("sumo/a.cpp", "lanelet2/lanelet_map.hpp", True),
    ("geo/a.cpp", "core/map/map.hpp", True),
    ("core/terrain/a.cpp", "core/mesh/surface_section.hpp", True),
    ("export/a.cpp", "opendrive/write_opendrive.hpp", True),
    ("opendrive/a.cpp", "geo/utm.hpp", False),
    ("sumo/a.cpp", "export/export_output.hpp", False),
    ("clipgt/a.cpp", "core/mesh/surface_section.hpp", False),
    ("lanelet2/a.cpp", "geo/projector.hpp", False),
])
def test_an_include_outside_the_layer_is_reported(tmp_path, source, include, faulty):
    file = tmp_path / source
    file.parent.mkdir(parents=True)
    file.write_text(f'#include <vector>\n#include "{include}"\n')
    faults = check_layers.check(tmp_path)
    assert bool(faults) == faulty
    if faulty:
        assert faults[0].startswith(f'src/{source}:2: includes "{include}", but ')


@pytest.fixture(scope="module")
def scratch(tmp_path_factory):
    """A copy of src/ and the C++ test fixtures, which each case below spoils a little."""
    base = tmp_path_factory.mktemp("tree")
    shutil.copytree(ROOT / "src", base / "src")
    shutil.copytree(ROOT / "tests" / "native" / "fixtures", base / "tests/native/fixtures")
    return base


# (file added, its text, the start of the fault reported)
FAULTS = [
    # An include written with angle brackets.
    ("src/core/map/spoilt.cpp", "#include <core/builder/build_map.hpp>\n",
     "src/core/map/spoilt.cpp:1: includes <core/builder/build_map.hpp>, but core/map/ may"),
    # Upward within one area: the land reaching the stage that runs it.
    ("src/environment/land/spoilt.cpp", '#include "environment/stage/stage_build.hpp"\n',
     'src/environment/land/spoilt.cpp:1: includes "environment/stage/stage_build.hpp", but '
     "environment/land/ may"),
    # The interchanges reaching the planner that calls them.
    ("src/corridors/interchanges/spoilt.cpp",
     '#include "corridors/planner/corridor_planner.hpp"\n',
     'src/corridors/interchanges/spoilt.cpp:1: includes "corridors/planner/corridor_planner.hpp"'),
    # An area without a row, and a file beside the parts of an area that has only parts.
    ("src/newformat/writer.cpp", '#include "core/map/map.hpp"\n',
     'src/newformat/writer.cpp: newformat/ has no row in tools/check_layers.py; add the row '
     '"newformat" to RULES'),
    ("src/environment/loose.cpp", '#include "core/map/map.hpp"\n',
     'src/environment/loose.cpp: environment/ has no row in tools/check_layers.py'),
    # The module reaching into what its row does not name.
    ("src/module/spoilt.cpp", '#include "environment/motorway/motorway_site.hpp"\n',
     'src/module/spoilt.cpp:1: includes "environment/motorway/motorway_site.hpp", but module/'),
    # A shared test fixture reaching into the module.
    ("tests/native/fixtures/spoilt.hpp", '#include "module/map_state.hpp"\n',
     'tests/native/fixtures/spoilt.hpp:1: includes "module/map_state.hpp", but '
     "tests/native/fixtures/ may"),
    # An include found beside the includer, as the compiler finds it first: up and into the
    # builder from an exporter.
    ("src/sumo/spoilt.cpp", '#include "../core/builder/build_map.hpp"\n',
     'src/sumo/spoilt.cpp:1: includes "../core/builder/build_map.hpp", but sumo/ may'),
]


@pytest.mark.parametrize("added, text, fault", FAULTS, ids=[f[0] for f in FAULTS])
def test_each_fault_added_to_a_copy_of_the_tree_is_refused(scratch, added, text, fault):
    file = scratch / added
    file.parent.mkdir(parents=True, exist_ok=True)
    file.write_text(text)
    try:
        result = subprocess.run([sys.executable, str(TOOL), str(scratch / "src")],
                                capture_output=True, text=True)
    finally:
        file.unlink()
    assert result.returncode == 1
    assert [line for line in result.stderr.splitlines() if line.startswith(fault)] != []
    assert len(result.stderr.splitlines()) == 2  # the fault and the count


# (files added with what each includes, the cycle reported); every include is one the rows
# allow, so the cycle check alone sees each loop.
CYCLES = [
    # trace/ and a folder of its own parts include each other.
    ({"trace/cycle_a.hpp": "trace/parts/b.hpp", "trace/parts/b.hpp": "trace/cycle_a.hpp"},
     "folder cycle: trace -> trace/parts -> trace"),
    # Three sub-folders of one area in a ring.
    ({"environment/land/ring_a/a.hpp": "environment/land/ring_b/b.hpp",
      "environment/land/ring_b/b.hpp": "environment/land/ring_c/c.hpp",
      "environment/land/ring_c/c.hpp": "environment/land/ring_a/a.hpp"},
     "folder cycle: environment/land/ring_a -> environment/land/ring_b -> "
     "environment/land/ring_c -> environment/land/ring_a"),
    # Two files of one folder: a header and its source are one file, so loop_a's header and
    # loop_b's source close the loop.
    ({"sumo/loop_a.hpp": "sumo/loop_b.hpp", "sumo/loop_b.hpp": "core/map/map.hpp",
      "sumo/loop_b.cpp": "sumo/loop_a.hpp"},
     "file cycle: sumo/loop_a -> sumo/loop_b -> sumo/loop_a"),
    # Three files of one folder that name each other without a folder, as files beside them.
    ({"sumo/ring_a.hpp": "ring_b.hpp", "sumo/ring_b.hpp": "ring_c.hpp",
      "sumo/ring_c.hpp": "ring_a.hpp"},
     "file cycle: sumo/ring_a -> sumo/ring_b -> sumo/ring_c -> sumo/ring_a"),
    # Two folders by paths relative to the includer.
    ({"environment/land/rel_a/a.hpp": "../rel_b/b.hpp",
      "environment/land/rel_b/b.hpp": "../rel_a/a.hpp"},
     "folder cycle: environment/land/rel_a -> environment/land/rel_b -> "
     "environment/land/rel_a"),
]


@pytest.mark.parametrize("added, cycle", CYCLES,
                         ids=["parent", "three folders", "two files", "beside", "relative"])
def test_a_cycle_the_rows_allow_is_refused(scratch, added, cycle):
    src = scratch / "src"
    made = []
    try:
        for name, include in added.items():
            file = src / name
            for folder in reversed(file.relative_to(src).parents[:-1]):
                if not (src / folder).exists():
                    (src / folder).mkdir()
                    made.append(src / folder)
            file.write_text(f'#include "{include}"\n')
            made.append(file)
        assert check_layers.check(src) == []
        result = subprocess.run([sys.executable, str(TOOL), "--cycles", str(src)],
                                capture_output=True, text=True)
        assert (result.returncode, result.stderr) == (1, cycle + "\n")
    finally:
        for path in reversed(made):
            if path.is_dir():
                path.rmdir()
            else:
                path.unlink()
