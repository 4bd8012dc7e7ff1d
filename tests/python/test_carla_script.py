"""The placement script written beside a CARLA package, run against a fake CARLA checkout: the
committed tests/data/carla/placement_script.py (written by tests/native/carla/
placement_script_test.cpp for the map "Town", package "TownPackage", a recorded root that holds
every kind of escape and no engine) with an empty CarlaUnreal.uproject and a stub Import.py
that records how it was run. The sky, furniture and water steps run the Unreal editor, so these
runs pass --no-sky --no-furniture --no-water; test_carla_editor.py runs them on a stand-in."""

import importlib.util
import json
import os
import pathlib
import py_compile
import shutil
import subprocess
import sys

import pytest

GOLDEN = pathlib.Path(__file__).resolve().parents[1] / "data" / "carla" / "placement_script.py"
RECORDED_ROOT = 'C:\\CARLA\\UE5 "dev"\t\x01\u00e9\udcff'
OFFLINE = ["--no-sky", "--no-furniture", "--no-water"]

# Records its arguments, folder, engine and the descriptors it sees under Import/, then exits
# with the status written in "status" beside the checkout (0 when there is none).
STUB = """import json, os, pathlib, sys
carla = pathlib.Path.cwd()
seen = sorted(str(p.relative_to(carla / "Import")) for p in (carla / "Import").rglob("*.json"))
(carla / "import.log").write_text(json.dumps({"argv": sys.argv[1:], "cwd": str(carla),
    "engine": os.environ.get("CARLA_UNREAL_ENGINE_PATH"), "seen": seen}))
status = carla / "status"
sys.exit(int(status.read_text()) if status.exists() else 0)
"""


class Checkout:
    def __init__(self, root: pathlib.Path):
        self.carla = root / "carla"
        self.engine = root / "engine"
        self.out = root / "out"
        (self.carla / "Unreal" / "CarlaUnreal").mkdir(parents=True)
        (self.carla / "Unreal" / "CarlaUnreal" / "CarlaUnreal.uproject").write_text("")
        (self.carla / "Util" / "Tools").mkdir(parents=True)
        (self.carla / "Util" / "Tools" / "Import.py").write_text(STUB)
        self.engine.mkdir()
        self.write_package(self.out)

    def write_package(self, folder: pathlib.Path):
        (folder / "Town" / "Textures").mkdir(parents=True)
        (folder / "Town" / "Town.obj").write_text("o Town_Road_Road_0\n")
        (folder / "TownPackage.json").write_text("{}\n")
        shutil.copy(GOLDEN, folder / "TownPackage.py")

    def run(self, *args, folder=None, env=None):
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("CARLA_ROOT", "CARLA_UNREAL_ENGINE_PATH")}
        environment.update(env or {})
        script = (folder or self.out) / "TownPackage.py"
        return subprocess.run([sys.executable, str(script), *args], capture_output=True,
                              text=True, env=environment, timeout=60)

    def run_here(self, *args, **kwargs):
        return self.run("--carla", str(self.carla), "--engine", str(self.engine), *OFFLINE,
                        *args, **kwargs)

    def log(self):
        return json.loads((self.carla / "import.log").read_text())


@pytest.fixture
def checkout(tmp_path):
    return Checkout(tmp_path)


def test_compiles_helps_and_holds_the_recorded_values(tmp_path):
    py_compile.compile(str(GOLDEN), cfile=str(tmp_path / "script.pyc"), doraise=True)
    helped = subprocess.run([sys.executable, str(GOLDEN), "--help"], capture_output=True,
                            text=True, timeout=60)
    assert helped.returncode == 0
    for text in ("the CARLA checkout", "the Unreal Engine directory",
                 "leave the level without a sky", "python TownPackage.py [--carla ROOT]"):
        assert text in helped.stdout
    spec = importlib.util.spec_from_file_location("placement_script", GOLDEN)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    # The backslashes doubled, the quote, tab and control escaped, the stray byte as the
    # surrogate the file-system decoding gives it.
    assert module.CARLA_ROOT == RECORDED_ROOT
    assert os.fsencode(module.CARLA_ROOT).endswith(b"\xc3\xa9\xff")
    assert (module.PACKAGE, module.MAP, module.ENGINE) == ("TownPackage", "Town", None)
    assert (module.SUN_ALTITUDE, module.SUN_AZIMUTH) == (12.5, -50)
    assert (module.OWN_TEXTURES, module.FURNITURE, module.WATER) == (False, True, False)


@pytest.mark.parametrize("args, status, message", [
    (["--carla", ""], 2, "say where CARLA and its engine are: --carla and --engine, "
                         "or CARLA_ROOT and CARLA_UNREAL_ENGINE_PATH"),
    ([], 2, "say where CARLA and its engine are"),  # the recorded engine is None
])
def test_without_root_or_engine(checkout, args, status, message):
    ran = checkout.run(*args)
    assert ran.returncode == status
    assert message in ran.stderr


