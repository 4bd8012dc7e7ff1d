"""The quickstart town with its buildings: lots along every street outside the crossroads,
houses, terraces, shops and flats stood on them by the built-in "town" rules; written as
OpenStreetMap and as a CARLA package.

    python3 examples/town_buildings.py [FOLDER]

The same map, rules and seed give the same town; change the seed for another.
"""

import collections
import pathlib
import sys
import tempfile

import korvane
from quickstart import m  # the town of examples/quickstart.py, built and validated

m.generate_buildings(rules="town", seed=7)
m.validate()

if __name__ == "__main__":
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(
        tempfile.mkdtemp(prefix="korvane-buildings-"))
    out.mkdir(parents=True, exist_ok=True)
    m.export_osm(out / "town.osm")
    carla = m.export_carla(out / "carla")

    buildings = m.building_ids()
    kinds = collections.Counter(m.building_kind(b) for b in buildings)
    print(f"korvane {korvane.__version__}: {len(buildings)} buildings,",
          ", ".join(f"{n} {kind}" for kind, n in sorted(kinds.items())))
    first = buildings[0]
    frontage = m.building_frontage(first)
    assert frontage is not None  # a building of the town stands on a lot along a road
    road, side, station = frontage
    base, walls, roof, *_ = m.building_part_shape(m.building_parts(first)[0])
    print(f"{first}: a {m.building_kind(first)} on the {side} of {road} at {station} m,"
          f" walls {walls:.1f} m high under a {roof} roof")
    print("wrote", out / "town.osm", "and", carla["descriptor"],
          f"({carla['meshes']} meshes, {carla['triangles']} triangles)")
