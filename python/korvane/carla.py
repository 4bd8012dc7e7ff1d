"""The steps of a CARLA package's import that need the Unreal editor.

A package's placement script (``<Package>.py``, written by ``Map.export_carla``) copies the
package into CARLA's ``Import/`` folder and runs CARLA's ``Import.py``; then these finish the
level it made::

    korvane.carla_sky("/opt/carla", "TownPackage", "Town", engine="/opt/UE5",
                      sun_altitude=45.0, sun_azimuth=-50.0)
    lights, signs, buildings = korvane.carla_furniture("/opt/carla", "TownPackage", "Town",
                                                       engine="/opt/UE5")
    dressed = korvane.carla_water("/opt/carla", "TownPackage", "Town", engine="/opt/UE5")

Each reads what it needs from the package as it stands in ``<carla>/Import/``: the furniture
manifest (``<Map>/furniture.manifest``: every light's and sign's asset, position and heading,
every building prop's asset) and the descriptor (``<Package>.json``: the water materials). It
turns that into a job, a JSON file in a fresh temporary folder beside a copy of this package's
``_carla_editor.py``, and runs the Unreal editor of ``engine`` on CARLA's project, headless and
unattended, with ``-ExecutePythonScript`` on that copy. The script does the step on the level
``/Game/<Package>/Maps/<Map>/<Map>``, saves it and prints one result line, which is parsed
here. The editor is started as an argument list, never through a shell, and every path and
value reaches it as an argument or in the job, never as text pasted into code.

A run that fails (the editor cannot start, exits with a failure, or ends without its result
line) raises ``RuntimeError`` naming the step, the command and the last lines of its output.

Frames: the manifest's positions are metres in the map's frame (x east, y north, z up) and its
headings radians turning anticlockwise from +x; Unreal's are centimetres with y pointing the
other way (its FBX import flips y), and its yaw turns clockwise seen from above. So a map
point (x, y, z) stands at (100 x, -100 y, 100 z) and a heading h becomes the yaw -h in degrees.
"""

from __future__ import annotations

import collections
import json
import math
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import tempfile
from typing import Any, TypeGuard

__all__ = ["carla_sky", "carla_furniture", "carla_water"]

_EDITOR_SCRIPT = pathlib.Path(__file__).resolve().parent / "_carla_editor.py"
_RESULT = "korvane-carla-result: "
_FAILURE = "korvane-carla-failure: "
_TAIL_LINES = 40
_SAFE_NAME = re.compile(r"[A-Za-z0-9_]+")
_CONTENT_PATH = re.compile(r"/[A-Za-z0-9_][A-Za-z0-9_./-]*")


def carla_sky(carla_root: str | os.PathLike[str], package: str, map: str, *,
              engine: str | os.PathLike[str], sun_altitude: float = 45.0,
              sun_azimuth: float = -50.0) -> None:
    """Gives the imported level a sky: a sun at `sun_altitude` degrees above the horizon, in the
    direction `sun_azimuth` degrees anticlockwise from the map's +x (east), lighting the sky
    atmosphere, with a sky light capturing it and height fog. Running it again replaces the
    sky it added.

    `carla_root` is the CARLA checkout (the folder with ``Unreal/CarlaUnreal`` in it) and
    `engine` the Unreal Engine folder whose editor runs the step, each a str or an
    os.PathLike; `package` and `map` are the package's and the map's names as
    ``Map.export_carla`` wrote them (ASCII letters, digits and "_"), naming the level
    ``/Game/<package>/Maps/<map>/<map>``. Both angles are finite numbers of degrees."""
    altitude, azimuth = float(sun_altitude), float(sun_azimuth)
    for name, value in (("sun_altitude", altitude), ("sun_azimuth", azimuth)):
        if not math.isfinite(value):
            raise ValueError(f"{name} is an angle in degrees; got {value}")
    checkout = _Checkout("sky", carla_root, package, map, engine)
    checkout.run({"sun": {"pitch": -altitude, "yaw": _unreal_yaw(180.0 - azimuth)}})