def test_without_project_or_importer(checkout):
    (checkout.carla / "Util" / "Tools" / "Import.py").unlink()
    ran = checkout.run_here()
    assert ran.returncode == 1
    assert f"no Util/Tools/Import.py under {checkout.carla}: is this the UE5 branch?" in ran.stderr
    (checkout.carla / "Unreal" / "CarlaUnreal" / "CarlaUnreal.uproject").unlink()
    ran = checkout.run_here()
    assert ran.returncode == 1
    assert f"no CarlaUnreal.uproject under {checkout.carla}" in ran.stderr


def test_a_whole_run(checkout):
    carla = checkout.carla
    imports = carla / "Import"
    (imports / "Other" / "Deep").mkdir(parents=True)
    (imports / "Other.json").write_text("{}")
    (imports / "Other" / "Deep" / "More.json").write_text("{}")
    content = carla / "Unreal" / "CarlaUnreal" / "Content" / "TownPackage"
    (content / "Maps").mkdir(parents=True)
    build = carla / "Build" / "Linux" / "_deps" / "recastnavigation-build" / "RecastBuilder"
    build.mkdir(parents=True)
    (build / "RecastBuilder").write_text("#!/bin/sh\n")
    (build / "RecastBuilder").chmod(0o755)
    (build / "RecastBuilder.txt").write_text("not executable")

    ran = checkout.run_here()
    assert ran.returncode == 0, ran.stderr
    out = ran.stdout.splitlines()
    assert f"copying the package into {imports}" in out
    assert f"removing the previous import at {content}" in out
    assert f"staged {build / 'RecastBuilder'}" in out
    assert f"importing TownPackage (Town) into {carla}" in out
    assert out[-3:] == [
        "Town is imported. To run it:",
        f"  {checkout.engine}/Engine/Binaries/Linux/UnrealEditor "
        f"{carla}/Unreal/CarlaUnreal/CarlaUnreal.uproject /Game/TownPackage/Maps/Town/Town "
        "-game -vulkan -carla-rpc-port=2000 -RenderOffScreen",
        'and from a client, client.load_world("Town").',
    ]
    assert "warning: no pedestrian navigation was built" in ran.stderr
    assert (imports / "Town" / "Town.obj").is_file()
    assert (imports / "TownPackage.json").read_text() == "{}\n"
    dist = carla / "Util" / "DockerUtils" / "dist"
    assert (dist / "Town.obj").is_file() and (dist / "RecastBuilder").is_file()
    assert not content.exists()
    log = checkout.log()
    assert log["argv"] == ["--package", "TownPackage"]
    assert log["cwd"] == str(carla) and log["engine"] == str(checkout.engine)
    # Only this package's descriptor was in sight; the others are back afterwards.
    assert log["seen"] == ["TownPackage.json"]
    assert (imports / "Other.json").is_file() and (imports / "Other" / "Deep" / "More.json").is_file()
    assert not list(imports.rglob("*.korvane-aside"))


def test_a_failing_import_gives_the_descriptors_back(checkout):
    (checkout.carla / "Import").mkdir()
    (checkout.carla / "Import" / "Other.json").write_text("{}")
    (checkout.carla / "status").write_text("1")
    ran = checkout.run_here()
    assert ran.returncode == 1
    assert "CalledProcessError" in ran.stderr
    assert checkout.log()["seen"] == ["TownPackage.json"]
    assert (checkout.carla / "Import" / "Other.json").is_file()
    assert "warning: no RecastBuilder under" in ran.stderr
    assert "is imported" not in ran.stdout


def test_a_package_exported_into_import_is_used_in_place(checkout):
    imports = checkout.carla / "Import"
    checkout.write_package(imports)
    ran = checkout.run_here(folder=imports)
    assert ran.returncode == 0, ran.stderr
    assert "copying the package" not in ran.stdout
    assert checkout.log()["seen"] == ["TownPackage.json"]


def test_the_environment_beats_the_recorded_root(checkout):
    ran = checkout.run(*OFFLINE, env={"CARLA_ROOT": str(checkout.carla),
                                      "CARLA_UNREAL_ENGINE_PATH": str(checkout.engine)})
    assert ran.returncode == 0, ran.stderr
    assert checkout.log()["engine"] == str(checkout.engine)


def test_a_linked_previous_import_is_unlinked_not_followed(checkout, tmp_path):
    kept = tmp_path / "elsewhere"
    kept.mkdir()
    (kept / "keep.txt").write_text("mine")
    content = checkout.carla / "Unreal" / "CarlaUnreal" / "Content"
    content.mkdir()
    (content / "TownPackage").symlink_to(kept, target_is_directory=True)
    linked_map = checkout.carla / "Import" / "Town"
    linked_map.parent.mkdir()
    linked_map.symlink_to(kept, target_is_directory=True)
    ran = checkout.run_here()
    assert ran.returncode == 0, ran.stderr
    assert not (content / "TownPackage").exists()
    assert (kept / "keep.txt").read_text() == "mine"
    assert not linked_map.is_symlink() and (linked_map / "Town.obj").is_file()
