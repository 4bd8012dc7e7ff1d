"""Bridges and tunnels: add_bridge and add_tunnel, and the inspection of structures, road
forms and grade separations of the built map."""
import inspect

import pytest

from korvane import Map
from error_capture import error_of
from maps import two_way


def level_road(m, name, start, end, **kw):
    return m.add_road(two_way(), start=start, end=end, name=name, **kw)


def main_road(m, z=8.0, **kw):
    """A straight road "main" along +x, 120 m long, at height z."""
    return level_road(m, "main", (0, 0, z), (120, 0, z), **kw)


def side_road(m, z=0.0):
    """A straight road "side" along +y crossing main at x = 60."""
    return level_road(m, "side", (60, -40, z), (60, 40, z))


@pytest.fixture
def bridged():
    """Road main bridged over road side at a clear height."""
    m = Map()
    main_road(m)
    side_road(m)
    m.add_bridge([("main", 30, 90)])
    return m


def test_signatures():
    m = Map()
    assert str(inspect.signature(m.add_bridge)) == (
        "(spans, form='bridge', material='concrete', deck_depth=None, "
        "pier_spacing=40.0, name=None)")
    assert str(inspect.signature(m.add_tunnel)) == (
        "(spans, form='bored', clear_height=5.0, lining=0.6, lighting=True, name=None)")
    assert str(inspect.signature(m.structure)) == "(structure)"
    assert str(inspect.signature(m.structure_ids)) == "()"
    assert Map.structure_ids.__doc__.endswith("Identifiers of every bridge and tunnel.")
    assert "What part a road plays in the network: `motorway`, `slip_road`, ..." in (
        Map.road_form.__doc__)


BRIDGE_FORMS = "; one of 'bridge', 'viaduct' or 'overpass'"
MATERIALS = "; one of 'concrete', 'steel', 'masonry' or 'timber'"
TUNNEL_FORMS = "; one of 'bored', 'cut_and_cover' or 'underpass'"


@pytest.mark.parametrize("call, error", [
    (lambda m: m.add_bridge([]), (ValueError, "a structure has to carry some road", [])),
    (lambda m: m.add_tunnel(()), (ValueError, "a structure has to carry some road", [])),
    (lambda m: m.add_bridge([("nowhere", 0, 10)]),
     (ValueError, "no such road: road/nowhere", [])),
    (lambda m: m.add_bridge([("main", 0, 10), ("road/gone", 0, 10)]),
     (ValueError, "no such road: road/gone", [])),
    (lambda m: m.add_bridge([("main", 0, 10)], form="Bridge"),
     (ValueError, 'unknown bridge form "Bridge"' + BRIDGE_FORMS, ["while processing 'form'"])),
    (lambda m: m.add_bridge([("main", 0, 10)], form=" bridge"),
     (ValueError, 'unknown bridge form " bridge"' + BRIDGE_FORMS, ["while processing 'form'"])),
    (lambda m: m.add_bridge([("main", 0, 10)], material="oak"),
     (ValueError, 'unknown material "oak"' + MATERIALS, ["while processing 'material'"])),
    (lambda m: m.add_tunnel([("main", 0, 10)], form="cut-and-cover"),
     (ValueError, 'unknown tunnel form "cut-and-cover"' + TUNNEL_FORMS,
      ["while processing 'form'"])),
    # The words are checked before the spans' roads.
    (lambda m: m.add_bridge([("nowhere", 0, 10)], form="arch"),
     (ValueError, 'unknown bridge form "arch"' + BRIDGE_FORMS, ["while processing 'form'"])),
    (lambda m: m.add_bridge([("main", 0, 10, 2)]),
     (ValueError, "expected tuple of length 3, but got tuple of length 4",
      ["while processing 'spans'"])),
    (lambda m: m.add_bridge([("main", 0)]),
     (ValueError, "expected tuple of length 3, but got tuple of length 2",
      ["while processing 'spans'"])),
    (lambda m: m.add_bridge([("main", 0, 10)], pier_spacing=None),
     (TypeError, "must be real number, not NoneType", ["while processing 'pier_spacing'"])),
    (lambda m: m.add_tunnel([("main", 0, 10)], clear_height=None),
     (TypeError, "must be real number, not NoneType", ["while processing 'clear_height'"])),
    (lambda m: m.add_tunnel([("main", 0, 10)], lining=None),
     (TypeError, "must be real number, not NoneType", ["while processing 'lining'"])),
    (lambda m: m.add_tunnel([("main", 0, 10)], lighting=1),
     (TypeError, "'int' object is not an instance of 'bool'", ["while processing 'lighting'"])),
    # Every argument is converted before the words are read; the form before the material.
    (lambda m: m.add_bridge([("main", 0, 10)], form="x", material="y"),
     (ValueError, 'unknown bridge form "x"' + BRIDGE_FORMS, ["while processing 'form'"])),
    (lambda m: m.add_bridge([("main", 0, 10)], form="x", name=3),
     (TypeError, "'int' object is not an instance of 'str'", ["while processing 'name'"])),
    (lambda m: m.add_tunnel([("main", 0, 10)], form="x", lighting=None),
     (TypeError, "'None' is not an instance of 'bool'", ["while processing 'lighting'"])),
])
def test_refusals(call, error):
    m = Map()
    main_road(m)
    assert error_of(lambda: call(m)) == error
    assert m.structure_ids() == []


