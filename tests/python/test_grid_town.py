"""A grid town of signalised crossroads builds and validates clean, and so do the shared
crossroads and T-junction."""

import hashlib

import korvane


def test_three_by_three_grid_town_validates(grid_town):
    town = grid_town(3, name="grid")
    # 2 * 3 * 2 inner streets, 4 * 3 stubs; twelve movements at each of nine junctions.
    assert (town.roads, town.lanes, town.movements) == (24, 96, 108)
    assert [j.id for j in town.junctions[:2]] == ["junction/x0_0", "junction/x1_0"]
    assert town.map.issues() == []
    assert town.map.validate() is None


def test_left_hand_grid_town_validates(grid_town):
    town = grid_town(2, handedness="lht")
    assert town.map.issues() == []


def test_crossroads_and_t_junction_validate(crossroads, t_junction):
    assert crossroads.issues() == [] and t_junction.issues() == []
    # Twelve and six movements of the driving lanes, each a connecting road, and the corners.
    assert len([r for r in crossroads.road_ids() if r.startswith("road/x0_0/")]) == 12 + 4
    assert len([r for r in t_junction.road_ids() if r.startswith("road/tee/")]) == 6 + 3


# Digests of a 3 x 3 grid town's OpenDRIVE file and trace, taken before the build, the
# validation and the writer were made faster: any change to a single output byte shows here.
# The trace names the generator's version, which is put back to a fixed word before hashing.
# Taken again when the height records at a lane's end were left out and the connecting roads'
# heights became their Bezier's exact cubic (a level one here, where slopes of 1e-17 were).
GRID3_OPENDRIVE_SHA256 = "2abdd186575a7982b23684a519614470d97641ece6f5824b73cda44cea8e23cb"
GRID3_TRACE_SHA256 = "1db252f3d6b6a2e03f3b11f2f2def63fdbb3d2ae9def96d0bff7ca291468965e"


def test_grid_town_output_is_byte_identical(grid_town, tmp_path):
    town = grid_town(3, name="grid")
    # Lanelet2's half names the sidewalk movements that enter a sidewalk at the end its one-way
    # lanelet runs to; nothing else is lost.
    assert town.map.issues() == []
    assert [w for w in town.map.format_warnings() if not w.startswith("connection ")] == []
    town.map.validate()
    path = tmp_path / "grid.xodr"
    town.map.export_opendrive(path)
    trace = (tmp_path / "grid.xodr.trace.json").read_bytes()
    version = f'"version": "{korvane.__version__}"'.encode()
    assert trace.count(version) == 1
    trace = trace.replace(version, b'"version": "-"')
    assert (hashlib.sha256(path.read_bytes()).hexdigest(),
            hashlib.sha256(trace).hexdigest()) == (GRID3_OPENDRIVE_SHA256, GRID3_TRACE_SHA256)
