"""What a docstring says a call takes, the call takes: every word it lists for a parameter is
accepted (in capitals too where it says letter case does not count), and every range it
states holds at both ends, the number just inside accepted and the one just outside refused.
(That every parameter is named in its docstring at all is test_stubs.py's.)"""

import inspect

import pytest

from korvane import Corridor, Lane, Map, read_opendrive

from maps import straight_road, two_way


def said(owner) -> str:
    """The docstring, its line breaks and runs of blanks made single blanks."""
    return " ".join(inspect.getdoc(owner).split())


def road_map() -> Map:
    m = Map()
    straight_road(m, "main", length=100.0)
    return m


def add_road(**kw):
    return Map().add_road(two_way(), start=(0, 0, 0), end=(50, 0, 0), **kw)


def lane_end(word):
    m = Map()
    return m.add_stop_line(straight_road(m).lane(0), end=word)


# (owner of the docstring, words it lists, whether letter case counts, a call taking a word)
WORDS = [
    (Lane, ["forward", "backward"], False, lambda w: Lane(3.5, direction=w)),
    (Lane, ["driving", "shoulder", "border", "sidewalk", "walking", "biking", "bicycle",
            "parking", "restricted", "none"], False, lambda w: Lane(3.5, type_=w)),
    (Lane, ["left", "right"], False, lambda w: Lane(3.5, side=w)),
    (Lane, ["none", "solid", "broken", "dashed", "solid_solid", "broken_solid",
            "solid_broken", "curb", "kerb", "curbstone"], False,
     lambda w: Lane(3.5, left_marking=w, right_marking=w.replace("_", " "))),
    (Lane, ["white", "yellow"], False, lambda w: Lane(3.5, marking_color=w)),
    (Lane, ["linear", "smooth", "ease"], False,
     lambda w: Lane(3.5, width_profile=[(0.0, 3.0), (10.0, 4.0)], taper=w)),
    (Map, ["local_cartesian", "local", "localcartesian", "utm", "mgrs"], False,
     lambda w: Map(projection=w)),
    (Map, ["rht", "right", "right_hand", "right-hand", "lht", "left", "left_hand",
           "left-hand"], False, lambda w: Map(handedness=w)),
    (Map.add_road, ["town", "urban", "rural", "motorway", "highway", "lowSpeed", "low_speed",
                    "pedestrian"], False, lambda w: add_road(type_=w)),
    (Map.add_road, ["unspecified", "motorway", "multiple_carriageway", "dual_carriageway",
                    "single_carriageway", "slip_road", "ramp", "parallel_road", "service_road",
                    "roundabout"], False, lambda w: add_road(form=w)),
    (Map.add_road, ["asphalt", "concrete", "cobblestone", "sett", "gravel", "dirt", "earth",
                    "ground", "sand", "rock"], False, lambda w: add_road(pavement=[(0.0, w)])),
    (Map.add_road, ["auto"], True, lambda w: add_road(structures=w)),
    (Map.add_stop_line, ["end", "start"], False, lane_end),
    (Map.add_bridge, ["bridge", "viaduct", "overpass", "concrete", "steel", "masonry",
                      "brick", "timber", "wood"], True,
     lambda w: road_map().add_bridge(
         [("main", 10, 90)], **({"form": w} if w in ("bridge", "viaduct", "overpass")
                                else {"material": w}))),
    (Map.add_tunnel, ["bored", "cut_and_cover", "underpass"], True,
     lambda w: road_map().add_tunnel([("main", 10, 90)], form=w)),
    (Map.export_carla, ["in_map", "in-map", "map", "props", "prop", "omitted", "none", "off"],
     False, lambda w: road_map().carla_warnings(buildings=w)),
    (Corridor.add_interchange, ["signal", "yield"], True,
     lambda w: Map().add_corridor("M1", [(0, 0, 0), (3000, 0, 0)]).add_interchange(
         "x", 1500, [(1500, -600, 0), (1500, 600, 0)], two_way(), control=w)),
    (Corridor.add_ramp, ["right", "left"], True,
     lambda w: Map().add_corridor("M1", [(0, 0, 0), (3000, 0, 0)]).add_ramp(
         "r", 1500, (1500, 300, 0), side=w)),
]


@pytest.mark.parametrize("owner, words, case_counts, call", WORDS)
def test_every_word_a_docstring_lists_is_taken(owner, words, case_counts, call):
    doc = said(owner)
    for word in words:
        assert f'"{word}"' in doc or f"`{word}`" in doc, (owner.__qualname__, word)
        call(word)
        if not case_counts:
            call(word.upper())
    with pytest.raises(ValueError):
        call("bogus")


def in_metres(**kw):
    """carla_warnings of a map of one road, with CARLA's lengths `kw`."""
    return road_map().carla_warnings(**kw)


