"""A word an argument does not take is refused with ValueError naming the argument (in the
sentence or, where the sentence says it in words of its own, at its head) with the note
"while processing '<argument>'", and listing the words the argument takes; every word listed
is taken, and listed in the docstring too."""
import inspect
import re

import pytest

from error_capture import error_of
from korvane import Corridor, Lane, Map


def on_road(call):
    """`call(m, word)` on a map with one straight road "main"."""
    def run(word):
        m = Map()
        m.add_road([Lane(3.5), Lane(3.5, "backward")], start=(0, 0, 0), end=(120, 0, 0),
                   name="main")
        return call(m, word)
    return run


def road_with(**words):
    return on_road(lambda m, word: m.add_road(
        [Lane(3.5)], start=(0, 50, 0), end=(100, 50, 0),
        **{key: (word if value is None else [(0, word)]) for key, value in words.items()}))


@pytest.mark.parametrize("owner, argument, call, word, message, values", [
    (Lane, "left_marking", lambda w: Lane(3.5, left_marking=w), "double",
     "left_marking: unknown road marking \"double\"; one of 'none', 'solid', 'broken', "
     "'solid_solid', 'broken_solid', 'solid_broken' or 'curb'", 7),
    (Lane, "right_marking", lambda w: Lane(3.5, right_marking=w), "zigzag",
     "right_marking: unknown road marking \"zigzag\"; one of 'none', 'solid', 'broken', "
     "'solid_solid', 'broken_solid', 'solid_broken' or 'curb'", 7),
    (Lane, "type_", lambda w: Lane(3.5, type_=w), "bus",
     "unknown lane type \"bus\"; one of 'driving', 'shoulder', 'border', 'sidewalk', "
     "'biking', 'parking', 'restricted' or 'none'", 8),
    (Map.add_road, "type_", road_with(type_=None), "bogus",
     "unknown road type \"bogus\"; one of 'town', 'rural', 'motorway', 'lowSpeed' or "
     "'pedestrian'", 5),
    (Map.add_road, "form", road_with(form=None), "lane",
     "unknown form of way \"lane\"; one of 'unspecified', 'motorway', 'multiple_carriageway', "
     "'single_carriageway', 'slip_road', 'parallel_road', 'service_road' or 'roundabout'", 8),
    (Map.add_road, "pavement", road_with(pavement=[]), "tarmac",
     "pavement: unknown surface \"tarmac\"; one of 'asphalt', 'concrete', 'cobblestone', "
     "'gravel', 'dirt', 'sand' or 'rock'", 7),
    (Map.add_bridge, "material",
     on_road(lambda m, w: m.add_bridge([("main", 30, 60)], material=w)), "glass",
     "unknown material \"glass\"; one of 'concrete', 'steel', 'masonry' or 'timber'", 4),
    (Map.add_bridge, "form", on_road(lambda m, w: m.add_bridge([("main", 30, 60)], form=w)), "arch",
     "unknown bridge form \"arch\"; one of 'bridge', 'viaduct' or 'overpass'", 3),
    (Map.add_tunnel, "form", on_road(lambda m, w: m.add_tunnel([("main", 30, 60)], form=w)), "open",
     "unknown tunnel form \"open\"; one of 'bored', 'cut_and_cover' or 'underpass'", 3),
], ids=["left marking", "right marking", "lane type", "road type", "form of way", "surface",
        "material", "bridge form", "tunnel form"])
def test_a_word_refused_names_its_argument_and_the_words_it_takes(owner, argument, call, word,
                                                                    message, values):
    assert error_of(lambda: call(word)) == (
        ValueError, message, [f"while processing '{argument}'"])
    listed = re.findall(r"'([^']*)'", message.split("; one of ", 1)[1])
    # One word for each value, each of them taken and in the docstring as the refusal lists it.
    assert len(listed) == values
    for taken in listed:
        call(taken)
        assert in_docstring(owner, taken)


def in_docstring(owner, word) -> bool:
    doc = inspect.getdoc(owner)
    return f'"{word}"' in doc or f"`{word}`" in doc


def corridor(key):
    return lambda word: Map().add_corridor("m1", [(0, 0, 0), (3000, 0, 0)], **{key: word})


def interchange(key, **given):
    """An interchange taking the word as `key`, with a side for the kinds that need one."""
    return lambda word: Map().add_corridor("m1", [(0, 0, 0), (3000, 0, 0)]).add_interchange(
        "x", 1500, [(1500, -600, 0), (1500, 600, 0)], [Lane(3.5), Lane(3.5, "backward")],
        **({"side": "left"} | given | {key: word}))


def carla_buildings(word):
    return on_road(lambda m, w: m.carla_warnings(buildings=w))(word)


# Words said in sentences of their own, each naming the argument and every word it takes:
# (the docstring's owner, argument, a call taking the word, a word refused, the sentence, the
# words taken).
OWN_SENTENCES = [
    (Map.add_road, "structures", road_with(structures=None), "manual",
     'structures is auto, not "manual"', ["auto"]),
    (Map.add_corridor, "structures", corridor("structures"), "manual",
     'structures is auto or explicit, not "manual"', ["auto", "explicit"]),
    (Map.add_corridor, "urban", corridor("urban"), "raised",
     'urban is elevated or sunken, not "raised"', ["elevated", "sunken"]),
    (Corridor.add_interchange, "kind", interchange("kind"), "turbine",
     'kind: unknown interchange "turbine"; diamond, half_diamond, parclo, trumpet, cloverleaf, '
     "directional or stack",
     ["diamond", "half_diamond", "parclo", "trumpet", "cloverleaf", "directional", "stack"]),
    (Corridor.add_interchange, "side", interchange("side", kind="trumpet"), "up",
     'a side is left or right, not "up"', ["left", "right"]),
    (Corridor.add_interchange, "control", interchange("control"), "stop",
     'control is signal or yield, not "stop"', ["signal", "yield"]),
    (Map.export_carla, "buildings", carla_buildings, "attic",
     "`attic` is not a place to put buildings: `in_map` stands them in the level and lets CARLA "
     "tag them Terrain, `props` has them tagged Buildings and not placed, `omitted` leaves them "
     "out", ["in_map", "props", "omitted"]),
]


@pytest.mark.parametrize("owner, argument, call, word, message, taken", OWN_SENTENCES,
                         ids=["road structures", "corridor structures", "urban", "kind", "side",
                              "control", "buildings"])
def test_a_word_refused_in_a_sentence_of_its_own_names_its_argument(owner, argument, call, word,
                                                                     message, taken):
    assert error_of(lambda: call(word)) == (ValueError, message, [f"while processing '{argument}'"])
    for listed in taken:
        assert listed in message
        call(listed)
        assert in_docstring(owner, listed)
