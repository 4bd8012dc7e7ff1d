"""The layer check of tools/check_layers.py: the tree passes, an upward include fails."""

import importlib.util
import pathlib

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
spec = importlib.util.spec_from_file_location("check_layers", ROOT / "tools" / "check_layers.py")
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)


def test_the_tree_keeps_its_layers():
    assert check_layers.check(ROOT / "src") == []


@pytest.mark.parametrize("source, include, faulty", [
    ("core/geometry/a.cpp", "core/map/road.hpp", True),
    ("core/map/a.cpp", "core/builder/build_map.hpp", True),
    ("core/validation/a.cpp", "core/builder/stages.hpp", True),
    ("sumo/a.cpp", "core/description/map_description.hpp", True),
    ("sumo/a.cpp", "module/map_state.hpp", True),
    ("module/bind/a.cpp", "core/map/map.hpp", True),
    ("core/map/a.cpp", "core/geometry/curve.hpp", False),
    ("sumo/net/a.cpp", "sumo/edges.hpp", False),
    ("sumo/a.cpp", "trace/export_trace.hpp", False),
    ("project/a.cpp", "environment/records/environment_desc.hpp", False),
    ("module/a.cpp", "core/builder/build_map.hpp", False),
    ("gpudrive/a.cpp", "core/structure/plan_path.hpp", False),
    ("gpudrive/a.cpp", "core/description/map_description.hpp", True),
    ("opendrive/a.cpp", "core/structure/plan_path.hpp", True),
])
def test_an_include_outside_the_layer_is_reported(tmp_path, source, include, faulty):
    file = tmp_path / source
    file.parent.mkdir(parents=True)
    file.write_text(f'#include <vector>\n#include "{include}"\n')
    faults = check_layers.check(tmp_path)
    assert bool(faults) == faulty
    if faulty:
        assert faults[0].startswith(f'src/{source}:2: includes "{include}", but ')