def carla_furniture(carla_root: str | os.PathLike[str], package: str, map: str, *,
                    engine: str | os.PathLike[str]) -> tuple[int, int, int]:
    """Stands every traffic light, traffic sign and building prop of the package's furniture
    manifest in the imported level, each as a static mesh actor named after its mesh, and
    returns how many lights, signs and buildings were placed. Running it again replaces what it
    placed.

    `carla_root`, `engine`, `package` and `map` are as for ``carla_sky``."""
    checkout = _Checkout("furniture", carla_root, package, map, engine)
    path = checkout.carla / "Import" / checkout.map / "furniture.manifest"
    manifest = _read_json("furniture", path)
    if not isinstance(manifest, dict) or (manifest.get("package"), manifest.get("map")) != (
            checkout.package, checkout.map):
        raise RuntimeError(f"the furniture step failed: {path} is not the furniture manifest of "
                           f"{checkout.package} ({checkout.map})")
    pieces = []
    for kind, key in (("light", "lights"), ("sign", "signs")):
        for index, entry in enumerate(_list(manifest, key, path)):
            pieces.append(_piece(kind, entry, f"{path}: {key}[{index}]"))
    buildings = []
    for index, entry in enumerate(_list(manifest, "buildings", path)):
        at = f"{path}: buildings[{index}]"
        buildings.append({"name": _text("furniture", entry, "name", at),
                          "asset": _asset("furniture", entry, "asset", at)})
    result = checkout.run({"pieces": pieces, "buildings": buildings})
    lights, signs, placed = (_count(result, key, "furniture")
                             for key in ("lights", "signs", "buildings"))
    return lights, signs, placed


def carla_water(carla_root: str | os.PathLike[str], package: str, map: str, *,
                engine: str | os.PathLike[str]) -> int:
    """Puts the Unreal water materials the package's descriptor names on the water slots of the
    imported level's meshes ("M_Water_Flowing" for rivers and canals, "M_Water_Still" for lakes
    and ponds) and returns the number of meshes dressed.

    `carla_root`, `engine`, `package` and `map` are as for ``carla_sky``."""
    checkout = _Checkout("water", carla_root, package, map, engine)
    path = checkout.carla / "Import" / f"{checkout.package}.json"
    descriptor = _read_json("water", path)
    maps = descriptor.get("maps") if isinstance(descriptor, dict) else None
    entry = next((m for m in maps if isinstance(m, dict) and m.get("name") == checkout.map),
                 None) if isinstance(maps, list) else None
    water = entry.get("water") if entry else None
    if not isinstance(water, dict):
        raise RuntimeError(f"the water step failed: {path} gives no water materials for "
                           f"{checkout.map}")
    slots = []
    for key in ("flowing", "still"):
        at = f"{path}: water.{key}"
        slot = water.get(key)
        if not isinstance(slot, dict):
            raise RuntimeError(f"the water step failed: {at} is missing")
        slots.append({"slot": _text("water", slot, "slot", at),
                      "material": _asset("water", slot, "material", at)})
    result = checkout.run({"slots": slots})
    return _count(result, "dressed", "water")


# ---- the job --------------------------------------------------------------------------------

def _unreal_yaw(degrees: float) -> float:
    """The angle in (-180, 180]."""
    turned = math.fmod(degrees, 360.0)
    if turned > 180.0:
        turned -= 360.0
    elif turned <= -180.0:
        turned += 360.0
    return turned


def _read_json(step: str, path: pathlib.Path) -> Any:
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        raise RuntimeError(f"the {step} step failed: {path} cannot be read: {error}") from error


def _refused(step: str, where: object, what: str) -> RuntimeError:
    return RuntimeError(f"the {step} step failed: {where}: {what}")


def _list(record: dict[str, Any], key: str, path: pathlib.Path) -> list[dict[str, Any]]:
    value = record.get(key)
    if not isinstance(value, list) or not all(isinstance(entry, dict) for entry in value):
        raise _refused("furniture", path, f"\"{key}\" is not a list of entries")
    return value


def _text(step: str, entry: dict[str, Any], key: str, where: object) -> str:
    value = entry.get(key)
    if not isinstance(value, str) or not value:
        raise _refused(step, where, f"\"{key}\" is not a text")
    return value


def _asset(step: str, entry: dict[str, Any], key: str, where: object) -> str:
    value = _text(step, entry, key, where)
    if not _CONTENT_PATH.fullmatch(value):
        raise _refused(step, where, f"\"{key}\" is not an Unreal content path: {value!r}")
    return value


def _number(value: object) -> TypeGuard[int | float]:
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value)


def _piece(kind: str, entry: dict[str, Any], where: str) -> dict[str, Any]:
    position, heading = entry.get("position"), entry.get("heading")
    if not (isinstance(position, list) and len(position) == 3
            and all(_number(value) for value in position)):
        raise _refused("furniture", where, "\"position\" is not three finite numbers")
    if not _number(heading):
        raise _refused("furniture", where, "\"heading\" is not a finite number")
    x, y, z = position
    piece = {"kind": kind, "name": _text("furniture", entry, "name", where),
             "asset": _asset("furniture", entry, "asset", where),
             "location": [100.0 * x, -100.0 * y, 100.0 * z],
             "yaw": _unreal_yaw(-math.degrees(heading)), "lamps": None}
    if "lamps_asset" in entry:
        asset = _asset("furniture", entry, "lamps_asset", where)
        folder, _, leaf = asset.rpartition("/")
        layer = folder.rpartition("/")[2] + "_"
        piece["lamps"] = {"name": leaf[len(layer):] if leaf.startswith(layer) else leaf,
                          "asset": asset}
    return piece


