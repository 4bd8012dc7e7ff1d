"""The Road, LaneRef and Junction handles: getters, methods, reprs, and that they are plain
values that cannot be made or changed from Python."""
import pytest

import korvane
from korvane import Junction, Lane, LaneRef, Map, Road
from error_capture import error_of


@pytest.fixture
def road():
    """road/0: a section of two lanes, then one of three from station 50."""
    return Map().add_road(
        [Lane(3.5), Lane(3.5, "backward")], start=(0, 0, 0), end=(100, 0, 0),
        cross_sections=[(50.0, [Lane(3), Lane(3), Lane(3, "backward")])])


def test_road_getters_and_repr(road):
    assert road.id == "road/0"
    assert road.lane_count == 5
    assert repr(road) == 'Road("road/0", lanes=5)'


def test_lane_by_index(road):
    lane = road.lane(4)
    assert isinstance(lane, LaneRef)
    assert (lane.road, lane.index, lane.id) == ("road/0", 4, "lane/0/4")
    assert repr(lane) == 'LaneRef("lane/0/4")'
    assert error_of(lambda: road.lane(5)) == (
        ValueError, "road road/0 has 5 lane(s); there is no lane at index 5", [])
    assert error_of(lambda: road.lane(-1)) == (
        ValueError, "index is -1, which is not a whole number from 0 to 18446744073709551615",
        ["while processing 'index'"])
    assert error_of(lambda: road.lane(1.0)) == (
        TypeError, "index must be an int, not the float 1", ["while processing 'index'"])


def test_lanes_section_by_section(road):
    lanes = road.lanes()
    assert [lane.index for lane in lanes] == [0, 1, 2, 3, 4]
    assert [lane.id for lane in lanes] == [f"lane/0/{i}" for i in range(5)]
    assert road.lanes() is not lanes


def test_handles_compare_by_identity(road):
    assert road.lane(1) != road.lane(1)
    lane = road.lane(1)
    assert lane == lane


def test_named_roads_quote_their_identifier():
    m = Map()
    road = m.add_road([Lane(3)], start=(0, 0, 0), end=(9, 0, 0), name='say "hi"\\')
    assert road.id == 'road/say "hi"\\'
    assert repr(road) == r'Road("road/say \"hi\"\\", lanes=1)'
    assert road.lane(0).id == 'lane/say "hi"\\/0'
    assert repr(road.lane(0)) == r'LaneRef("lane/say \"hi\"\\/0")'


@pytest.mark.parametrize("cls", [Road, LaneRef, Junction])
def test_handles_cannot_be_made_or_changed(cls, road):
    assert error_of(cls) == (TypeError, f"cannot create 'korvane.{cls.__name__}' instances", [])
    with pytest.raises(AttributeError):
        road.id = "road/x"
    with pytest.raises(AttributeError):
        road.lane(0).index = 3


def test_docs():
    assert Road.__doc__ == "A handle on a road that has been added to a map."
    assert LaneRef.__doc__ == "A reference to one lane of one road."
    assert Junction.__doc__ == "A handle on a junction."
    assert Road.lane.__doc__ == "The lane at `index` in this road's cross-section."
    assert Road.lanes.__doc__ == "Every lane of this road, section by section."
    assert Road.lane.__text_signature__ == "($self, index)"


def test_a_handle_outlives_its_map():
    road = Map().add_road([Lane(3)], start=(0, 0, 0), end=(9, 0, 0), name="main")
    assert road.lane(0).id == "lane/main/0"
    assert korvane.Road is Road


def test_stubs_list_every_member():
    import ast
    import pathlib

    stub = ast.parse((pathlib.Path(korvane.__file__).parent / "_korvane.pyi").read_text())
    stubbed = {node.name: {item.name for item in node.body if isinstance(item, ast.FunctionDef)}
               for node in stub.body if isinstance(node, ast.ClassDef)}
    for cls in (Road, LaneRef, Junction):
        public = {name for name in vars(cls) if not name.startswith("_")}
        # Besides the members, a constructor no call can satisfy (test_stubs.py).
        assert stubbed[cls.__name__] == public | {"__init__"}
    assert {"add_road", "road_pavement", "road_ids", "lane_ids", "connections", "successors",
            "lane_centerline"} <= stubbed["Map"]
