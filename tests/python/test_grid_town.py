"""A 3 x 3 grid town of signalised crossroads builds and validates clean."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "bench"))

from grid import build_grid_town  # noqa: E402

from korvane import Map  # noqa: E402


def test_three_by_three_grid_town_validates():
    town = build_grid_town(Map(name="grid"), 3)
    # 2 * 3 * 2 inner streets, 4 * 3 stubs; twelve movements at each of nine junctions.
    assert (town.roads, town.lanes, town.movements) == (24, 96, 108)
    assert [j.id for j in town.junctions[:2]] == ["junction/x0_0", "junction/x1_0"]
    assert town.map.issues() == []
    assert town.map.validate() is None


def test_left_hand_grid_town_validates():
    town = build_grid_town(Map(handedness="lht"), 2)
    assert town.map.issues() == []