@pytest.mark.parametrize("spans", [
    "main",
    [["main", 0, 10]],
    [(1, 0, 10)],
    [("main", "0", 10)],
    5,
])
def test_spans_of_the_wrong_type(spans):
    m = Map()
    main_road(m)
    kind, _, notes = error_of(lambda: m.add_bridge(spans))
    assert (kind, notes) == (TypeError, ["while processing 'spans'"])


def test_spans_accept_any_sequence_and_int_stations():
    m = Map()
    main_road(m)
    m.add_bridge(((("main", 30, 90.0),)))
    assert m.structure("main/bridge/0")["carries"] == [("road/main", 30.0, 90.0)]


def test_first_unnamed_bridge_is_found_by_either_form_of_its_identifier(bridged):
    assert bridged.structure_ids() == ["structure/main/bridge/0"]
    record = bridged.structure("main/bridge/0")
    assert record == bridged.structure("structure/main/bridge/0")
    assert list(record) == ["name", "kind", "form", "carries", "outline", "material",
                            "deck_depth", "supports"]
    assert record["name"] is None
    assert (record["kind"], record["form"], record["material"]) == ("bridge", "bridge", "concrete")
    assert record["deck_depth"] == 2.5
    assert record["carries"] == [("road/main", 30.0, 90.0)]
    assert all(len(p) == 3 and all(isinstance(c, float) for c in p) for p in record["outline"])
    assert record["outline"]
    supports = record["supports"]
    assert [s["kind"] for s in supports][:2] == ["abutment", "abutment"]
    for support in supports:
        assert list(support) == ["kind", "footprint", "base"]
        assert support["base"] is None or isinstance(support["base"], float)
    assert error_of(lambda: bridged.structure("bridge/0")) == (
        ValueError, "no such structure: bridge/0", [])


def test_a_road_given_by_name_or_identifier_is_the_same_road():
    m = Map()
    main_road(m)
    m.add_bridge([("road/main", 30, 90)], name="a")
    m.add_bridge([("main", 95, 110)], name="b")
    assert [m.structure(s)["carries"][0][0] for s in m.structure_ids()] == ["road/main"] * 2


@pytest.mark.parametrize("kwargs, material, deck_depth", [
    ({"material": "wood"}, "timber", 2.5),
    ({"material": "brick"}, "masonry", 2.5),
    ({"material": "steel", "form": "viaduct"}, "steel", 2.5),
    ({"form": "overpass"}, "concrete", 1.8),
    ({"form": "overpass", "deck_depth": None}, "concrete", 1.8),
    ({"form": "overpass", "deck_depth": 3}, "concrete", 3.0),
])
def test_materials_and_deck_depths(kwargs, material, deck_depth):
    m = Map()
    main_road(m)
    m.add_bridge([("main", 30, 90)], **kwargs)
    (structure,) = m.structure_ids()
    record = m.structure(structure)
    assert (record["material"], record["deck_depth"]) == (material, deck_depth)
    assert record["form"] == kwargs.get("form", "bridge")
    assert structure == "structure/main/" + record["form"] + "/0"


def test_names():
    m = Map()
    main_road(m)
    m.add_bridge([("main", 10, 30)], name="Old  Bridge!")
    m.add_bridge([("main", 40, 60)], name="!!")
    m.add_bridge([("main", 70, 90)])
    assert m.structure_ids() == [
        "structure/old_bridge", "structure/main/bridge/0", "structure/main/bridge/1"]
    assert m.structure("old_bridge")["name"] == "Old  Bridge!"
    assert m.structure("main/bridge/0")["name"] == "!!"
    assert m.structure("main/bridge/1")["name"] is None


def test_a_negative_deck_depth_is_refused_by_the_build():
    m = Map()
    main_road(m)
    assert m.add_bridge([("main", 30, 90)], deck_depth=-1) is None
    assert error_of(m.validate) == (
        ValueError, "a structure's deck depth must be a positive number, not -1", [])


