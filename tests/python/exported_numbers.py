"""Every export of a map, and the files among them that hold a number that is not finite:
what the tests of hostile numbers check a map that reads or a call that is accepted by."""
import pathlib
import re

import numpy as np

from korvane import Map

try:
    import pyarrow.parquet as pq
except ImportError:
    pq = None

# A number that is not one, as our writers would spell it in text.
NOT_A_NUMBER = re.compile(r'(?<![A-Za-z_])-?(?:nan|NaN|inf|Infinity)(?![A-Za-z_])')


def export_everything(m: Map, out: pathlib.Path, clip: bool = True) -> None:
    m.export_ir(out / "map.ir.json")
    m.export_opendrive(out / "map.xodr")
    m.export_lanelet2(out / "lanelet2.osm")
    m.export_osm(out / "plain.osm")
    m.export_sumo(out / "sumo")
    m.export_gpudrive(out / "scene.json")
    m.export_carla(out / "carla")
    m.export_pointcloud_map(out / "autoware", spacing=0.5)
    if clip and pq is not None:
        m.export_clipgt(out / "clip")


def numbers_not_held(out: pathlib.Path) -> list[str]:
    """Every file the exports wrote whose numbers include one that is not finite."""
    found = []
    for path in sorted(out.rglob("*")):
        if not path.is_file():
            continue
        if path.suffix == ".pcd":
            body = path.read_bytes().split(b"DATA binary\n", 1)[1]
            if not np.isfinite(np.frombuffer(body, dtype="<f4")).all():
                found.append(path.name)
        elif path.suffix == ".parquet":
            table = pq.read_table(path).flatten()
            for column in table.columns:
                if column.type in ("double", "float") and not np.isfinite(
                        column.to_numpy(zero_copy_only=False)).all():
                    found.append(path.name)
        elif NOT_A_NUMBER.search(path.read_text(errors="replace")):
            found.append(path.name)
    return found


# A number as the text writers spell one, not part of a name or a hexadecimal digest.
A_NUMBER = re.compile(r'(?<![A-Za-z0-9_.])-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?(?![A-Za-z0-9_])')


def numbers_past(out: pathlib.Path, limit: float) -> list[str]:
    """Every file the exports wrote that holds a number of magnitude past `limit`, with the
    first such number."""
    found = []
    for path in sorted(out.rglob("*")):
        if not path.is_file() or path.suffix == ".pcd":  # 32-bit floats hold no such number
            continue
        if path.suffix == ".parquet":
            table = pq.read_table(path).flatten()
            for column in table.columns:
                if column.type in ("double", "float"):
                    values = np.abs(column.to_numpy(zero_copy_only=False).astype(float))
                    if (values > limit).any():
                        found.append(f"{path.name}: {values.max()}")
            continue
        for number in A_NUMBER.finditer(path.read_text(errors="replace")):
            if abs(float(number.group())) > limit:
                found.append(f"{path.name}: {number.group()[:40]}")
                break
    return found