# (owner of the docstring, what it says, a call with a number inside the range, and with
# one just outside, each taking the number)
RANGES = [
    (Map, "in metres and greater than zero", 1e-9, 0, lambda v: Map(sampling=v)),
    (Map, "degrees within [-90, 90] and [-180, 180]", 90, 90.001,
     lambda v: Map(origin=(v, 0, 0))),
    (Map, "degrees within [-90, 90] and [-180, 180]", -180, -180.001,
     lambda v: Map(origin=(0, v, 0))),
    (Lane, "`width` is in metres, greater than zero", 1e-9, 0, lambda v: Lane(v)),
    (Lane, "`speed_limit_kph` is in km/h, at least 1", 1, 0.999,
     lambda v: Lane(3.5, speed_limit_kph=v)),
    (Map.add_road, "in km/h, at least 1", 1, 0.999, lambda v: add_road(speed_limit_kph=v)),
    (Map.add_speed_limit, "in km/h, at least 1", 1, 0.999,
     lambda v: Map().add_speed_limit([], v)),
    (Map.add_crosswalk, "`width` metres wide, greater than zero", 0.1, 0,
     lambda v: (m := Map()).add_crosswalk(straight_road(m), width=v)),
    (Map.add_barrier, "in metres, greater than zero", 0.1, 0,
     lambda v: (m := Map()).add_barrier(straight_road(m).lane(0), height=v)),
    (Map.add_tunnel, "in metres, each greater than zero", 0.1, 0,
     lambda v: road_map().add_tunnel([("main", 10, 90)], lining=v)),
    (Map.generate_land, "`relief` and `margin` zero or more", 0, -0.001,
     lambda v: Map().generate_land(relief=v)),
    (Map.generate_land, "`cell` and `wavelength` are greater than zero", 0.5, 0,
     lambda v: Map().generate_land(wavelength=v)),
    (Map.generate_land, "a whole number from 0 to 2**64 - 1", 2**64 - 1, 2**64,
     lambda v: Map().generate_land(seed=v)),
    (Map.generate_buildings, "a whole number from 0 to 2**64 - 1", 0, -1,
     lambda v: Map().generate_buildings(seed=v)),
    (Map.add_pit, "`face_angle` from 10 to below 89", 10, 9.999,
     lambda v: Map().add_pit(face_angle=v)),
    (Map.add_pit, "`face_angle` from 10 to below 89", 88.999, 89,
     lambda v: Map().add_pit(face_angle=v)),
    (Map.add_pit, "`benches` is 1 or more", 1, 0, lambda v: Map().add_pit(benches=v)),
    (Map.add_heap, "`repose` from 5 to below 80", 5, 4.999,
     lambda v: Map().add_heap("stockpile", (0, 0, 0), 200, 10, repose=v)),
    (Map.add_heap, "`repose` from 5 to below 80", 79.999, 80,
     lambda v: Map().add_heap("stockpile", (0, 0, 0), 200, 10, repose=v)),
    (Map.add_river, "(zero or more)", 0, -0.001,
     lambda v: Map().add_river([(0, 0, 0), (100, 0, 0)], 10, 2, bank_slope=v)),
    (Map.add_corridor, "`design_speed` is 30 or more", 30, 29.999,
     lambda v: Map().add_corridor("M1", [(0, 0, 0), (3000, 0, 0)], design_speed=v)),
    (Map.add_corridor, "`lanes` from 1 to 6", 6, 7,
     lambda v: Map().add_corridor("M1", [(0, 0, 0), (3000, 0, 0)], lanes=v)),
    (Map.add_corridor, "`lanes` from 1 to 6", 1, 0,
     lambda v: Map().add_corridor("M1", [(0, 0, 0), (3000, 0, 0)], lanes=v)),
    (Map.export_carla, "metres, zero or more", 0, -0.001,
     lambda v: in_metres(kerb_height=v, verge_width=v, ground_extent=v)),
    (Map.export_gpudrive, "greater than zero (0.1)", 0.001, 0,
     lambda v: road_map().to_gpudrive_json(time_step=v)),
    (Map.export_gpudrive, "in m/s, zero or more (10)", 0, -0.001,
     lambda v: road_map().to_gpudrive_json(speed=v)),
    (Map.export_gpudrive, "from 1 to as many as keep the scene within 10000000 samples", 1, 0,
     lambda v: road_map().to_gpudrive_json(steps=v)),
]


@pytest.mark.parametrize("owner, says, inside, outside, call", RANGES)
def test_every_range_a_docstring_states_holds(owner, says, inside, outside, call):
    assert says in said(owner), owner.__qualname__
    call(inside)
    with pytest.raises(ValueError):
        call(outside)


# Ranges whose inside needs more than these tests build (pyarrow, a CARLA package, a file to
# read, a scene of ten million samples): only the number outside is refused, naming its
# argument, before anything is made.
REFUSED = [
    (Map.export_sumo, "in m/s^2 and above zero", "curve_lateral_acceleration",
     lambda m, tmp: m.export_sumo(tmp / "sumo", curve_lateral_acceleration=0)),
    (Map.export_clipgt, "in Hz, at least 0.00001", "frame_rate",
     lambda m, tmp: m.export_clipgt(tmp / "clip", frame_rate=0.000009)),
    (Map.export_clipgt, "in m/s, at least 0.000001", "speed",
     lambda m, tmp: m.export_clipgt(tmp / "clip", speed=0.0000009)),
    (Map.export_carla, "from -90 to 90 degrees (45)", "sun_altitude",
     lambda m, tmp: m.export_carla(tmp / "carla", sun_altitude=90.001)),
    (Map.export_pointcloud_map, "(0.5 when None; greater than zero", "spacing",
     lambda m, tmp: m.export_pointcloud_map(tmp / "cloud", spacing=0)),
    (Map.export_pointcloud_map, "`cell_size` is a whole number above zero", "cell_size",
     lambda m, tmp: m.export_pointcloud_map(tmp / "cloud", cell_size=20.5)),
    (Map.export_gpudrive, "within 10000000 samples over its agents", "steps",
     lambda m, tmp: m.export_gpudrive(tmp / "scene.json", steps=10_000_001)),
    (read_opendrive, "metres, greater than zero", "sampling",
     lambda m, tmp: read_opendrive(tmp / "none.xodr", sampling=0)),
]


@pytest.mark.parametrize("owner, says, argument, call", REFUSED)
def test_a_number_outside_a_stated_range_is_refused_before_anything_is_written(
        owner, says, argument, call, tmp_path):
    assert says in said(owner), owner.__qualname__
    with pytest.raises(ValueError, match=f"^{argument}"):
        call(road_map(), tmp_path)
    assert list(tmp_path.iterdir()) == []