def test_tunnel_record():
    m = Map()
    main_road(m, z=0.0)
    m.add_tunnel([("main", 20, 100)], lighting=False, form="cut_and_cover")
    assert m.structure_ids() == ["structure/main/tunnel/0"]
    record = m.structure("main/tunnel/0")
    assert list(record) == ["name", "kind", "form", "carries", "outline", "clear_height",
                            "lining", "lighting", "portals"]
    assert (record["kind"], record["form"]) == ("tunnel", "cut_and_cover")
    assert (record["clear_height"], record["lining"], record["lighting"]) == (5.0, 0.6, False)
    portals = record["portals"]
    assert len(portals) == 2
    for road, station, left, right in portals:
        assert road == "road/main" and isinstance(station, float)
        assert len(left) == 3 and len(right) == 3
    assert sorted(p[1] for p in portals) == [20.0, 100.0]


@pytest.mark.parametrize("kwargs, form, identifier", [
    ({}, "bored", "structure/main/tunnel/0"),
    ({"form": "cut_and_cover"}, "cut_and_cover", "structure/main/tunnel/0"),
    ({"form": "underpass"}, "underpass", "structure/main/underpass/0"),
])
def test_tunnel_forms_and_identifiers(kwargs, form, identifier):
    m = Map()
    main_road(m, z=0.0)
    m.add_tunnel([("main", 20, 100)], **kwargs)
    assert m.structure_ids() == [identifier]
    record = m.structure(identifier)
    assert (record["form"], record["lighting"]) == (form, True)


def test_road_structures_and_road_form(bridged):
    assert bridged.road_structures("main") == [(30.0, 90.0, "structure/main/bridge/0")]
    assert bridged.road_structures("road/side") == []
    assert bridged.road_form("road/main") == "unspecified"
    assert error_of(lambda: bridged.road_form("nowhere")) == (
        ValueError, "no such road: nowhere", [])
    assert error_of(lambda: bridged.road_structures("road/nowhere")) == (
        ValueError, "no such road: road/nowhere", [])


@pytest.mark.parametrize("given, word", [
    (None, "unspecified"),
    ("", "unspecified"),
    ("Motorway", "motorway"),
    ("dual_carriageway", "multiple_carriageway"),
    ("single_carriageway", "single_carriageway"),
    ("ramp", "slip_road"),
    ("parallel_road", "parallel_road"),
    ("service_road", "service_road"),
    ("roundabout", "roundabout"),
])
def test_road_form_words(given, word):
    m = Map()
    main_road(m, z=0.0, form=given)
    assert m.road_form("main") == word


def test_road_form_takes_no_handle():
    m = Map()
    road = main_road(m)
    kind, _, notes = error_of(lambda: m.road_form(road))
    assert (kind, notes) == (TypeError, ["while processing 'road'"])


def test_a_map_without_structures():
    m = Map()
    assert m.structure_ids() == []
    assert m.grade_separations() == []
    main_road(m)
    m.add_bridge([("main", 30, 90)], deck_depth=-1.0)
    # The inspection builds first, and a map that fails to build raises.
    assert error_of(m.grade_separations)[:2] == (
        ValueError, "a structure's deck depth must be a positive number, not -1")


def test_a_road_bridged_over_another_is_one_grade_separation(bridged):
    assert bridged.validate() is None
    assert bridged.issues() == []
    (separation,) = bridged.grade_separations()
    assert list(separation) == ["id", "over", "under", "via"]
    assert separation["via"] == "structure/main/bridge/0"
    road, start, end = separation["over"]
    assert road == "road/main" and 30 <= start < end <= 90
    road, start, end = separation["under"]
    assert road == "road/side" and start < 40 < end


def test_a_motorway_over_a_road_with_nothing_carrying_it_fails_validation():
    m = Map()
    main_road(m, form="motorway")
    side_road(m)
    kind, message, _ = error_of(m.validate)
    assert kind is ValueError
    assert message.startswith("the map failed validation (")
    assert ("road/main at 60.0 m crosses road/side at 40.0 m with nothing carrying one over "
            "the other: a motorway, a slip road or a road on a structure crosses nothing on "
            "the level \u2014 carry one over the other with a bridge or a tunnel") in message
    with_bridge = Map()
    main_road(with_bridge, form="motorway")
    side_road(with_bridge)
    with_bridge.add_bridge([("main", 30, 90)])
    assert with_bridge.issues() == []


def test_results_are_fresh_objects(bridged):
    first = bridged.structure("main/bridge/0")
    first["carries"].clear()
    assert bridged.structure("main/bridge/0")["carries"] == [("road/main", 30.0, 90.0)]


def test_an_edit_drops_the_built_map():
    m = Map()
    main_road(m)
    assert m.structure_ids() == []
    m.add_bridge([("main", 30, 90)])
    assert m.structure_ids() == ["structure/main/bridge/0"]
