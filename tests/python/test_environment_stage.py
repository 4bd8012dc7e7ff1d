"""The environment stage of a build: when it runs, and the faults it finds among the site
parts, which only the build can see."""
from korvane import Lane, Map
from error_capture import error_of

SQUARE = [(0, 0, 0), (40, 0, 0), (40, 40, 0), (0, 40, 0)]


def test_a_map_of_roads_and_junctions_has_no_notes(crossroads):
    assert crossroads.validate() is None
    assert crossroads.generation_notes() == []


def build_error(m):
    kind, message, notes = error_of(m.validate)
    assert (kind, notes) == (ValueError, [])
    return message


def test_two_unnamed_stockpiles_share_a_name():
    m = Map()
    m.add_heap("stockpile", (0, 0, 0), 20, 10)
    m.add_heap("stockpile", (500, 0, 0), 20, 10)
    assert build_error(m) == (
        'two parts are named "stockpile"; every pit, heap and pad needs a name of its own')


def test_names_that_differ_in_case_and_spacing_clash():
    m = Map()
    m.add_heap("rock", (500, 500, 0), 20, 10, name="Spoil Heap")
    m.add_pad(SQUARE, name="spoil heap")
    assert build_error(m) == (
        'two parts are named "spoil_heap"; every pit, heap and pad needs a name of its own')


def test_a_river_across_a_pit_is_refused_naming_the_river_first():
    m = Map()
    m.add_pit()
    m.add_river([(-400, 0, 0), (400, 0, 0)], 10, 2)
    assert build_error(m) == "river and pit overlap; a part has to stand clear of the others"


def test_accepted_parts():
    m = Map()
    m.add_road([Lane(3.5)], start=(0, -400, 0), end=(100, -400, 0))
    m.add_pit()
    # Hills are no parts: one may stand over a pit.
    m.add_hill([(0, 0, 0)], 400, 20)
    m.add_pad([(500, 0, 0), (540, 0, 3), (520, 30, 0)])
    assert m.validate() is None
    assert m.generation_notes() == []