def _count(result: dict[str, Any], key: str, step: str) -> int:
    value = result.get(key)
    if not isinstance(value, int) or isinstance(value, bool) or value < 0:
        raise RuntimeError(f"the {step} step failed: its result {result!r} gives no \"{key}\"")
    return value


# ---- the editor run -------------------------------------------------------------------------

class _Checkout:
    """Where one step runs: the checked names, CARLA's project, the editor, the level."""

    def __init__(self, step: str, carla_root: str | os.PathLike[str], package: str, map: str,
                 engine: str | os.PathLike[str]) -> None:
        for what, name in (("package", package), ("map", map)):
            if not isinstance(name, str) or not _SAFE_NAME.fullmatch(name):
                raise ValueError(f"the {what} name must be CARLA-safe (ASCII letters, digits "
                                 f"and \"_\"), as the export writes it; got {name!r}")
        self.step, self.package, self.map = step, package, map
        self.carla = pathlib.Path(os.path.abspath(os.fspath(carla_root)))
        self.project = self.carla / "Unreal" / "CarlaUnreal" / "CarlaUnreal.uproject"
        if not self.project.is_file():
            raise RuntimeError(f"the {step} step failed: no CarlaUnreal.uproject under "
                               f"{self.carla}")
        platform, name = ("Win64", "UnrealEditor.exe") if os.name == "nt" else \
            ("Linux", "UnrealEditor")
        self.editor = pathlib.Path(os.path.abspath(os.fspath(engine))) / "Engine" / \
            "Binaries" / platform / name
        if not self.editor.is_file():
            raise RuntimeError(f"the {step} step failed: no Unreal editor at {self.editor}")
        self.level = f"/Game/{package}/Maps/{map}/{map}"

    def run(self, job: dict[str, Any]) -> dict[str, Any]:
        """The result the editor script printed for `job`."""
        step = self.step
        with tempfile.TemporaryDirectory(prefix="korvane-carla-") as folder:
            script = pathlib.Path(folder) / "korvane_carla_step.py"
            shutil.copyfile(_EDITOR_SCRIPT, script)
            (pathlib.Path(folder) / "job.json").write_text(
                json.dumps({"step": step, "level": self.level, "tag": f"korvane_{step}", **job}),
                encoding="utf-8")
            command = [str(self.editor), str(self.project), self.level,
                       f"-ExecutePythonScript={script}", "-unattended", "-nosplash", "-nullrhi",
                       "-nosound", "-stdout", "-FullStdOutLogOutput"]
            status, result, failure, tail = _run(step, command, self.project.parent)
        shown = shlex.join(command)
        if status != 0:
            raise RuntimeError(f"the {step} step failed: {shown} exited with status {status}; "
                               "the last lines of its output:\n" + "\n".join(tail))
        if result is None:
            said = ":\n" + "\n".join(failure) if failure else \
                "; the last lines of its output:\n" + "\n".join(tail)
            raise RuntimeError(f"the {step} step failed: {shown} ended without its result" + said)
        return result


def _run(step: str, command: list[str], folder: pathlib.Path
         ) -> tuple[int, dict[str, Any] | None, list[str], list[str]]:
    """The exit status, the result line's object (None without one), the failure lines and the
    last lines of the output. A Ctrl-C (or any other exception) ends the editor first."""
    try:
        editor = subprocess.Popen(command, cwd=str(folder), stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                  encoding="utf-8", errors="replace")
    except OSError as error:
        raise RuntimeError(f"the {step} step failed: {shlex.join(command)} could not be "
                           f"started: {error}") from error
    result: dict[str, Any] | None = None
    failure: list[str] = []
    tail: collections.deque[str] = collections.deque(maxlen=_TAIL_LINES)
    assert editor.stdout is not None  # piped above
    try:
        with editor:
            for line in editor.stdout:
                line = line.rstrip("\n")
                tail.append(line)
                if _RESULT in line:
                    try:
                        found = json.loads(line.split(_RESULT, 1)[1])
                    except ValueError:
                        found = None
                    result = found if isinstance(found, dict) else result
                elif _FAILURE in line:
                    failure.append(line.split(_FAILURE, 1)[1])
    except BaseException:
        editor.kill()
        editor.wait()
        raise
    return editor.returncode, result, failure, list(tail)
