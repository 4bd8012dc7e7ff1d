"""A grid town of signalised crossroads builds and validates clean, and so do the shared
crossroads and T-junction."""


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
